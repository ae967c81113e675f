/*
 * Builds Shift_JIS test documents with page geometry and running heads, and turns the state of an
 * editing session into short strings that a test can compare in one expectation. Selections are
 * read from the model's start and end positions, marks from the lines of the layer's Formatter,
 * and texts from the paragraph tree. The marks need a layer that has already been laid out, since
 * they come from the lines found there.
 */
#include "EditorSessionTestSupport.h"

#include "editor/engine/layout/Formatter.h"
#include "editor/model/common/CodePage932.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/Line.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// Each UTF-16 unit is encoded by itself, without joining surrogate pairs, which is enough because
// code page 932 maps to characters below 0x10000. か is 0x304B and comes out as E3 81 8B.
std::string utf8Of(const KBL::TString<char>& sjis) {
    KBL::TString<unsigned short> wide;
    sjisToUtf16(KBL::TSubString<char>(sjis), &wide);
    std::string out;
    for (unsigned i = 0; i < wide.length(); ++i) {
        unsigned c = wide.data()[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int paraIndex(DocumentModel& m, const KBL::Element* para) {
    int i = 0;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p), ++i)
        if (p == para)
            return i;
    return -1;
}

// The kind letter is looked up by the numeric value of ptype, so the order of the letters must
// follow that enumeration. A missing buffer pointer or node gives a question mark after the colon.
std::string placeOf(DocumentModel& m, const Mp& mp, int layer) {
    if (mp.ptype == PT_NONE)
        return "-";
    const char kinds[] = "?BHFZ??";
    std::string s(1, kinds[mp.ptype]);
    if (mp.ptype == PT_NORMAL)
        s += std::to_string(paraIndex(m, mp.para));
    else
        s += std::to_string(mp.page_num) + "." + std::to_string(mp.page_line_num);
    s += ":";
    if (!mp.bp || !mp.bp->node)
        return s + "?";
    // The offset counts from the start of the layer element, so it does not depend on how the text
    // is split into nodes.
    KBL::Element* le = m.enclosingLayerElement(mp.bp->node, layer);
    if (!le)
        return s + "g" + std::to_string(mp.bp->offset);
    return s + std::to_string(layerOffsetOf(le, *mp.bp));
}

} // namespace

std::string layoutDoc(const std::string& kinfo, const std::string& binfo, const std::string& heads,
                      const std::string& body) {
    return sjisOf(std::string(kHead) + "<doc ver=\"3.0\"><info><kinfo" + kinfo + "/><hinfo" + kinfo + "/><binfo" +
                  binfo + "/></info>" + (heads.empty() ? "<header/><footer/>" : heads) + "<body>" + body +
                  "</body></doc>");
}

std::string plainPara(const std::string& k, const std::string& h, const std::string& b, const std::string& attrs) {
    return "<para" + attrs + "><k>" + k + "</k><h>" + h + "</h><b>" + b + "</b></para>";
}

std::string plainParas(const std::vector<std::string>& texts) {
    std::string s;
    for (const std::string& t : texts)
        s += plainPara(t);
    return s;
}

std::string selectionOf(EditingSession& s, int layer) {
    DocumentModel& m = *s.document().model();
    std::string out = placeOf(m, m.begMp(layer), layer);
    // An end of type PT_NONE means a plain caret, so the result is a single place.
    if (m.endMp(layer).ptype != PT_NONE)
        out += ">" + placeOf(m, m.endMp(layer), layer);
    return out;
}

std::string selectionsOf(EditingSession& s) {
    return "k[" + selectionOf(s, 0) + "] h[" + selectionOf(s, 1) + "] b[" + selectionOf(s, 2) + "]";
}

std::string marksOf(EditingSession& s, int layer) {
    Formatter* f = dynamic_cast<Formatter*>(s.document().model()->formatter(layer));
    std::string out;
    for (Line* l = f ? f->lines.first() : nullptr; l; l = f->lines.nextOf(l)) {
        char mark = '.';
        if (l->default_attr & Line::kCaret)
            mark = 'c';
        // A selected unit overrides the caret mark.
        for (const LineUnit* u = l->firstDisplayUnit(); u && (l->default_attr & Line::kHasDisplayUnits);
             u = u->nextLink())
            if (u->attr & LineUnit::kSelected)
                mark = 's';
        out += mark;
    }
    return out;
}

std::string layersOf(EditingSession& s) {
    DocumentModel& m = *s.document().model();
    std::string out;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        if (!out.empty())
            out += "; ";
        for (int l = 0; l < 3; ++l) {
            KBL::TString<char> t;
            getNodeText(m.layerElement(p, l), &t);
            out += (l ? "|" : "") + utf8Of(t);
        }
    }
    return out;
}

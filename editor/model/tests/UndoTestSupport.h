#ifndef EDITOR_MODEL_TESTS_UNDOTESTSUPPORT_H
#define EDITOR_MODEL_TESTS_UNDOTESTSUPPORT_H

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/ModelParts.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include <ctime>
#include <memory>
#include <string>

namespace undotest {

// A layout small enough to check by hand: every body paragraph is one line
// of its layer, `lines` lines to a page, and the display column is the byte
// offset in the layer's text.
class LineFormatter : public PlainLayerFormatter {
public:
    LineFormatter(DocumentModel* model, int layer) : PlainLayerFormatter(model, layer) { lines = 3; }

    int indexOf(const KBL::Element* para) const {
        int i = 0;
        for (KBL::Element* p = owner->firstPara(); p; p = owner->nextPara(p), ++i)
            if (p == para)
                return i;
        return -1;
    }

    bool selectionPlace(bool end, LayoutPlace* place) const override {
        const Mp& mp = end ? owner->endMp(layerIndex) : owner->begMp(layerIndex);
        if (mp.ptype != PT_NORMAL || !mp.bp)
            return false;
        int i = indexOf(mp.para);
        if (i < 0)
            return false;
        place->page = i / lines + 1;
        place->pageLine = i % lines + 1;
        place->column = static_cast<int>(layerOffsetOf(owner->layerElement(mp.para, layerIndex), *mp.bp));
        return true;
    }

    bool positionAtColumn(int page, int pageLine, int column, Mp* out) const override {
        if (page < 1 || pageLine < 1 || pageLine > lines)
            return false;
        int i = (page - 1) * lines + pageLine - 1;
        KBL::Element* p = owner->firstPara();
        for (; p && i > 0; --i)
            p = owner->nextPara(p);
        if (!p)
            return false;
        KBL::Element* layerElement = owner->layerElement(p, layerIndex);
        unsigned length = nodeTextLength(layerElement);
        unsigned offset = column < 0 ? 0u : static_cast<unsigned>(column);
        std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(layerElement, offset < length ? offset : length));
        if (!bp)
            return false;
        out->set(PT_NORMAL, bp.get(), p, page, pageLine);
        return true;
    }
};

class LineParts : public ModelParts {
public:
    LayerFormatter* createFormatter(DocumentModel* model, int layer) const override {
        return new LineFormatter(model, layer);
    }
};

inline const LineParts& lineParts() {
    static const LineParts parts;
    return parts;
}

// Every transaction begins at the same moment.
inline std::tm fixedTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 17;
    t.tm_hour = 6;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// Body P1..Pn (ids 1..n, k "Ki", h "hi", b "bi"), a running head with id 90,
// layer geometry in kinfo and an empty history.
inline std::string book(int n) {
    std::string s = std::string(kHead) +
                    "<doc ver=\"3.0\"><info><kinfo pcols=\"32\" plines=\"22\"/><hinfo/><binfo/></info>"
                    "<header><para id=\"90\" page=\"global\"><k>H</k><h>h</h><b>B</b></para></header><footer/>"
                    "<body lang=\"2\" tab=\"8\">";
    for (int i = 1; i <= n; ++i) {
        std::string t = std::to_string(i);
        s += "<para id=\"" + t + "\"><k>K" + t + "</k><h>h" + t + "</h><b>b" + t + "</b></para>";
    }
    return s + "</body><undo><undoinfo ptr=\"0\"/><undobody/></undo></doc>";
}

inline std::unique_ptr<DocumentModel> bookModel(int n) {
    std::unique_ptr<DocumentModel> m = makeModel(book(n), &lineParts());
    m->undoHistory()->setClock(fixedTime);
    return m;
}

// The n-th body paragraph from 0.
inline KBL::Element* para(const DocumentModel& m, int n) {
    KBL::Element* p = m.firstPara();
    for (; p && n > 0; --n)
        p = m.nextPara(p);
    return p;
}

// Places a caret (or with endOffset >= 0 a selection within the same
// paragraph) in a layer of a body paragraph.
inline void select(DocumentModel& m, int layer, int paraIndex, unsigned offset, int endParaIndex = -1,
                   unsigned endOffset = 0) {
    KBL::Element* p = para(m, paraIndex);
    std::unique_ptr<KBL::BufferPointer> b(bufferPointerAt(m.layerElement(p, layer), offset));
    Mp beg(PT_NORMAL, b.get(), p, 0, 0);
    if (endParaIndex < 0) {
        m.setCaret(layer, beg);
        return;
    }
    KBL::Element* q = para(m, endParaIndex);
    std::unique_ptr<KBL::BufferPointer> e(bufferPointerAt(m.layerElement(q, layer), endOffset));
    m.setSelection(layer, beg, Mp(PT_NORMAL, e.get(), q, 0, 0));
}

// The text of a layer of a body paragraph.
inline std::string layerText(const DocumentModel& m, KBL::Element* p, int layer) {
    KBL::TString<char> t;
    getNodeText(m.layerElement(p, layer), &t);
    return std::string(t.data(), t.length());
}

inline void setLayerText(DocumentModel& m, KBL::Element* p, int layer, const std::string& text) {
    KBL::Element* e = m.layerElement(p, layer);
    KBL::Node* t = firstTextChild(e);
    t->setNodeValue(text.c_str());
}

inline std::string bodyDump(const DocumentModel& m) { return dumpTree(m.bodyElement()); }
// The whole document but the history.
inline std::string docDump(const DocumentModel& m) {
    std::string all;
    for (KBL::Node* n = m.rootElement()->getFirstChild(); n; n = n->getNextSibling())
        if (!m.isNamed(n, ModelName::undo))
            all += dumpTree(n);
    return all;
}

// The type letters of the history's transactions in order.
inline std::string historyTypes(DocumentModel& m) {
    UndoHistory& h = *m.undoHistory();
    std::string s;
    for (unsigned i = 1; i <= h.count(); ++i)
        s += m.attrValue(h.transactionAt(i), ModelName::type)->data()[0];
    return s;
}

} // namespace undotest

#endif

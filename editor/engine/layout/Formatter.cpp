#include "editor/engine/layout/Formatter.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocIterators.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/tree/LevelCounter.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/files/PathString.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/Node.h"
#include "kbl/base/CharacterData.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <optional>

namespace {

bool isLead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The same as a table, for the walks over every byte of a layer.
struct LeadByteTable {
    bool lead[256];
    LeadByteTable() {
        for (int c = 0; c < 256; ++c)
            lead[c] = isLead(static_cast<unsigned char>(c));
    }
    bool operator[](unsigned char c) const { return lead[c]; }
};
const LeadByteTable kLeadByte;

std::string str(const KBL::TSubString<char>& s) { return std::string(s.data(), s.length()); }

const char* const kPageTypes[3] = {"global", "even", "uniq"};

// Asks for every cache line of the n bytes at p (null: none) to be
// loaded, for reading or, with forWriting, for writing; the bytes need not
// start on a line.
void prefetchBytes(const void* p, size_t n, bool forWriting = false) {
    const char* bytes = static_cast<const char*>(p);
    for (size_t at = 0; bytes && at < n + 63; at += 64) {
        if (forWriting)
            __builtin_prefetch(bytes + at, 1);
        else
            __builtin_prefetch(bytes + at);
    }
}

} // namespace

// The names the layout looks for, as the document's atoms, in the order
// of the layout attributes below.
struct Formatter::AttrNames {
    enum { Count = 9 };
    const KBL::TString<char>* atom[Count];
    explicit AttrNames(const DocumentModel* m) {
        static const int ids[Count] = {ModelName::lang, ModelName::pind,    ModelName::lhind,
                                       ModelName::lbind, ModelName::tab,    ModelName::newpage,
                                       ModelName::style, ModelName::id,     ModelName::src};
        for (int i = 0; i < Count; ++i)
            atom[i] = m->name(ids[i]);
    }
};

// The attributes the layout reads of a paragraph or a layer element, found
// in one walk over the element's attributes: paragraphs carry many (their
// id, reading-candidate records, marks), and a lookup of each name on its
// own costs more than the walk. Names are the document's interned atoms,
// so they compare by address.
struct Formatter::LayoutAttrs {
    enum { Lang, Pind, Lhind, Lbind, Tab, NewPage, Style, Id, Src, Count };
    static_assert(static_cast<int>(Count) == static_cast<int>(AttrNames::Count), "one name for each attribute");
    KBL::Node* found[Count] = {};

    using Names = AttrNames;

    LayoutAttrs() = default;
    LayoutAttrs(const Names& names, const KBL::Node* el) {
        if (!el || el->getNodeType() != KBL::Node::ELEMENT_NODE)
            return;
        const KBL::NamedNodeMap* attrs = el->getAttributes();
        if (!attrs || attrs->isEmpty())
            return;
        attrs->forEach([&](KBL::Node* a) {
            const KBL::TString<char>* n = a->getNodeName();
            for (int i = 0; i < Count; ++i)
                if (n == names.atom[i]) {
                    found[i] = a;
                    break;
                }
        });
    }
    bool has(int which) const { return found[which] != nullptr; }
    void readInt(int which, int& out) const {
        if (found[which])
            out = found[which]->getNodeValueInt();
    }
};

// What the layout of every layer reads of a paragraph: its attributes,
// extension and style, and whether the next one starts a new page.
struct Formatter::ParaFacts {
    KBL::Element* para = nullptr;
    LayoutAttrs attrs;
    ParaNodeExt* ext = nullptr;
    KBL::Element* next = nullptr;
    LayoutAttrs next_attrs;
    bool next_new_page = false;
    std::optional<ParaStyle> style;
};

Formatter::Formatter(DocumentModel* model, int columns, int linesPerPage)
    : page_column_num(columns), page_line_num(linesPerPage), lines(true), pages(true),
      owner(model) {}

Formatter::~Formatter() {
    deleteAllLines();
    // Each page deletes the nodes it shows, this layer's and the companion
    // layers' alike (the layer is not known here any more).
    while (Page* p = pages.removeFirst())
        delete p;
    deleteSpareNodes();
}

int Formatter::foldLineNumber(int i) const {
    if (i < 0 || i >= fold_count)
        return 0;
    return isInsidePage(fold_line[i]) ? fold_line[i] : 0;
}

bool Formatter::firstGlobalHFItemShow(bool isHeader) const {
    const HFItem* item = findHFItemByType(isHeader ? 0 : 1, HFItem::Global);
    return item && item->show;
}

// ---- geometry and defaults

void Formatter::loadLayerInfo() {
    KBL::Element* info = owner->layerInfoElement(layer());
    if (owner->hasAttr(info, ModelName::pcols))
        page_column_num = owner->attrValue(info, ModelName::pcols)->toInt();
    if (owner->hasAttr(info, ModelName::plines))
        page_line_num = owner->attrValue(info, ModelName::plines)->toInt();
}

void Formatter::loadDocumentDefaults() {
    const ParaLayout& d = owner->docDefaults();
    default_lang = d.lang;
    default_pind = d.pind;
    default_lhind = d.lhind;
    default_lbind = d.lbind;
    default_tab = d.tab > page_column_num ? page_column_num : d.tab;
    start_page_num = owner->startPage();
}

// ---- paragraphs

namespace {

// The text nodes under the node in document order, as a text node
// iterator gives them, without the iterator's bookkeeping.
void collectTextNodes(const KBL::Node* root, std::vector<KBL::Node*>& out) {
    for (KBL::Node* c = root->getFirstChild(); c; c = c->getNextSibling()) {
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            out.push_back(c);
        else
            collectTextNodes(c, out);
    }
}

// The first layer element of each layer among the paragraph's children
// and whether it is a translation source, in one walk over the children.
void scanLayers(const DocumentModel* m, const KBL::Node* para, const KBL::TString<char>* srcName,
                KBL::Element* found[3], bool source[3]) {
    const KBL::TString<char>* names[3] = {m->layerNameId(0), m->layerNameId(1), m->layerNameId(2)};
    int missing = 3;
    for (int l = 0; l < 3; ++l) {
        found[l] = nullptr;
        source[l] = false;
    }
    for (KBL::Node* c = para ? para->getFirstChild() : nullptr; c && missing > 0; c = c->getNextSibling()) {
        if (c->getNodeType() != KBL::Node::ELEMENT_NODE)
            continue;
        const KBL::TString<char>* n = c->getNodeName();
        for (int l = 0; l < 3; ++l)
            if (n == names[l] && names[l] && !found[l]) {
                found[l] = static_cast<KBL::Element*>(c);
                --missing;
                break;
            }
    }
    for (int l = 0; l < 3; ++l) {
        const KBL::NamedNodeMap* attrs = found[l] ? found[l]->getAttributes() : nullptr;
        if (attrs && !attrs->isEmpty() && srcName)
            attrs->forEach([&](KBL::Node* a) {
                if (a->getNodeName() == srcName)
                    source[l] = true;
            });
    }
}

// Whether each layer element of the paragraph other than `own`'s layer
// is not a translation source: its element missing counts as not a
// source.
void notSourceFlags(const DocumentModel* m, const KBL::Node* para, int own,
                    const KBL::TString<char>* srcName, bool out[3]) {
    KBL::Element* found[3];
    bool source[3];
    scanLayers(m, para, srcName, found, source);
    for (int l = 0; l < 3; ++l)
        out[l] = l != own && !source[l];
}

} // namespace

bool Formatter::styleOf(const KBL::Element* para, ParaStyle* style) const {
    return owner->getParaStyle(para, style) && style->type != ParaStyle::None;
}

void Formatter::layoutValuesOf(const LayoutAttrs& a, ParaLayout& v) const {
    v.lang = default_lang;
    v.pind = default_pind;
    v.lhind = default_lhind;
    v.lbind = default_lbind;
    v.tab = default_tab;
    a.readInt(LayoutAttrs::Lang, v.lang);
    a.readInt(LayoutAttrs::Pind, v.pind);
    a.readInt(LayoutAttrs::Lhind, v.lhind);
    a.readInt(LayoutAttrs::Lbind, v.lbind);
    a.readInt(LayoutAttrs::Tab, v.tab);
    if (v.tab > page_column_num)
        v.tab = page_column_num;
}

void Formatter::fitIndents(ParaLayout& v) const {
    const int limit = page_column_num - 6;
    for (int round = 0; round < 4; ++round) {
        if (round == 1) {
            int m = v.pind > v.lhind ? v.pind : v.lhind;
            v.lbind = m > limit ? 0 : limit - m;
        } else if (round == 2) {
            v.pind = v.lbind > limit ? 0 : limit - v.lbind;
        } else if (round == 3) {
            v.lhind = v.lbind > limit ? 0 : limit - v.lbind;
        }
        if (v.pind + v.lbind <= limit && v.lhind + v.lbind <= limit)
            return;
    }
}

std::string Formatter::headingNumber(KBL::Element* para, ParaNodeExt* ext, const ParaStyle& style) {
    // The caller made sure of the extension and its number; one without a
    // number yet goes through the model, which gives it one.
    if (!ext || ext->paraId == 0)
        ext = owner->ensureParaExt(para);
    LevelCounter counter;
    if (numbering_in_order) {
        // Every paragraph before this one was laid out in this run, so the
        // numbered one nearest before it is the last one numbered.
        if (last_numbered && last_numbered->counter())
            counter.assign(*last_numbered->counter());
    } else {
        for (KBL::Element* p = owner->prevPara(para); p; p = owner->prevPara(p)) {
            ParaNodeExt* e = ParaNodeExt::of(p);
            if (e && e->style() && e->style()->type <= ParaStyle::Li3) {
                if (e->counter())
                    counter.assign(*e->counter());
                break;
            }
        }
    }
    const int level = style.type;
    if (style.restart)
        counter.set(level, style.startnum);
    else
        counter.increment(level);
    ext->setCounter(counter);
    last_numbered = ext;
    const bool heading = level <= ParaStyle::H4;
    const int depth = heading ? level + 1 : level - ParaStyle::Li1 + 1;
    std::string out;
    const KBL::TString<char>& intro = style.intro;
    for (unsigned i = 0; i < intro.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(intro.data()[i]);
        if (isLead(c) && i + 1 < intro.length()) {
            out.append(intro.data() + i, 2);
            ++i;
            continue;
        }
        const int limit = heading ? 4 : 3;
        if (c >= '1' && c < '1' + limit && c - '0' <= depth) {
            const int lv = heading ? c - '1' : c - '1' + ParaStyle::Li1;
            out += std::to_string(static_cast<unsigned>(counter.get(lv)));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Formatter::translatedNumber(const std::string& number, int lang) {
    if (!translator || number.empty())
        return number;
    // Numbers repeat from heading to heading; the engine is asked once for
    // each text and rule.
    const std::string key = std::to_string(lang) + ":" + number;
    auto it = number_cache.find(key);
    if (it != number_cache.end())
        return it->second;
    KBL::String in(number.data(), static_cast<unsigned>(number.size()));
    KBL::String kana, braille;
    translator->translate(in, lang, layer() == 1 ? &kana : nullptr, layer() == 2 ? &braille : nullptr);
    const KBL::String& out = layer() == 1 ? kana : braille;
    std::string result(out.data(), out.length());
    number_cache[key] = result;
    return result;
}

Line* Formatter::takeLine(KBL::Node* startNode, unsigned startOffset, KBL::Element* xElement, KBL::Element* paragraph,
                          unsigned flags, bool isSource, bool newPage, bool nextNewPage, bool firstLine,
                          int paraIndent, int lineHeadIndent, int lineBottomIndent, int tabUnit,
                          const bool notSource[3], int styleType) {
    return lineFrom(spare_lines, spare_units, startNode, startOffset, xElement, paragraph, nullptr, flags, isSource,
                    newPage, nextNewPage, firstLine, paraIndent, lineHeadIndent, lineBottomIndent, tabUnit, notSource,
                    styleType);
}

Line* Formatter::lineFrom(KBL::NDLinkList<Line>& pool, KBL::NDLinkList<LineUnit>& unitPool, KBL::Node* startNode,
                          unsigned startOffset, KBL::Element* xElement, KBL::Element* paragraph,
                          KBL::Node* specialNode, unsigned flags, bool isSource, bool newPage, bool nextNewPage,
                          bool firstLine, int paraIndent, int lineHeadIndent, int lineBottomIndent, int tabUnit,
                          const bool notSource[3], int styleType) {
    Line* line = pool.removeFirst();
    if (!line)
        return new Line(this, startNode, startOffset, xElement, paragraph, specialNode, flags, isSource, newPage,
                        nextNewPage, firstLine, paraIndent, lineHeadIndent, lineBottomIndent, tabUnit, notSource[0],
                        notSource[1], notSource[2], styleType);
    line->reset(this, startNode, startOffset, xElement, paragraph, specialNode, flags, isSource, newPage,
                nextNewPage, firstLine, paraIndent, lineHeadIndent, lineBottomIndent, tabUnit, notSource[0],
                notSource[1], notSource[2], styleType, unitPool);
    return line;
}

LineUnit* Formatter::takeUnit(Line* line, KBL::Node* node, unsigned offset, unsigned attributes, int length) {
    return unitFrom(spare_units, line, node, offset, attributes, length);
}

LineUnit* Formatter::unitFrom(KBL::NDLinkList<LineUnit>& unitPool, Line* line, KBL::Node* node, unsigned offset,
                              unsigned attributes, int length) {
    LineUnit* unit = unitPool.removeFirst();
    if (!unit)
        return new LineUnit(line, node, offset, attributes, length);
    unit->reset(line, node, offset, attributes, length);
    return unit;
}

void Formatter::makeLineUnits(Line* line, KBL::Node* node, unsigned offset, int n, const unsigned char* cand,
                              unsigned candLen, unsigned& candOffset, bool own) {
    if (!own || !cand || n <= 0) {
        line->addUnit(takeUnit(line, node, offset, 0, n));
        if (own)
            candOffset += static_cast<unsigned>(n);
        return;
    }
    const char* text = node->getNodeValue().data() + offset;
    // The candidate values of the n bytes; past the array they count as 0.
    const unsigned avail = candLen > candOffset ? candLen - candOffset : 0;
    const unsigned char* values = cand + candOffset;
    const int inArray = avail < static_cast<unsigned>(n) ? static_cast<int>(avail) : n;
    const unsigned char first = inArray > 0 ? values[0] : 0;
    // Runs of equal value, cut only at character starts: the value of a
    // trail byte plays no part. Most stretches are one run.
    unsigned char value = first;
    int runStart = 0;
    int j = 0;
    for (;;) {
        // The next byte whose value differs from the run's, eight at a
        // time while they match.
        int differs = j;
        const uint64_t same = 0x0101010101010101ull * value;
        while (differs + 8 <= inArray) {
            uint64_t eight;
            std::memcpy(&eight, values + differs, 8);
            if (eight != same)
                break;
            differs += 8;
        }
        while (differs < inArray && values[differs] == value)
            ++differs;
        if (differs >= inArray)
            differs = value == 0 ? n : (inArray < n ? inArray : n);
        if (differs >= n)
            break; // the run goes to the end
        // The first character start at or after it, found from behind: a
        // byte outside the lead byte range ends a character, and from there
        // (or from j, a character start) the lead bytes go in pairs.
        int q = differs;
        while (q > j && kLeadByte[static_cast<unsigned char>(text[q - 1])])
            --q;
        j = (differs - q) % 2 != 0 ? differs + 1 : differs;
        if (j >= n)
            break;
        if (j == differs) {
            line->addUnit(takeUnit(line, node, offset + runStart, (value & 0xFu) << 16, j - runStart));
            runStart = j;
            value = j < inArray ? values[j] : 0;
            j += (isLead(static_cast<unsigned char>(text[j])) && j + 1 < n) ? 2 : 1;
        }
    }
    line->addUnit(takeUnit(line, node, offset + runStart, (value & 0xFu) << 16, n - runStart));
    candOffset += static_cast<unsigned>(n);
}

int Formatter::formatParagraph(KBL::Element* layerEl, KBL::NDLinkList<Line>& out) {
    return formatParagraph(layerEl, out, nullptr);
}

void Formatter::readFacts(KBL::Element* para, const LayoutAttrs::Names& names, const LayoutAttrs* known,
                          ParaFacts& f) {
    f.para = para;
    // Laid out in a row, each paragraph was read once already as the one
    // before's next.
    f.attrs = known ? *known : LayoutAttrs(names, para);
    ParaNodeExt* ext = ParaNodeExt::of(para);
    // A paragraph with its extension and its number needs neither made.
    if (!ext || !f.attrs.has(LayoutAttrs::Id) ||
        f.attrs.found[LayoutAttrs::Id]->getNodeValue().toUInt() != ext->paraId) {
        ext = owner->ensureParaExt(para);
        // Numbering it may have replaced its id: what was read goes with it.
        f.attrs = LayoutAttrs(names, para);
    }
    f.ext = ext;
    f.next = owner->nextPara(para);
    f.next_attrs = f.next ? LayoutAttrs(names, f.next) : LayoutAttrs();
    f.next_new_page = f.next_attrs.has(LayoutAttrs::NewPage);
    // Most paragraphs have no style: none is made for them.
    f.style.reset();
    if (f.attrs.has(LayoutAttrs::Style)) {
        f.style.emplace();
        if (!styleOf(para, &*f.style))
            f.style.reset();
    }
}

int Formatter::formatParagraph(KBL::Element* layerEl, KBL::NDLinkList<Line>& out, const LayerScan* scan) {
    if (!layerEl) {
        // Its paragraph keeps whatever style it had: the nearest numbered
        // one has to be looked for again.
        numbering_in_order = false;
        return 0;
    }
    KBL::Element* para = static_cast<KBL::Element*>(layerEl->getParentNode());
    // Within a run the names are looked up once.
    std::optional<LayoutAttrs::Names> ownNames;
    if (!in_run || !run_names)
        ownNames.emplace(owner);
    const LayoutAttrs::Names& names = ownNames ? *ownNames : *run_names;
    ParaFacts f;
    readFacts(para, names, para == scanned_next && next_scan ? next_scan.get() : nullptr, f);
    if (in_run) {
        run_next = f.next;
        run_next_known = true;
        if (f.next) {
            if (!next_scan)
                next_scan.reset(new LayoutAttrs(f.next_attrs));
            else
                *next_scan = f.next_attrs;
            scanned_next = f.next;
            // The next paragraph's extension and children are read as soon
            // as this one is done: asked for now, they arrive while this
            // one is laid out instead of holding up the next.
            __builtin_prefetch(f.next->extension);
            __builtin_prefetch(f.next->getFirstChild());
        }
    }
    bool notSource[3];
    bool isSource;
    if (scan) {
        isSource = scan->source[layer()];
    } else {
        isSource = LayoutAttrs(names, layerEl).has(LayoutAttrs::Src);
        notSourceFlags(owner, para, layer(), names.atom[LayoutAttrs::Src], notSource);
    }
    return layOutParagraph(layerEl, out, f, scan, isSource, notSource);
}

int Formatter::layOutParagraph(KBL::Element* layerEl, KBL::NDLinkList<Line>& out, const ParaFacts& f,
                               const LayerScan* scan, bool isSource, const bool notSourceGiven[3]) {
    KBL::Element* para = f.para;
    const LayoutAttrs& attrs = f.attrs;
    ParaNodeExt* ext = f.ext;
    ParaLayout v;
    layoutValuesOf(attrs, v);
    bool notSource[3];
    for (int l = 0; l < 3; ++l)
        notSource[l] = scan ? l != layer() && !scan->source[l] : notSourceGiven[l];
    const bool newPage = attrs.has(LayoutAttrs::NewPage);
    const bool nextNewPage = f.next_new_page;
    if (const CandidateIndexInfo* info = ext->candidateInfo())
        __builtin_prefetch(info);

    KBL::Node* leading = nullptr;
    KBL::Node* trailing = nullptr;
    std::string indexShown; // what an index entry shows once it is filled
    char fillChar = '.';
    int styleType = ParaStyle::None;
    bool center = false, right = false;
    const ParaStyle* style = f.style ? &*f.style : nullptr;
    if (!style) {
        ext->clearStyle();
    } else {
        ext->setStyle(*style);
        styleType = style->type;
        v.pind = style->pind;
        v.lhind = style->lhind;
        v.lbind = style->lbind;
        if (styleType <= ParaStyle::Li3) {
            std::string number = headingNumber(para, ext, *style);
            laid_out_counters[para] = *ext->counter();
            if (layer() != 0)
                number = translatedNumber(number, v.lang);
            KBL::String s(number.data(), static_cast<unsigned>(number.size()));
            leading = ext->setLayerTextNode(layer(), s, owner->dom());
        } else if (styleType == ParaStyle::Center) {
            center = true;
        } else if (styleType == ParaStyle::Right) {
            right = true;
        } else if (styleType == ParaStyle::Hr) {
            ParaLayout r = v;
            fitIndents(r);
            KBL::String text;
            LineBreaking::ruleText(rule(), style->ruleNumber, page_column_num - r.lbind - r.pind, text);
            leading = ext->setLayerTextNode(layer(), text, owner->dom());
        } else if (styleType == ParaStyle::Index) {
            const std::string entry = indexEntryText(para, ext, indexShown);
            KBL::String text(entry.data(), static_cast<unsigned>(entry.size()));
            trailing = ext->setLayerTextNode(layer(), text, owner->dom());
            fillChar = '.';
            if (layer() == 2 && style->intro.equals("2"))
                fillChar = '1';
            else if (layer() == 2 && style->intro.equals("3"))
                fillChar = '\'';
        }
    }
    fitIndents(v);
    int firstWidth = page_column_num - v.lbind - v.pind;
    if (page_column_num <= v.lbind + v.pind + 6)
        firstWidth = 6;
    int laterWidth = page_column_num - v.lbind - v.lhind;
    if (page_column_num <= v.lbind + v.lhind + 6)
        laterWidth = 6;

    std::vector<KBL::Node*>& queue = node_queue;
    queue.clear();
    if (leading)
        queue.push_back(leading);
    collectTextNodes(layerEl, queue);
    if (trailing)
        queue.push_back(trailing);
    if (queue.empty())
        return 0;

    const CandidateIndexInfo* info = ext->candidateInfo();
    const unsigned char* cand = nullptr;
    unsigned candLen = 0;
    if (info) {
        if (layer() == 0) {
            cand = info->ceData();
            candLen = info->ceCount();
        } else if (layer() == 1) {
            cand = info->zkceData();
            candLen = info->zkceCount();
        } else {
            cand = info->brceData();
            candLen = info->brceCount();
        }
        if (candLen == 0)
            cand = nullptr;
    }
    unsigned candOffset = 0;
    size_t qi = 0;
    unsigned offset = 0;
    int count = 0;
    Line* last = nullptr;
    bool first = true;
    int lastWidth = 0;
    while (qi < queue.size()) {
        KBL::Node* node = queue[qi];
        // An exhausted node never starts a line of its own.
        if (!first && offset >= node->getNodeValue().length()) {
            ++qi;
            offset = 0;
            continue;
        }
        int column = first ? v.pind : v.lhind;
        int width = first ? firstWidth : laterWidth;
        Line* line = takeLine(node, offset, layerEl, para, static_cast<unsigned>(v.lang) & 0xF, isSource, newPage,
                              nextNewPage, first, v.pind, v.lhind, v.lbind, v.tab, notSource, styleType);
        for (;;) {
            const KBL::TString<char>& text = node->getNodeValue();
            const int left = static_cast<int>(text.length() - offset);
            const int n = fitLength(width, column, v.tab, text.data() + offset, left);
            makeLineUnits(line, node, offset, n, cand, candLen, candOffset, node != leading && node != trailing);
            offset += static_cast<unsigned>(n);
            column += n;
            width -= n;
            if (static_cast<int>(offset) < static_cast<int>(text.length()))
                break;
            if (qi + 1 >= queue.size())
                break;
            KBL::Node* nextNode = queue[qi + 1];
            if (width > 0 || nextNode->getNodeValue().length() == 0) {
                ++qi;
                node = nextNode;
                offset = 0;
                continue;
            }
            break;
        }
        if (width > 0 && (right || center)) {
            int indent = 0;
            if (right) {
                for (int c = laterWidth - 1; c >= 0; --c) {
                    int col = c;
                    for (LineUnit* u = line->firstUnit(); u; u = line->units.nextOf(u))
                        col = u->endColumn(col);
                    if (col <= laterWidth) {
                        indent = c;
                        break;
                    }
                }
            } else {
                indent = width / 2;
            }
            if (first)
                line->para_indent = indent;
            else
                line->line_head_indent = indent;
        }
        line->setEndBp(node, offset);
        out.append(line);
        ++count;
        last = line;
        lastWidth = width;
        first = false;
        if (offset >= node->getNodeValue().length()) {
            ++qi;
            offset = 0;
        }
    }
    if (last)
        last->setLastLineFlag();
    if (trailing && last && last->lastUnit() && last->lastUnit()->bp.node == trailing) {
        // The page number goes to the right edge behind a run of fill
        // characters after the entry's first space.
        const int fill = lastWidth > 0 ? lastWidth : 0;
        std::string text = indexShown;
        text.insert(text.size() < 1 ? text.size() : 1, static_cast<size_t>(fill), fillChar);
        trailing->setNodeValue(text.c_str());
        last->lastUnit()->len += fill;
        last->setEndBp(trailing, last->end_bp ? last->end_bp->offset + static_cast<unsigned>(fill) : 0);
    }
    return count;
}

std::string Formatter::indexEntryText(KBL::Element* para, ParaNodeExt* ext, std::string& shown) {
    KBL::Element* heading = ext->indexSource();
    if (!heading) {
        heading = owner->findParaByExtId(owner->refIdOf(para));
        if (heading)
            ext->setIndexSource(heading);
    }
    int number = 0;
    int kind = 7;
    const Formatter* braille = dynamic_cast<const Formatter*>(owner->formatter(2));
    if (!heading || !braille || !braille->headingPage(heading, &number, &kind) || kind == 7) {
        shown = "  ####";
        return shown;
    }
    if (kind == 0 || kind == 1)
        kind = 8;
    std::string number_text;
    pageNumberText(kind, number, number_text);
    shown = "  " + number_text;
    if (layer() != 2)
        return shown;
    // Braille measures the zero-padded form and shows the page-number form.
    std::string padded;
    brailleNumberForm(kind, number, padded);
    return "  " + padded;
}

bool Formatter::headingPage(const KBL::Element* heading, int* number, int* kind) const {
    auto it = heading_pages.find(heading);
    if (it == heading_pages.end())
        return false;
    *number = it->second.first;
    *kind = it->second.second;
    return true;
}

// ---- whole layer and ranges

Line* Formatter::firstLineOf(const KBL::Element* layerEl) const {
    return first_lines.find(layerEl);
}

void Formatter::indexLine(Line* line) {
    if (!(line->default_attr & Line::kFirstLine))
        return;
    first_lines.set(line->x_element, line);
}

void Formatter::unindexLine(const Line* line) {
    if (!(line->default_attr & Line::kFirstLine))
        return;
    first_lines.eraseIf(line->x_element, line);
}

void Formatter::spareAllLines() {
    first_lines.clear();
    laid_out_counters.clear();
    // The whole chain at once: the lines are touched only when made over.
    spare_lines.chain.appendAllFrom(lines.chain);
    total_line_num = 0;
}

void Formatter::deleteAllLines() {
    first_lines.clear();
    laid_out_counters.clear();
    while (Line* l = lines.removeFirst())
        delete l;
    total_line_num = 0;
}

void Formatter::deleteAllPages() {
    while (Page* p = pages.removeFirst()) {
        releaseAllPageNodes(p);
        delete p;
    }
    total_page_num = 0;
}

void Formatter::spareAllPages() {
    while (Page* p = pages.removeFirst()) {
        releaseAllPageNodes(p);
        Line** shown[] = {&p->hf_line[0],      &p->hf_line[1],      &p->text_hf_line[0], &p->text_hf_line[1],
                          &p->kana_hf_line[0], &p->kana_hf_line[1], &p->fold_lines[0],   &p->fold_lines[1],
                          &p->fold_lines[2]};
        for (Line** l : shown)
            if (*l) {
                spare_head_lines.append(*l);
                *l = nullptr;
            }
        spare_pages.append(p);
    }
    total_page_num = 0;
}

void Formatter::beginRun() {
    in_run = true;
    scanned_next = nullptr;
    run_names.reset(new LayoutAttrs::Names(owner));
}

void Formatter::finishRun() {
    in_run = false;
    scanned_next = nullptr;
    run_names.reset();
    if (diagnostic)
        check(&diagnostic_report);
}

void Formatter::openWholeRun(WholeRun& run) {
    beginRun();
    // A whole run leaves nothing for a later relayout to pick up.
    pending_start = nullptr;
    pending_follow = false;
    deleteHeaderFooterItems();
    spareAllLines();
    spareAllPages();
    numbering_in_order = true;
    last_numbered = nullptr;
    // The lines go onto their pages as each paragraph is laid out, while
    // they are at hand: a book's lines are too many to stay in the caches
    // for further passes over all of them.
    run.headings.clear();
    beginPages(run.fill);
}

void Formatter::placeRunLines(WholeRun& run, Line* before) {
    for (Line* l = before ? lines.nextOf(before) : lines.first(); l; l = lines.nextOf(l)) {
        if (l->default_attr & Line::kFirstLine) {
            first_lines.setLater(l->x_element, l);
            if (l->pst <= ParaStyle::H4)
                run.headings.push_back(l);
        }
        placeLine(run.fill, l);
    }
}

void Formatter::layOutFrom(KBL::Element* first, WholeRun& run) {
    // The layer elements of each paragraph are the model's first child
    // element of each layer's name, as layerElement gives them.
    const KBL::TString<char>* srcName = run_names->atom[LayoutAttrs::Src];
    LayerScan scan;
    for (KBL::Element* p = first, *next = nullptr; p; p = next) {
        Line* before = lines.last();
        run_next_known = false;
        scanLayers(owner, p, srcName, scan.element, scan.source);
        total_line_num += formatParagraph(scan.element[layer()], lines, &scan);
        placeRunLines(run, before);
        // The paragraph's layout looked for the next one already.
        next = run_next_known ? run_next : owner->nextPara(p);
    }
}

void Formatter::closeWholeRun(WholeRun& run) {
    finishPages(run.fill);
    numbering_in_order = false;
    // What the new layout did not need.
    spare_lines.clear();
    spare_head_lines.clear();
    spare_units.clear();
    spare_pages.clear();
    updateSelection();
    if (layer() == 2)
        recordHeadingPages(run.headings);
    finishRun();
}

void Formatter::formatAll() {
    WholeRun run;
    openWholeRun(run);
    layOutFrom(owner->firstPara(), run);
    closeWholeRun(run);
}

bool Formatter::formatAllTogether(LayerFormatter* const* layers, int count) {
    Formatter* f[3];
    if (count != 3)
        return false;
    for (int l = 0; l < 3; ++l) {
        f[l] = dynamic_cast<Formatter*>(layers[l]);
        if (!f[l] || f[l]->owner != owner || f[l]->layer() != l)
            return false;
    }
    // Each layer starts its run as its own formatAll would; the braille
    // run, whose pages carry the other layers' heads, comes last, as it
    // does one layer after the other.
    WholeRun runs[3];
    for (int l = 0; l < 3; ++l)
        f[l]->openWholeRun(runs[l]);
    const LayoutAttrs::Names& names = *f[0]->run_names;
    const KBL::TString<char>* srcName = names.atom[LayoutAttrs::Src];
    LayerScan scan;
    ParaFacts facts;
    LayoutAttrs known;
    bool haveKnown = false;
    KBL::Element* p = owner->firstPara();
    // Side by side while every paragraph has all three layers. A missing
    // one leaves its paragraph's style and number to the layers that have
    // it, which those after it see in a different order: from there on
    // the layers go one after the other as formatAll does.
    while (p) {
        scanLayers(owner, p, srcName, scan.element, scan.source);
        if (!scan.element[0] || !scan.element[1] || !scan.element[2])
            break;
        readFacts(p, names, haveKnown ? &known : nullptr, facts);
        if (facts.next) {
            // Asked for now, the next paragraph's extension (whole: what
            // the layout reads of it spans more than one cache line) and
            // children arrive while this one is laid out.
            prefetchBytes(facts.next->extension, sizeof(ParaNodeExt));
            __builtin_prefetch(facts.next->getFirstChild());
        }
        const CandidateIndexInfo* nextInfo = nullptr;
        for (int l = 0; l < 3; ++l) {
            Formatter& g = *f[l];
            Line* before = g.lines.last();
            g.total_line_num += g.layOutParagraph(scan.element[l], g.lines, facts, &scan, scan.source[l], nullptr);
            g.placeRunLines(runs[l], before);
            // One step further after each layer, from what the step before
            // brought in: the next paragraph's candidate records, then
            // their values.
            if (l == 0 && facts.next)
                if (const ParaNodeExt* e = ParaNodeExt::of(facts.next))
                    if ((nextInfo = e->candidateInfo()))
                        prefetchBytes(nextInfo, sizeof(CandidateIndexInfo));
            if (l == 1 && nextInfo) {
                __builtin_prefetch(nextInfo->ceData());
                __builtin_prefetch(nextInfo->zkceData());
                __builtin_prefetch(nextInfo->brceData());
            }
        }
        known = facts.next_attrs;
        haveKnown = true;
        p = facts.next;
    }
    if (p)
        for (int l = 0; l < 3; ++l)
            f[l]->layOutFrom(p, runs[l]);
    for (int l = 0; l < 3; ++l)
        f[l]->closeWholeRun(runs[l]);
    return true;
}

void Formatter::reformatParagraph(KBL::Element* para) { reformatRange(para, para); }

namespace {

bool sameCounter(const LevelCounter& a, const LevelCounter& b) {
    for (int i = 0; i < LevelCounter::kLevels; ++i)
        if (a.counters[i] != b.counters[i])
            return false;
    return true;
}

} // namespace

bool Formatter::numberedHere(const KBL::Element* para) const {
    const Line* first = firstLineOf(layerElement(para));
    return first && first->pst <= ParaStyle::Li3;
}

LevelCounter Formatter::numberingAfter(KBL::Element* para) const {
    // What the next numbered paragraph counts on: the counter of the nearest
    // numbered paragraph up to this one, as this layer last laid it out.
    // Each layer keeps its own record, for the layers are laid out one
    // after the other while the paragraphs' extensions are shared.
    for (KBL::Element* p = para; p; p = owner->prevPara(p))
        if (numberedHere(p)) {
            auto it = laid_out_counters.find(p);
            return it == laid_out_counters.end() ? LevelCounter() : it->second;
        }
    return LevelCounter();
}

void Formatter::dropLine(Line* l) {
    lines.remove(l);
    // The page may still name the line as its begin or end line; the
    // repagination sets every page it reaches.
    if (Page* pg = l->page) {
        if (pg->beg_line == l)
            pg->beg_line = nullptr;
        if (pg->end_line == l)
            pg->end_line = nullptr;
    }
    unindexLine(l);
    delete l;
    --total_line_num;
}

Line* Formatter::replaceLines(Line* from, Line* to, KBL::NDLinkList<Line>& fresh,
                              const std::unordered_set<const KBL::Element*>* kept, bool* numberedGone) {
    Line* at = lines.previousOf(from);
    for (Line* l = from; l;) {
        Line* nxt = lines.nextOf(l);
        if (kept && (l->default_attr & Line::kFirstLine) && l->pst <= ParaStyle::Li3 && !kept->count(l->x_element))
            *numberedGone = true;
        const bool end = l == to;
        dropLine(l);
        if (end)
            break;
        l = nxt;
    }
    Line* last = nullptr;
    while (Line* l = fresh.removeFirst()) {
        if (at)
            lines.insertAfter(at, l);
        else
            lines.prepend(l);
        indexLine(l);
        at = last = l;
        ++total_line_num;
    }
    return last;
}

Line* Formatter::lastLineOf(const KBL::Element* layerEl) const {
    Line* l = firstLineOf(layerEl);
    while (l) {
        Line* nxt = lines.nextOf(l);
        if (!nxt || nxt->x_element != layerEl)
            break;
        l = nxt;
    }
    return l;
}

void Formatter::reformatRange(KBL::Element* firstPara, KBL::Element* lastPara) {
    if (!firstPara) {
        pending_start = nullptr;
        pending_follow = false;
        return;
    }
    Line* from = firstLineOf(layerElement(firstPara));
    if (!from) {
        formatAll();
        return;
    }
    beginRun();
    std::vector<KBL::Element*> range;
    std::unordered_set<const KBL::Element*> elements;
    bool numbered = false;
    for (KBL::Element* p = firstPara; p; p = owner->nextPara(p)) {
        range.push_back(p);
        elements.insert(layerElement(p));
        numbered = numbered || numberedHere(p);
        if (p == lastPara)
            break;
    }
    KBL::Element* end = range.back();
    // The old lines run from the first paragraph's first line to the last
    // line of the last paragraph that has lines (a paragraph split off has
    // none yet); lines of paragraphs taken out in between go with them.
    Line* to = nullptr;
    if (lastPara)
        for (auto it = range.rbegin(); it != range.rend() && !to; ++it)
            to = lastLineOf(layerElement(*it));
    // Only numbered paragraphs depend on the paragraphs before them: what
    // the range hands on to the numbered paragraphs behind it decides how
    // far the layout has to follow.
    const bool numberedBefore = numbered;
    LevelCounter handedOn = numbered ? numberingAfter(end) : LevelCounter();
    Page* startPage = from->page;
    if (pending_start && (!startPage || pending_start->page_num < startPage->page_num))
        startPage = pending_start;
    bool follow = pending_follow;
    pending_start = nullptr;
    pending_follow = false;

    KBL::NDLinkList<Line> fresh(false);
    for (KBL::Element* p : range)
        formatParagraph(layerElement(p), fresh);
    // A numbered paragraph whose lines go without being laid out again was
    // taken out of the document: the numbers behind it move.
    bool numberedGone = false;
    Line* lastNew = replaceLines(from, to, fresh, &elements, &numberedGone);
    for (KBL::Element* p : range)
        numbered = numbered || numberedHere(p);
    // Without numbered paragraphs in the range before, what it handed on
    // came from the paragraphs before it, which kept their layout.
    if (numbered && !numberedBefore)
        handedOn = numberingAfter(owner->prevPara(range.front()));
    if (numberedGone)
        follow = true;
    if (numbered && !sameCounter(handedOn, numberingAfter(end)))
        follow = true;

    if (follow && lastPara) {
        // The numbers moved: follow them through the numbered paragraphs
        // behind until one keeps its number.
        for (KBL::Element* p = owner->nextPara(end); p; p = owner->nextPara(p)) {
            if (!numberedHere(p))
                continue;
            auto seen = laid_out_counters.find(p);
            const bool hadCounter = seen != laid_out_counters.end();
            const LevelCounter old = hadCounter ? seen->second : LevelCounter();
            KBL::Element* el = layerElement(p);
            Line* first = firstLineOf(el);
            formatParagraph(el, fresh);
            if (Line* l = replaceLines(first, lastLineOf(el), fresh, nullptr, nullptr))
                lastNew = l;
            seen = laid_out_counters.find(p);
            if (hadCounter && seen != laid_out_counters.end() && sameCounter(old, seen->second))
                break;
        }
    }
    repaginate(startPage ? startPage : pages.first(), lastNew);
    updateSelection();
    finishRun();
}

void Formatter::reformatJoined(KBL::Element* kept, KBL::Element* removed) {
    if (!kept)
        return;
    KBL::Element* para = static_cast<KBL::Element*>(kept->getParentNode());
    if (removed && removed != kept) {
        // The removed element's lines go first; repagination then starts
        // no later than the page they stood on, and numbers behind a
        // numbered paragraph that went move.
        Line* l = firstLineOf(removed);
        if (l && l->page)
            pending_start = l->page;
        while (l && l->x_element == removed) {
            Line* nxt = lines.nextOf(l);
            if ((l->default_attr & Line::kFirstLine) && l->pst <= ParaStyle::Li3)
                pending_follow = true;
            dropLine(l);
            l = nxt;
        }
    }
    reformatParagraph(para);
}

// ---- running heads and folds

void Formatter::deleteHeaderFooterItems() {
    header_items.clear();
    footer_items.clear();
}

void Formatter::loadHeaderFooterItems() {
    deleteHeaderFooterItems();
    for (int side = 0; side < 2; ++side) {
        KBL::Element* container = side == 0 ? owner->headerElement() : owner->footerElement();
        auto& items = side == 0 ? header_items : footer_items;
        for (int type = 0; type < 3; ++type) {
            for (KBL::Element* n = owner->findParaByType(container, kPageTypes[type], nullptr); n;
                 n = type == HFItem::Uniq ? owner->findParaByType(container, kPageTypes[type], n) : nullptr) {
                KBL::Element* el = layerElement(n);
                if (!el)
                    continue;
                std::unique_ptr<HFItem> item(new HFItem);
                item->page_type = type;
                item->layer_element = el;
                owner->readHFAttributes(el, &item->show, &item->pagenum_kind, &item->source);
                if (type == HFItem::Uniq) {
                    item->offset = owner->readOffsetAttr(el);
                    item->repetition = owner->readRepetitionAttr(el);
                    item->start_page = owner->readStartPageAttr(el, &item->has_start_page);
                }
                items.push_back(std::move(item));
            }
        }
    }
}

const HFItem* Formatter::hfItemForPage(int side, int pageNum) const {
    const auto& items = side == 0 ? header_items : footer_items;
    const HFItem* global = nullptr;
    const HFItem* even = nullptr;
    for (const auto& item : items) {
        if (item->page_type == HFItem::Global)
            global = item.get();
        else if (item->page_type == HFItem::Even && pageNum % 2 == 0)
            even = item.get();
        else if (item->page_type == HFItem::Uniq && item->offset + 1 <= pageNum &&
                 pageNum <= item->offset + item->repetition)
            return item.get();
    }
    return even ? even : global;
}

const HFItem* Formatter::findHFItemByPara(int side, const KBL::Node* para) const {
    for (const auto& item : side == 0 ? header_items : footer_items)
        if (item->layer_element->getParentNode() == para)
            return item.get();
    return nullptr;
}

const HFItem* Formatter::findHFItemByType(int side, int pageType) const {
    for (const auto& item : side == 0 ? header_items : footer_items)
        if (item->page_type == pageType)
            return item.get();
    return nullptr;
}

void Formatter::loadFoldSettings() {
    KBL::TString<char>* patterns[3] = {nullptr, nullptr, nullptr};
    fold_page = 0;
    owner->getFold(layer(), fold_line, patterns, &fold_page);
    for (int i = 0; i < 3; ++i) {
        fold_text_columns[i] = -1;
        fold_pattern[i].reset(patterns[i]);
        if (!fold_pattern[i] && fold_line[i] != 0)
            fold_pattern[i].reset(makeRuleString());
    }
    fold_count = 0;
    while (fold_count < 3 && isInsidePage(fold_line[fold_count]))
        ++fold_count;
}

int Formatter::bodyLinesOfPage(const Page* pg) const {
    int n = page_line_num;
    for (int side = 0; side < 2; ++side)
        if (pg->hf_line[side])
            --n;
    if (pg->foldApplies())
        n -= fold_count;
    return n;
}

void Formatter::pageNumberText(int kind, int number, std::string& out) const {
    out.clear();
    if (number <= 0)
        return;
    switch (kind) {
    case 1: case 2: case 3: case 4: case 8:
        break;
    case 5: case 6:
        // "moku" (the volume's own counting) in front of the number.
        out = "\x82\xe0\x82\xad";
        break;
    default:
        return;
    }
    // Every page asks for its number: written without the printf machinery.
    char digits[16];
    int n = 0;
    for (unsigned v = static_cast<unsigned>(number); v; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    while (n > 0)
        out += digits[--n];
}

void Formatter::releasePageNodes(const Page* pg) {
    std::vector<KBL::Node*>& shown = const_cast<Page*>(pg)->generated_nodes[layer()];
    if (shown.empty())
        return;
    // Every pagination drops and makes the heads' nodes of thousands of
    // pages: the nodes are kept for the next ones, as long as they belong
    // to the document the model holds.
    if (spare_nodes_dom != owner->dom())
        deleteSpareNodes();
    spare_nodes_dom = owner->dom();
    for (KBL::Node* n : shown) {
        // Positions kept in a node have to learn that it is gone.
        if (n->bufferPointers.isEmpty() && !n->extension && !n->getParentNode())
            spare_nodes.push_back(n);
        else
            delete n;
    }
    shown.clear();
}

void Formatter::releaseAllPageNodes(const Page* pg) {
    releasePageNodes(pg);
    // The companion heads of a braille page show nodes of the other
    // layers, which their formatters take back for their next heads.
    if (layer() == 2)
        for (int l = 0; l < 2; ++l)
            if (Formatter* other = companionFormatters()[l])
                other->releasePageNodes(pg);
}

void Formatter::deleteSpareNodes() {
    for (KBL::Node* n : spare_nodes)
        delete n;
    spare_nodes.clear();
}

KBL::Node* Formatter::newGeneratedNode(const Page* pg, const std::string& text) {
    KBL::Node* n = nullptr;
    if (!spare_nodes.empty() && spare_nodes_dom == owner->dom()) {
        n = spare_nodes.back();
        spare_nodes.pop_back();
        // A run takes thousands in a row, each far from the caches: the
        // next one is asked for now, to be at hand for the next head.
        if (!spare_nodes.empty())
            prefetchBytes(spare_nodes.back(), sizeof(KBL::Node), true);
        n->setNodeValue(text.data(), static_cast<unsigned>(text.size()));
    } else {
        KBL::String s(text.data(), static_cast<unsigned>(text.size()));
        n = owner->dom()->createTextNode(&s);
    }
    std::vector<KBL::Node*>& shown = const_cast<Page*>(pg)->generated_nodes[layer()];
    if (shown.empty())
        shown.reserve(4); // two heads with their numbers, or folds
    shown.push_back(n);
    return n;
}

const Formatter::HeadShape& Formatter::headShape(const HFItem* item, int numberLength) {
    // A pass lays out thousands of pages with the same few items: their
    // lines differ only in the page number, and only its length changes
    // the rest of the line.
    if (shaping)
        for (const HeadShape& h : head_shapes)
            if (h.item == item && h.number_length == numberLength)
                return h;
    if (!shaping)
        head_shapes.clear();
    head_shapes.emplace_back();
    HeadShape& h = head_shapes.back();
    h.item = item;
    h.number_length = numberLength;
    KBL::Element* el = item->layer_element;
    KBL::Element* para = static_cast<KBL::Element*>(el->getParentNode());
    const LayoutAttrs::Names names(owner);
    layoutValuesOf(LayoutAttrs(names, para), h.v);
    const ParaLayout& v = h.v;
    int width = page_column_num - v.lbind - v.pind;
    if (page_column_num <= v.lbind + v.pind + 6)
        width = 6;
    int column = v.pind;
    const int kind = item->pagenum_kind;
    if (kind != 0) {
        width -= numberLength + 1;
        if (width < 0)
            width = 0;
    }
    h.left = kind == 2 || kind == 4 || kind == 6;
    TextNodeIterator it(el);
    h.first_text = it.first();
    if (!h.first_text && !h.left)
        return h;
    h.shows = true;
    if (h.left)
        column += numberLength + 1;
    notSourceFlags(owner, para, layer(), names.atom[LayoutAttrs::Src], h.not_source);
    for (KBL::Node* n = h.first_text; n; it.next(), n = it.current()) {
        if (n != h.first_text && width <= 0)
            break;
        const KBL::TString<char>& t = n->getNodeValue();
        const int len = static_cast<int>(t.length());
        const int fit = breakLength(width, column, v.tab, t.data(), len);
        if (fit > 0 || len == 0)
            h.parts.push_back(std::make_pair(n, fit));
        column += fit;
        width -= fit;
        if (fit < len)
            break;
    }
    h.width_left = width;
    return h;
}

Line* Formatter::makeHeaderFooterLine(const HFItem* item, int displayNum, const Page* nodeOwner) {
    return makeHeadLine(item, displayNum, nodeOwner, *this);
}

Line* Formatter::makeHeadLine(const HFItem* item, int displayNum, const Page* nodeOwner, Formatter& lender) {
    const int kind = item->pagenum_kind;
    std::string& number = head_number;
    number.clear();
    if (kind != 0)
        pageNumberText(kind, displayNum, number);
    const HeadShape& h = headShape(item, static_cast<int>(number.size()));
    if (!h.shows)
        return nullptr;
    const ParaLayout& v = h.v;
    KBL::Element* el = item->layer_element;
    KBL::Node* numNode = nullptr;
    if (h.left) {
        number += ' ';
        if (kind != 0)
            numNode = newGeneratedNode(nodeOwner, number);
    }
    KBL::NDLinkList<LineUnit>& units = lender.spare_units;
    Line* line = lineFrom(lender.spare_head_lines, units, h.left ? numNode : h.first_text, 0, el,
                          static_cast<KBL::Element*>(el->getParentNode()), nullptr,
                          static_cast<unsigned>(v.lang) & 0xF, item->source, false, false, true, v.pind, v.lhind,
                          v.lbind, v.tab, h.not_source, ParaStyle::None);
    KBL::Node* endNode = nullptr;
    unsigned endOffset = 0;
    if (h.left) {
        line->addUnit(unitFrom(units, line, numNode, 0, 0, static_cast<int>(number.size())));
        endNode = numNode;
        endOffset = static_cast<unsigned>(number.size());
    }
    for (const auto& part : h.parts) {
        line->addUnit(unitFrom(units, line, part.first, 0, 0, part.second));
        endNode = part.first;
        endOffset = static_cast<unsigned>(part.second);
    }
    if (kind != 0 && !h.left) {
        std::string& padded = head_padded;
        padded.assign(static_cast<size_t>(h.width_left + 1), ' ');
        padded += number;
        numNode = newGeneratedNode(nodeOwner, padded);
        line->addUnit(unitFrom(units, line, numNode, 0, 0, static_cast<int>(padded.size())));
        endNode = numNode;
        endOffset = static_cast<unsigned>(padded.size());
    }
    line->special_node = numNode;
    line->setEndBp(endNode ? endNode : h.first_text, endOffset);
    return line;
}

void Formatter::beginShaping() {
    head_shapes.clear();
    shaping = true;
    if (layer() == 2)
        for (int l = 0; l < 2; ++l)
            if (Formatter* other = companionFormatters()[l]) {
                other->head_shapes.clear();
                other->shaping = true;
            }
}

void Formatter::endShaping() {
    head_shapes.clear();
    shaping = false;
    if (layer() == 2)
        for (int l = 0; l < 2; ++l)
            if (Formatter* other = companionFormatters()[l]) {
                other->head_shapes.clear();
                other->shaping = false;
            }
}

Formatter* const* Formatter::companionFormatters() {
    if (!companions_known) {
        // The model's formatters stay for its life: found once.
        for (int l = 0; l < 2; ++l)
            companions[l] = dynamic_cast<Formatter*>(owner->formatter(l));
        companions_known = true;
    }
    return companions;
}

void Formatter::makeCompanionHeads(Page* pg) {
    // The braille page carries the same running heads of the ink layers
    // for printing beside the braille.
    Formatter* const* others = companionFormatters();
    for (int l = 0; l < 2; ++l) {
        Formatter* other = others[l];
        if (!other)
            continue;
        other->releasePageNodes(pg);
        for (int side = 0; side < 2; ++side) {
            const HFItem* own = pg->hf_item[side];
            if (!own || !own->show)
                continue;
            const HFItem* item = other->findHFItemByPara(side, own->layer_element->getParentNode());
            if (!item || !item->show)
                continue;
            Line* line = other->makeHeadLine(item, pg->display_page_num, pg, *this);
            if (!line)
                continue;
            if (side == 0)
                line->setHeaderFlag();
            else
                line->setFooterFlag();
            line->page = pg;
            (l == 0 ? pg->text_hf_line : pg->kana_hf_line)[side] = line;
        }
    }
}

void Formatter::preparePage(Page* pg) {
    // Display number.
    const HFItem* head = hfItemForPage(0, pg->page_num);
    Page* prev = pages.previousOf(pg);
    if (head && head->page_type == HFItem::Uniq && head->has_start_page && head->offset + 1 == pg->page_num &&
        head->repetition != 0)
        pg->display_page_num = head->start_page;
    else
        pg->display_page_num = prev ? prev->display_page_num + 1 : start_page_num;

    // Running heads: both the old lines and the nodes they showed go.
    pg->clearHF(0);
    pg->clearHF(1);
    pg->clearFoldLines();
    releasePageNodes(pg);
    for (int side = 0; side < 2; ++side) {
        const HFItem* item = hfItemForPage(side, pg->page_num);
        pg->hf_item[side] = item;
        if (!item || !item->show)
            continue;
        Line* line = makeHeaderFooterLine(item, pg->display_page_num, pg);
        if (!line)
            continue;
        const int kind = item->pagenum_kind;
        if (side == 0)
            line->setHeaderFlag();
        else
            line->setFooterFlag();
        if (item->page_type == HFItem::Even)
            line->setEvenPageFlag();
        else if (item->page_type == HFItem::Uniq)
            line->setUniqPageFlag();
        line->page = pg;
        pg->hf_line[side] = line;
        pg->hf_pagenum_kind[side] = kind;
    }
    if (layer() == 2)
        makeCompanionHeads(pg);
    makeFoldLines(pg);
}

void Formatter::makeFoldLines(Page* pg) {
    if (!pg->foldApplies())
        return;
    for (int i = 0; i < 3; ++i) {
        if (fold_line[i] == 0 || !fold_pattern[i])
            continue;
        // Every page shows the same fold texts: made once per pattern and
        // width.
        std::string& text = fold_text[i];
        if (fold_text_columns[i] != page_column_num) {
            text.clear();
            const unsigned plen = fold_pattern[i]->length();
            // An empty pattern gives an empty fold line instead of a loop
            // without end.
            if (plen > 0)
                for (unsigned used = 0; used + plen <= static_cast<unsigned>(page_column_num); used += plen)
                    text.append(fold_pattern[i]->data(), plen);
            fold_text_columns[i] = page_column_num;
        }
        KBL::Node* node = newGeneratedNode(pg, text);
        static const bool kNoneNotSource[3] = {false, false, false};
        Line* line = lineFrom(spare_head_lines, spare_units, node, 0, nullptr, nullptr, node,
                              static_cast<unsigned>(default_lang) & 0xF, false, false, false, true, 0, 0, 0,
                              default_tab, kNoneNotSource, ParaStyle::None);
        line->addUnit(unitFrom(spare_units, line, node, 0, 0, static_cast<int>(text.size())));
        line->setEndBp(node, static_cast<unsigned>(text.size()));
        line->setFoldFlag();
        line->page = pg;
        pg->fold_lines[i] = line;
    }
}

// ---- pagination

Page* Formatter::newPage(int number) {
    Page* pg = spare_pages.removeFirst();
    if (pg)
        pg->reset(this, number);
    else
        pg = new Page(this, number);
    pages.append(pg);
    total_page_num = number;
    preparePage(pg);
    return pg;
}

bool Formatter::breaksBefore(const Line* prev, int count, int bodyLines) const {
    if (count > bodyLines)
        return true;
    return prev && (prev->default_attr & Line::kLastLine) && (prev->default_attr & Line::kNextNewPage);
}

void Formatter::beginPages(PageFill& fill) {
    beginShaping();
    loadFoldSettings();
    loadHeaderFooterItems();
    fill = PageFill();
    fill.page = newPage(1);
}

void Formatter::placeLine(PageFill& fill, Line* l) {
    ++fill.count;
    Page* done = nullptr;
    if (fill.prev && breaksBefore(fill.prev, fill.count, bodyLinesOfPage(fill.page))) {
        done = fill.page;
        fill.page = newPage(total_page_num + 1);
        fill.count = 1;
    }
    l->page = fill.page;
    fill.page->appendLine(l);
    fill.prev = l;
    // A page is complete once a line stands on the next one.
    if (done)
        linkPage(done, fill.chain);
}

void Formatter::finishPages(PageFill& fill) {
    linkPage(fill.page, fill.chain);
    endShaping();
}

void Formatter::paginate() {
    PageFill fill;
    beginPages(fill);
    for (Line* l = lines.first(); l; l = lines.nextOf(l))
        placeLine(fill, l);
    finishPages(fill);
}

void Formatter::repaginate(Page* from, const Line* mustReach) {
    if (!from) {
        paginate();
        return;
    }
    beginShaping();
    Page* prevPage = pages.previousOf(from);
    Line* l = prevPage ? lines.nextOf(prevPage->end_line) : lines.first();
    Page* pg = from;
    Line* oldBeg = pg->beg_line;
    Line* oldEnd = pg->end_line;
    pg->beg_line = pg->end_line = nullptr;
    preparePage(pg);
    int count = 0;
    Line* prev = nullptr;
    bool stopped = false;
    // Pages before the last new line hold lines that no page knows yet.
    bool reached = mustReach == nullptr;
    for (; l; l = lines.nextOf(l)) {
        ++count;
        if (prev && breaksBefore(prev, count, bodyLinesOfPage(pg))) {
            if (reached && pg->beg_line == oldBeg && pg->end_line == oldEnd && oldEnd == prev) {
                stopped = true;
                break;
            }
            Page* nxt = pages.nextOf(pg);
            if (nxt) {
                oldBeg = nxt->beg_line;
                oldEnd = nxt->end_line;
                nxt->beg_line = nxt->end_line = nullptr;
                pg = nxt;
                preparePage(pg);
            } else {
                oldBeg = oldEnd = nullptr;
                pg = newPage(total_page_num + 1);
            }
            count = 1;
        }
        l->page = pg;
        pg->appendLine(l);
        prev = l;
        if (l == mustReach)
            reached = true;
    }
    if (!stopped) {
        while (Page* extra = pages.nextOf(pg)) {
            pages.remove(extra);
            releaseAllPageNodes(extra);
            delete extra;
            --total_page_num;
        }
    }
    linkPhysicalLines(prevPage ? prevPage : pages.first(), stopped ? pg : nullptr);
    endShaping();
}

void Formatter::pageSlots(const Page* pg, std::vector<Line*>& slots) const {
    // One pass over the page, placing its lines as the page's own slot
    // lookup does: the header in the first slot, the footer in the last,
    // each fold line in its slot (a later one in the same slot wins), body
    // lines into the slots left empty from the top.
    const int count = page_line_num > 0 ? page_line_num : 0;
    slots.assign(static_cast<size_t>(count), nullptr);
    if (count == 0)
        return;
    slots[0] = pg->hf_line[0];
    if (pg->hf_line[1])
        slots[static_cast<size_t>(count - 1)] = pg->hf_line[1];
    if (pg->foldApplies())
        for (int i = 0; i < 3; ++i) {
            const int v = foldLineNumber(i);
            if (v < 1 || v >= count - 1)
                break;
            slots[static_cast<size_t>(v)] = pg->fold_lines[i];
        }
    size_t s = 0;
    for (Line* body = pg->beg_line; body; body = body->nextInPage()) {
        while (s < slots.size() && slots[s])
            ++s;
        if (s >= slots.size())
            break;
        slots[s++] = body;
    }
}

void Formatter::linkPage(Page* pg, Line*& chain) {
    pg->physical_beg_line = pg->physical_end_line = nullptr;
    pageSlots(pg, slot_lines);
    for (Line* l : slot_lines) {
        if (!l)
            continue;
        l->prev_physical_line = chain;
        if (chain)
            chain->next_physical_line = l;
        l->next_physical_line = nullptr;
        chain = l;
        if (!pg->physical_beg_line)
            pg->physical_beg_line = l;
        pg->physical_end_line = l;
    }
}

void Formatter::linkPhysicalLines(Page* from, Page* until) {
    if (!from)
        return;
    Page* before = pages.previousOf(from);
    Line* chain = before ? before->physical_end_line : nullptr;
    Page* pg = from;
    for (; pg; pg = pages.nextOf(pg)) {
        linkPage(pg, chain);
        if (pg == until)
            break;
    }
    // The pages behind an early stop keep their chain; it only has to be
    // joined again.
    Page* rest = pg ? pages.nextOf(pg) : nullptr;
    if (rest && rest->physical_beg_line) {
        rest->physical_beg_line->prev_physical_line = chain;
        if (chain)
            chain->next_physical_line = rest->physical_beg_line;
    }
}

void Formatter::recordHeadingPages(const std::vector<Line*>& headings) {
    heading_pages.clear();
    for (Line* l : headings) {
        if (!(l->default_attr & Line::kFirstLine) || l->pst > ParaStyle::H4 || !l->page)
            continue;
        heading_pages[l->para] = std::make_pair(l->page->display_page_num, l->page->hf_pagenum_kind[0]);
    }
}

// ---- queries

int Formatter::lineIndex(const Line* l) const {
    int i = 0;
    for (Line* x = lines.first(); x; x = lines.nextOf(x), ++i)
        if (x == l)
            return i;
    return -1;
}

int Formatter::pagePosition(const Page* pg) const {
    int n = 1;
    for (Page* x = pages.first(); x; x = pages.nextOf(x), ++n)
        if (x == pg)
            return n;
    return 0;
}

Page* Formatter::pageByDisplayNumber(int number) const {
    for (Page* x = pages.first(); x; x = pages.nextOf(x))
        if (x->display_page_num == number)
            return x;
    return nullptr;
}

void Formatter::pageNumberRange(int* smallest, int* largest) const {
    *smallest = *largest = 0;
    for (Page* x = pages.first(); x; x = pages.nextOf(x)) {
        if (x == pages.first() || x->display_page_num < *smallest)
            *smallest = x->display_page_num;
        if (x == pages.first() || x->display_page_num > *largest)
            *largest = x->display_page_num;
    }
}

int Formatter::lineNumberInDocument(const Line* l) const {
    if (!l || !l->page)
        return 0;
    return l->page->lineNumberOf(l) + (l->page->page_num - 1) * page_line_num;
}

int Formatter::lineIndexInPage(const Line* l) const {
    if (!l || !l->page || !l->page->physical_beg_line)
        return -1;
    int i = 0;
    for (const Line* x = l->page->physical_beg_line; x; x = x->next_physical_line, ++i) {
        if (x == l)
            return i;
        if (x == l->page->physical_end_line)
            break;
    }
    return -1;
}

int Formatter::physicalLineIndexOf(const Line* l) const {
    int i = 0;
    Page* pg = pages.first();
    for (const Line* x = pg ? pg->physical_beg_line : nullptr; x; x = x->next_physical_line, ++i)
        if (x == l)
            return i;
    return -1;
}

int Formatter::cursorParagraphCode() const {
    switch (sel_beg.ptype) {
    case PT_NONE:
        return -1;
    case PT_FOLD:
        return -2;
    case PT_NORMAL:
        return paragraphIndexOfLine(sel_beg.line());
    }
    const Line* l = sel_beg.line();
    if (!l)
        return 0;
    const int base = sel_beg.ptype == PT_HEADER ? -3 : -6;
    if (l->default_attr & Line::kEvenPage)
        return base - 1;
    if (l->default_attr & Line::kUniqPage)
        return base - 2;
    return base;
}

int Formatter::paragraphIndexOfLine(const Line* l) const {
    int changes = 0;
    Line* prev = nullptr;
    for (Line* x = lines.first(); x; x = lines.nextOf(x)) {
        if (prev && prev->x_element != x->x_element)
            ++changes;
        if (x == l)
            return changes;
        prev = x;
    }
    return -1;
}

int Formatter::countPhysicalLines() const {
    int n = 0;
    Page* pg = pages.first();
    for (Line* l = pg ? pg->physical_beg_line : nullptr; l; l = l->next_physical_line)
        ++n;
    return n;
}

Line* Formatter::physicalLineAt(int index) const {
    Page* pg = pages.first();
    int i = 0;
    for (Line* l = pg ? pg->physical_beg_line : nullptr; l; l = l->next_physical_line, ++i)
        if (i == index)
            return l;
    return nullptr;
}

bool Formatter::mapToEp(const Mp& mp, Ep& out, bool selection) const {
    if (mp.ptype == PT_HEADER || mp.ptype == PT_FOOTER || mp.ptype == PT_FOLD)
        return mapPageLineToEp(mp, out);
    out.clear();
    if (mp.ptype != PT_NORMAL || !mp.bp || !mp.para)
        return false;
    Line* found = nullptr;
    bool seen = false;
    Line* start = firstLineOf(layerElement(mp.para));
    for (Line* l = start ? start : lines.first(); l; l = lines.nextOf(l)) {
        if (l->para != mp.para) {
            if (seen)
                break;
            continue;
        }
        seen = true;
        for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
            if (u->bp.node != mp.bp->node)
                continue;
            const unsigned s = u->bp.offset;
            const unsigned e = s + static_cast<unsigned>(u->len);
            const unsigned o = mp.bp->offset;
            const bool last = l->units.nextOf(u) == nullptr;
            if (s <= o && (o < e || (o == e && (selection || last)))) {
                found = l;
                break;
            }
        }
    }
    if (!found)
        return false;
    LineUnit* unit = nullptr;
    int column = 0;
    const int fromTop = found->unitAtOffset(*mp.bp, &unit, &column);
    Page* pg = nullptr;
    const int lineNum = found->numberInPage(&pg);
    Bp pos(mp.bp->node, mp.bp->offset, unit);
    out.set(PT_NORMAL, pos, mp.para, pg ? pg->page_num : 0, lineNum, fromTop, column);
    return true;
}

void Formatter::positionAtColumn(Page* pg, Line* l, int column, Mp& out) const {
    out.clear();
    if (!l)
        return;
    const int start = l->headIndent();
    KBL::BufferPointer pos(l->start_bp.node, l->start_bp.offset);
    if (column > start) {
        int col = start;
        bool found = false;
        for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
            const int end = u->endColumn(col);
            LineUnit* nu = l->units.nextOf(u);
            if ((col <= column && column < end) ||
                (column == end && nu && nu->bp.node->getNodeValue().length() == 0)) {
                int off = u->offsetAtColumn(col, column);
                off = alignToChar(u->text(), off);
                pos = KBL::BufferPointer(u->bp.node, u->bp.offset + static_cast<unsigned>(off));
                found = true;
                break;
            }
            col = end;
        }
        if (!found && l->end_bp)
            pos = KBL::BufferPointer(l->end_bp->node, l->end_bp->offset);
    } else {
        for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
            const bool lastEmpty = !l->units.nextOf(u) && (l->default_attr & Line::kLastLine);
            if (u->len > 0 || lastEmpty) {
                pos = KBL::BufferPointer(u->bp.node, u->bp.offset);
                break;
            }
        }
    }
    out.set(l->ptype(), &pos, l->para, pg ? pg->page_num : 0, pg ? pg->lineNumberOf(l) : 0);
}

void Formatter::positionAtLineColumn(int lineIdx, int column, Mp& out) const {
    Line* l = line(lineIdx);
    if (!l) {
        Page* lastPage = pages.last();
        l = lastPage ? lastPage->end_line : nullptr;
    }
    positionAtColumn(l ? l->page : nullptr, l, column, out);
}

void Formatter::positionAtLineOffset(Page* pg, Line* l, int offset, Mp& out) const {
    out.clear();
    if (!l)
        return;
    int at = 0;
    for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
        LineUnit* nu = l->units.nextOf(u);
        const bool holds = offset < at + u->len ||
                           (offset == at + u->len && nu && nu->bp.node->getNodeValue().length() == 0);
        if (holds) {
            const int off = alignToChar(u->text(), offset - at);
            KBL::BufferPointer pos(u->bp.node, u->bp.offset + static_cast<unsigned>(off));
            out.set(l->ptype(), &pos, l->para, pg ? pg->page_num : 0, pg ? pg->lineNumberOf(l) : 0);
            return;
        }
        at += u->len;
    }
    if (l->end_bp) {
        KBL::BufferPointer pos(l->end_bp->node, l->end_bp->offset);
        out.set(l->ptype(), &pos, l->para, pg ? pg->page_num : 0, pg ? pg->lineNumberOf(l) : 0);
    }
}

void Formatter::nearestBodyPosition(const Mp& mp, Mp& out) const {
    out.clear();
    if (mp.ptype == PT_NORMAL) {
        out.assign(mp);
        return;
    }
    Page* pg = mp.page_num >= 1 ? page(mp.page_num - 1) : nullptr;
    if (!pg || !pg->beg_line)
        return;
    Line* target = nullptr;
    if (mp.ptype == PT_HEADER) {
        target = pg->beg_line;
    } else if (mp.ptype == PT_FOOTER) {
        target = pg->end_line;
    } else if (mp.ptype == PT_FOLD) {
        int best = 1 << 30;
        for (Line* l = pg->beg_line; l; l = lines.nextOf(l)) {
            const int d = pg->lineNumberOf(l) - mp.page_line_num;
            const int dist = d < 0 ? -d : d;
            if (dist < best) {
                best = dist;
                target = l;
            }
            if (l == pg->end_line)
                break;
        }
    }
    if (!target)
        return;
    KBL::BufferPointer pos(target->start_bp.node, target->start_bp.offset);
    out.set(PT_NORMAL, &pos, target->para, 0, 0);
}

namespace {

bool endsParagraph(const Line* l) { return (l->default_attr & Line::kLastLine) != 0; }

// The first unit of the line holding text; the empty last unit of a line
// that ends its paragraph counts too, so that an empty paragraph is reached.
LineUnit* firstUnitWithText(const Line* l) {
    for (LineUnit* u = l->firstUnit(); u; u = u->nextLink())
        if (u->len > 0 || (!u->nextLink() && endsParagraph(l)))
            return u;
    return nullptr;
}

int charLength(const LineUnit* u, int at) {
    const unsigned char c = static_cast<unsigned char>(u->text()[at]);
    return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
}

} // namespace

bool Formatter::stepResult(const Ep& from, LineUnit* unit, int offsetInUnit, Mp& out) const {
    KBL::BufferPointer pos(unit->bp.node, unit->bp.offset + static_cast<unsigned>(offsetInUnit));
    if (from.ptype == PT_NORMAL)
        out.set(PT_NORMAL, &pos, unit->line->para, 0, 0);
    else
        out.set(from.ptype, &pos, from.para, from.page_num, from.page_line_num);
    return true;
}

Line* Formatter::neighbourLine(const Line* l, bool next) const {
    // Running heads and fold lines stand alone: a step never leaves them.
    if (l->kind() != Line::kBody)
        return nullptr;
    return next ? lines.nextOf(const_cast<Line*>(l)) : lines.previousOf(const_cast<Line*>(l));
}

bool Formatter::step(const Ep& from, bool forward, bool plain, Mp& out) const {
    out.assign(from);
    const Bp* bp = from.textPosition();
    LineUnit* u = bp ? bp->lu : nullptr;
    if (from.ptype == PT_NONE || !u || !u->line)
        return false;
    Line* l = u->line;
    const int o = static_cast<int>(bp->offset) - static_cast<int>(u->bp.offset);
    const int e = u->len;
    if (forward) {
        if (o < e) {
            const int next = o + charLength(u, o);
            if (next > e)
                return false;
            LineUnit* nu = u->nextLink();
            if (plain && o + 1 == e && nu && !nu->isDetachedNode())
                return stepResult(from, nu, 0, out);
            if (next < e)
                return stepResult(from, u, next, out);
            if (!nu && endsParagraph(l))
                return stepResult(from, u, e, out);
            for (; nu; nu = nu->nextLink())
                if (nu->len > 0 || (!nu->nextLink() && endsParagraph(l)))
                    return stepResult(from, nu, 0, out);
        } else {
            for (LineUnit* nu = u->nextLink(); nu; nu = nu->nextLink()) {
                if (nu->len == 0)
                    continue;
                const int c = charLength(nu, 0);
                if (c >= nu->len && nu->nextLink() && nu->nextLink()->len > 0)
                    return stepResult(from, nu->nextLink(), 0, out);
                return stepResult(from, nu, c < nu->len ? c : nu->len, out);
            }
        }
        Line* nl = neighbourLine(l, true);
        LineUnit* target = nl ? firstUnitWithText(nl) : nullptr;
        return target ? stepResult(from, target, 0, out) : false;
    }
    if (o > 0) {
        LineUnit* pu = u->previousLink();
        if (plain && o == 1 && pu && !pu->isDetachedNode())
            return stepResult(from, pu, pu->len, out);
        return stepResult(from, u, alignToChar(u->text(), o - 1), out);
    }
    for (LineUnit* pu = u->previousLink(); pu; pu = pu->previousLink())
        if (pu->len > 0)
            return stepResult(from, pu, alignToChar(pu->text(), pu->len - 1), out);
    Line* pl = neighbourLine(l, false);
    if (!pl || !pl->lastUnit())
        return false;
    if (endsParagraph(pl))
        return stepResult(from, pl->lastUnit(), pl->lastUnit()->len, out);
    for (LineUnit* pu = pl->lastUnit(); pu; pu = pu->previousLink())
        if (pu->len > 0)
            return stepResult(from, pu, alignToChar(pu->text(), pu->len - 1), out);
    return false;
}

bool Formatter::moveForward(Mp& out) const { return step(sel_beg, true, true, out); }

bool Formatter::moveBackward(Mp& out) const { return step(sel_beg, false, true, out); }

bool Formatter::extendForward(Mp& out) const {
    const Ep& from = sel_end.ptype != PT_NONE ? sel_end : sel_beg;
    if (!step(from, true, false, out) || out.ptype != from.ptype) {
        out.clear();
        return false;
    }
    return true;
}

bool Formatter::extendBackward(Mp& out) const {
    const Ep& from = sel_end.ptype != PT_NONE ? sel_end : sel_beg;
    if (!step(from, false, false, out) || out.ptype != from.ptype) {
        out.clear();
        return false;
    }
    return true;
}

void Formatter::updateSelection() {
    repairSelection();
    Mp beg, end;
    owner->getSelection(layer(), &beg, &end);
    if (beg.ptype == PT_NONE) {
        sel_beg.clear();
        sel_end.clear();
        return;
    }
    selectionToEp(beg, sel_beg);
    if (end.ptype != PT_NONE) {
        selectionToEp(end, sel_end);
        Line* a = sel_beg.line();
        Line* b = sel_end.line();
        const Bp* pa = sel_beg.textPosition();
        const Bp* pb = sel_end.textPosition();
        if (!a || !b || !pa || !pb)
            return;
        if (Mp::compare(sel_end, sel_beg) < 0) {
            std::swap(a, b);
            std::swap(pa, pb);
        }
        if (a == b) {
            a->markSelectedBetween(*pa, *pb);
        } else {
            a->markSelectedFrom(*pa);
            for (Line* l = lines.nextOf(a); l && l != b; l = lines.nextOf(l))
                l->markAllSelected();
            b->markSelectedUntil(*pb);
        }
    } else {
        sel_end.clear();
        if (Line* l = sel_beg.line())
            l->setCaretFlag(true);
    }
}

void Formatter::clearSelectionMarks() {
    if (sel_beg.ptype == PT_NONE)
        return;
    Line* a = sel_beg.line();
    Line* b = sel_end.ptype == PT_NONE ? a : sel_end.line();
    if (!a)
        return;
    if (sel_end.ptype != PT_NONE && sel_end.ptype != sel_beg.ptype) {
        a->clearDisplayUnits();
        a->setCaretFlag(false);
        return;
    }
    if (b && Mp::compare(sel_end, sel_beg) < 0 && sel_end.ptype != PT_NONE)
        std::swap(a, b);
    for (Line* l = a; l; l = lines.nextOf(l)) {
        l->clearDisplayUnits();
        l->setCaretFlag(false);
        if (l == b || !b)
            break;
    }
}

// ---- check and dump

namespace {

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// Object addresses in full on every pointer size.
std::string addr(const void* p) { return fmt("0x%0*llx", static_cast<int>(2 * sizeof(void*)),
                                             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p))); }

} // namespace

namespace {

// The check's findings, Shift_JIS; addresses are passed as whole hexadecimal texts.
const char kLineCount[] = "FORMATTER ERROR: \x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x8ds\x83\x8a\x83X\x83g\x82\xcc\x90\x94\x82\xc6\x81" "A\x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x8ds\x90\x94\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";
const char kPageCount[] = "FORMATTER ERROR: \x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x95\xc5\x83\x8a\x83X\x83g\x82\xcc\x90\x94\x82\xc6\x81" "A\x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x95\xc5\x90\x94\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";
const char kPagePrev[] = "FORMATTER ERROR: \x95\xc5\x82\xccprev\x83\x8a\x83\x93\x83N\x82\xaa\x98" "A\x91\xb1\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kPageNum[] = "FORMATTER ERROR: \x95\xc5\x94\xd4\x8d\x86\x82\xaa\x98" "A\x91\xb1\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s PREV:%d CURRENT:%d\n";
const char kLinePage[] = "FORMATTER ERROR: \x8ds\x82\xcc\x95\xc5\x8f\xee\x95\xf1\x82\xaa\x8d\x87\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s Line*:%s\n";
const char kLinePrev[] = "FORMATTER ERROR: \x8ds\x82\xccprev\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7\x81" "BPage*:%s Line*:%s\n";
const char kBegToEnd[] = "FORMATTER ERROR: beg_line\x82\xcc\x8c\xe3\x82\xeb\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaa" "end_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kEndToBeg[] = "FORMATTER ERROR: end_line\x82\xcc\x91O\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaa" "beg_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kPhysPage[] = "FORMATTER ERROR: \x95\xa8\x97\x9d\x8ds\x82\xcc\x95\xc5\x8f\xee\x95\xf1\x82\xaa\x8d\x87\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s Line*:%s\n";
const char kPhysPrev[] = "FORMATTER ERROR: \x95\xa8\x97\x9d\x8ds\x82\xccprev\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7\x81" "BPage*:%s Line*:%s\n";
const char kPhysBegToEnd[] = "FORMATTER ERROR: physical_beg_line\x82\xcc\x8c\xe3\x82\xeb\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaaphysical_end_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kPhysEndToBeg[] = "FORMATTER ERROR: physical_end_line\x82\xcc\x91O\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaaphysical_beg_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kSelNullPara[] = "SELECTION ERROR: mp%d(PT_NORMAL)\x82\xccpara\x82\xaa" "0\x81" "B\n";
const char kSelOtherPara[] = "SELECTION ERROR: mp%d(PT_NORLAML)\x82\xcc" "bp node\x82\xcc\x91\xae\x82\xb7\x82\xe9\x92i\x97\x8e\x82\xc6" "bp\x82\xccpara\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";
const char kSelDetached[] = "SELECTION ERROR: mp%d(PT_NORLAML)\x82\xccnode\x82\xcd\x94j\x8a\xfc\x82\xb3\x82\xea\x82\xbd\x83I\x83u\x83W\x83" "F\x83N\x83g\x82\xf0\x8ew\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B\n";
const char kSelOffset[] = "SELECTION ERROR: mp%d(PT_NORLAML)\x82\xcc" "bp offset\x82\xaanode\x82\xccvalue\x82\xcc\x92\xb7\x82\xb3\x82\xe6\x82\xe8\x91\xe5\x82\xab\x82\xa2\x81" "B\n";
const char kSelHFOffset[] = "SELECTION ERROR: mp%d(%s)\x82\xcc" "bp offset\x82\xaanode\x82\xccvalue\x82\xcc\x92\xb7\x82\xb3\x82\xe6\x82\xe8\x91\xe5\x82\xab\x82\xa2\x81" "B\n";
const char kSelFoldPara[] = "SELECTION ERROR: mp%d(%s)\x82\xccpara\x82\xaa" "0\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B\n";
const char kSelHFDetached[] = "SELECTION ERROR: mp%d(%s)\x82\xccnode\x82\xcd\x94j\x8a\xfc\x82\xb3\x82\xea\x82\xbd\x83I\x83u\x83W\x83" "F\x83N\x83g\x82\xf0\x8ew\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B\n";
const char kSelBadType[] = "SELECTION ERROR: mp%d \x95s\x90\xb3\x82\xc8\x8c^ Ptype:%s \x82\xaa\x83Z\x83" "b\x83g\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B\n";
const char kEpNoUnit[] = "SELECTION ERROR: ep%d(%s)\x82\xcc" "Bp->lu\x82\xaa" "0\x82\xc5\x82\xb7\x81" "B\n";
const char kEpNoLine[] = "SELECTION ERROR: ep%d(%s)\x82\xcc" "Bp->lu->line\x82\xaa" "0\x82\xc5\x82\xb7\x81" "B\n";
const char kEpOtherPara[] = "SELECTION ERROR: ep%d(%s)\x82\xcc" "Bp->lu->line->para\x82\xc6mp->para\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";

} // namespace

bool Formatter::check(std::string* report) const {
    std::string r;
    if (static_cast<int>(lines.size()) != total_line_num)
        r += kLineCount;
    if (static_cast<int>(pages.size()) != total_page_num)
        r += kPageCount;
    Page* prevPage = nullptr;
    Line* expectPrev = nullptr;
    Line* expectPhys = nullptr;
    for (Page* pg = pages.first(); pg; pg = pages.nextOf(pg)) {
        const std::string pa = addr(pg);
        if (pages.previousOf(pg) != prevPage)
            r += fmt(kPagePrev, pa.c_str());
        if (prevPage && pg->page_num != prevPage->page_num + 1)
            r += fmt(kPageNum, pa.c_str(), prevPage->page_num, pg->page_num);
        prevPage = pg;
        // A layer without lines has one page that shows none.
        if (lines.isEmpty() && !pg->beg_line && !pg->end_line && !pg->physical_beg_line)
            continue;
        bool reached = false;
        for (Line* l = pg->beg_line; l; l = lines.nextOf(l)) {
            if (l->page != pg)
                r += fmt(kLinePage, pa.c_str(), addr(l).c_str());
            if (lines.previousOf(l) != expectPrev)
                r += fmt(kLinePrev, pa.c_str(), addr(l).c_str());
            expectPrev = l;
            if (l == pg->end_line) {
                reached = true;
                break;
            }
        }
        if (!reached)
            r += fmt(kBegToEnd, pa.c_str());
        bool back = false;
        for (Line* l = pg->end_line; l; l = lines.previousOf(l))
            if (l == pg->beg_line) {
                back = true;
                break;
            }
        if (!back)
            r += fmt(kEndToBeg, pa.c_str());
        bool physReached = false;
        for (Line* l = pg->physical_beg_line; l; l = l->next_physical_line) {
            if (l->page != pg)
                r += fmt(kPhysPage, pa.c_str(), addr(l).c_str());
            if (l->prev_physical_line != expectPhys)
                r += fmt(kPhysPrev, pa.c_str(), addr(l).c_str());
            expectPhys = l;
            if (l == pg->physical_end_line) {
                physReached = true;
                break;
            }
        }
        if (!physReached)
            r += fmt(kPhysBegToEnd, pa.c_str());
        bool physBack = false;
        for (Line* l = pg->physical_end_line; l; l = l->prev_physical_line)
            if (l == pg->physical_beg_line) {
                physBack = true;
                break;
            }
        if (!physBack)
            r += fmt(kPhysEndToBeg, pa.c_str());
    }

    Mp positions[4];
    owner->getSelection(layer(), &positions[0], &positions[1]);
    positions[2].assign(sel_beg);
    positions[3].assign(sel_end);
    for (int i = 0; i < 4; ++i) {
        const Mp& mp = positions[i];
        const char* tn = Mp::ptypeName(mp.ptype);
        if (mp.ptype == PT_NONE)
            continue;
        KBL::Node* node = mp.bp ? mp.bp->node : nullptr;
        if (mp.ptype == PT_NORMAL) {
            if (!mp.para) {
                r += fmt(kSelNullPara, i);
            } else {
                KBL::Element* owning = nullptr;
                for (KBL::Element* p = owner->firstPara(); p && !owning; p = owner->nextPara(p)) {
                    ParaNodeExt* ext = ParaNodeExt::of(p);
                    if (node && ext && ext->layerTextNode(layer()) == node)
                        owning = p;
                    TextNodeIterator it(layerElement(p));
                    for (KBL::Node* n = it.first(); n && !owning; it.next(), n = it.current())
                        if (n == node)
                            owning = p;
                }
                if (!owning)
                    r += fmt(kSelDetached, i);
                else if (owning != mp.para)
                    r += fmt(kSelOtherPara, i);
                else if (mp.bp->offset > node->getNodeValue().length())
                    r += fmt(kSelOffset, i);
            }
        } else if (mp.ptype == PT_HEADER || mp.ptype == PT_FOOTER || mp.ptype == PT_FOLD) {
            bool found = false;
            for (Page* pg = pages.first(); pg && !found; pg = pages.nextOf(pg)) {
                std::vector<Line*> shown;
                if (mp.ptype == PT_FOLD)
                    shown.assign(pg->fold_lines, pg->fold_lines + 3);
                else
                    shown.push_back(pg->hf_line[mp.ptype == PT_HEADER ? 0 : 1]);
                for (Line* l : shown) {
                    if (!l)
                        continue;
                    bool hit = l->special_node == node;
                    for (LineUnit* u = l->firstUnit(); u && !hit; u = l->units.nextOf(u))
                        hit = u->bp.node == node;
                    found = found || hit;
                }
            }
            if (!found)
                r += fmt(kSelHFDetached, i, tn);
            else if (node && mp.bp->offset > node->getNodeValue().length())
                r += fmt(kSelHFOffset, i, tn);
            if (mp.ptype == PT_FOLD && mp.para)
                r += fmt(kSelFoldPara, i, tn);
        } else {
            r += fmt(kSelBadType, i, tn);
        }
        if (i >= 2) {
            const Ep& ep = i == 2 ? sel_beg : sel_end;
            const Bp* pos = ep.textPosition();
            if (!pos || !pos->lu)
                r += fmt(kEpNoUnit, i, tn);
            else if (!pos->lu->line)
                r += fmt(kEpNoLine, i, tn);
            else if (pos->lu->line->para != ep.para)
                r += fmt(kEpOtherPara, i, tn);
        }
    }
    if (report)
        *report = r;
    return r.empty();
}

namespace {

void dumpNode(const KBL::Node* n, bool first, std::string& out) {
    const KBL::TString<char>* name = n->getNodeName();
    const char* indent = first ? "  " : "    ";
    out += std::string(indent) + "node:" + addr(n) + " name:[" + (name ? str(*name) : std::string()) +
           "] value:[" + str(n->getNodeValue()) + "] value_length:" + std::to_string(n->getNodeValue().length()) +
           " parent:" + addr(n->getParentNode()) + "\n";
    if (KBL::NamedNodeMap* attrs = n->getAttributes())
        for (unsigned i = 0; i < attrs->getLength(); ++i) {
            const KBL::Node* a = attrs->item(i);
            const KBL::TString<char>* an = a->getNodeName();
            out += std::string(indent) + (an ? str(*an) : std::string()) + "=\"" + str(a->getNodeValue()) + "\"\n";
        }
}

void dumpTree(const KBL::Node* n, bool first, std::string& out) {
    dumpNode(n, first, out);
    for (const KBL::Node* c = n->getFirstChild(); c; c = c->getNextSibling())
        dumpTree(c, false, out);
}

void dumpMp(const char* prefix, const Mp& mp, std::string& out) {
    out += fmt("%sptype:%s\n", prefix, Mp::ptypeName(mp.ptype));
    out += std::string(prefix) + "para:" + addr(mp.para) + "\n";
    out += fmt("%spage_num:%d\n%spage_line_num:%d\n", prefix, mp.page_num, prefix, mp.page_line_num);
    out += std::string(prefix) + "bp:" + addr(mp.bp) + "\n";
    if (mp.bp) {
        out += std::string(prefix) + "bp->node:" + addr(mp.bp->node) + "\n";
        out += fmt("%sbp->offset:%u\n", prefix, mp.bp->offset);
    }
}

void dumpEp(const char* prefix, const Ep& ep, std::string& out) {
    dumpMp(prefix, ep, out);
    out += fmt("%soffset_from_line_top:%d\n%scolumn_pos:%d\n", prefix, ep.offset_from_line_top, prefix,
               ep.column_pos);
    if (const Bp* bp = ep.textPosition())
        out += std::string(prefix) + "bp->lu:" + addr(bp->lu) + "\n";
}

void dumpBp(const char* name, const Bp* bp, std::string& out) {
    out += std::string("  Bp* ") + name + ":" + addr(bp) + "\n";
    if (!bp)
        return;
    out += std::string("  ") + name + "->lu:" + addr(bp->lu) + "\n";
    out += std::string("  ") + name + "->node:" + addr(bp->node) + "\n";
    out += fmt("  %s->offset:%u\n", name, bp->offset);
}

} // namespace

void Formatter::dumpText(const char* title, std::string& out) const {
    const std::string eq(72, '='), dash(72, '-'), hash(72, '#');
    out = std::string(title) + "\n" + eq + "\n";
    for (KBL::Element* p = owner->firstPara(); p; p = owner->nextPara(p)) {
        out += dash + "\npara:" + addr(p) + "\n";
        if (KBL::Element* el = layerElement(p))
            dumpTree(el, true, out);
    }
    out += eq + "\n";
    out += fmt("Layer layer:%d\nccoord page_column_num:%d\nccoord page_line_num:%d\nint start_page_num:%d\n"
               "int total_line_num:%d\nint total_page_num:%d\n",
               layer(), page_column_num, page_line_num, start_page_num, total_line_num, total_page_num);
    out += eq + "\n";
    Mp beg, end;
    owner->getSelection(layer(), &beg, &end);
    out += "DocumentModel Selection\n";
    dumpMp("beg_mp->", beg, out);
    dumpMp("end_mp->", end, out);
    out += "Formatter Selection\n";
    dumpEp("sel_beg->", sel_beg, out);
    dumpEp("sel_end->", sel_end, out);
    out += eq + "\n";
    for (Page* pg = pages.first(); pg; pg = pages.nextOf(pg)) {
        out += hash + "\n" + fmt("* %03d Page:", pg->page_num) + addr(pg) + "\n";
        out += "Line* beg_line:" + addr(pg->beg_line) + "\nLine* end_line:" + addr(pg->end_line) + "\n";
        out += fmt("int page_num:%d\nint display_page_num:%d\n", pg->page_num, pg->display_page_num);
        out += "Line* physical_beg_line:" + addr(pg->physical_beg_line) + "\nLine* physical_end_line:" +
               addr(pg->physical_end_line) + "\n";
        out += "Line* hf_line[0]:" + addr(pg->hf_line[0]) + "\nLine* hf_line[1]:" + addr(pg->hf_line[1]) + "\n";
        int idx = 1;
        for (Line* l = pg->physical_beg_line; l; l = l->next_physical_line, ++idx) {
            KBL::String image;
            l->textImage(image, 0);
            out += dash + "\n" + fmt("  * %03d Line:", idx) + addr(l) + "\n";
            out += "  Text Image:[" + str(image) + "]\n";
            out += fmt("  ParaStyleType pst:%d\n", l->pst);
            out += "  Line* prev:" + addr(l->previousLink()) + "\n  Line* next:" + addr(l->nextLink()) + "\n";
            out += "  Line* prev_physical_line:" + addr(l->prev_physical_line) + "\n  Line* next_physical_line:" +
                   addr(l->next_physical_line) + "\n";
            out += "  Page* page:" + addr(l->page) + "\n";
            dumpBp("start_bp", &l->start_bp, out);
            dumpBp("end_bp", l->end_bp, out);
            out += "  KBL::Element* x_element:" + addr(l->x_element) + "\n  KBL::Element* para:" + addr(l->para) +
                   "\n";
            out += fmt("  unsigned int default_attr:%0u\n", l->default_attr);
            out += fmt("  int para_indent:%d\n  int line_head_indent:%d\n  int line_bottom_indent:%d\n"
                       "  int tab_unit:%d\n",
                       l->para_indent, l->line_head_indent, l->line_bottom_indent, l->tab_unit);
            out += "  KBL::Text* special_node:" + addr(l->special_node) + "\n";
            for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
                KBL::Node* parent = u->bp.node ? u->bp.node->getParentNode() : nullptr;
                const KBL::TString<char>* pn = parent ? parent->getNodeName() : nullptr;
                out += "    LineUnit:" + addr(u) + ", line:" + addr(u->line) + fmt(", len:%d, bp:", u->len) +
                       addr(&u->bp) + ", bp->node:" + addr(u->bp.node) + ", bp->node->parent:" +
                       (pn ? str(*pn) : std::string("null")) + fmt(", bp->offset:%u [", u->bp.offset);
                out.append(u->text(), static_cast<size_t>(u->len));
                if (u->ruby)
                    out += "|" + str(*u->ruby);
                out += "]\n";
            }
            if (l == pg->physical_end_line)
                break;
        }
    }
    out += eq + "\n";
}

bool Formatter::showDump(const char* title) const {
    PathString path;
    if (!makeTempFileName(&path))
        return false;
    // The document's own formatter of this layer writes it.
    const Formatter* writer = dynamic_cast<const Formatter*>(owner->formatter(layer()));
    if (!writer)
        writer = this;
    // A dump nobody can see would only litter the temporary folder.
    if (!writer->dump(path, title) || !openInNotepad(path, true)) {
        deleteFile(path);
        return false;
    }
    return true;
}

bool Formatter::dump(const PathString& path, const char* title) const {
    std::string text;
    dumpText(title, text);
    FileSystem::File f;
    if (!f.createForWriting(path))
        return false;
    return f.write(text.data(), static_cast<unsigned>(text.size())) && f.close();
}

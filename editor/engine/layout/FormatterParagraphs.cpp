/*
 * Turns one layer of a paragraph into lines made of text units. formatParagraph gathers the
 * paragraph's attributes, style and next neighbour, and layOutParagraph settles the indents, makes
 * any generated text such as a heading number or index entry, and fills lines from a queue of text
 * nodes. makeLineUnits cuts each stretch where the candidate values change. In a run, the
 * attributes read for the next paragraph and the last numbered extension are handed on, which
 * relies on the paragraphs coming in document order. Lines and units are taken from spare pools
 * before new ones are made.
 */
#include "editor/engine/layout/FormatterInternals.h"

using namespace formatter_internals;


namespace {

// The text nodes under the node in document order, as a text node
// iterator gives them, without the iterator's bookkeeping.
void collectTextNodes(const KBL::Node* root, std::vector<KBL::Node*>& out) {
    // Document order matters beyond the text itself: candidate values are counted by byte across
    // these nodes one after the other.
    for (KBL::Node* c = root->getFirstChild(); c; c = c->getNextSibling()) {
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            out.push_back(c);
        else
            collectTextNodes(c, out);
    }
}

} // namespace

namespace formatter_internals {

// Finds the paragraph's element for each of the three layers and whether it carries the source
// attribute. Without a paragraph the elements stay null and the flags false.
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
        // Names are compared by address, not by text, so both sides have to come from the same
        // name table. The first element of a layer wins; a second one is passed over.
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

// The layer's own flag stays false, and a layer without an element counts as not source. For own
// 0, with the attribute on layer 1 only, the result is false, false, true.
void notSourceFlags(const DocumentModel* m, const KBL::Node* para, int own,
                    const KBL::TString<char>* srcName, bool out[3]) {
    KBL::Element* found[3];
    bool source[3];
    scanLayers(m, para, srcName, found, source);
    for (int l = 0; l < 3; ++l)
        out[l] = l != own && !source[l];
}

} // namespace formatter_internals

// A style of type None counts as no style at all.
bool Formatter::styleOf(const KBL::Element* para, ParaStyle* style) const {
    return owner->getParaStyle(para, style) && style->type != ParaStyle::None;
}

void Formatter::layoutValuesOf(const LayoutAttrs& a, ParaLayout& v) const {
    // The defaults go in first, so a value that no attribute replaces keeps its default.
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

// Leaves at least six columns between the indents, changing as little as it can: round 0 only
// checks, then lbind gives way, then pind, then lhind. On 32 columns the limit is 26: pind 4,
// lhind 2 and lbind 30 end with lbind 22, while pind 30, lhind 2 and lbind 5 end with lbind 0 and
// pind 26.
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

// Copies the counter of the nearest numbered paragraph before this one, moves it on at this
// style's level, stores it in the extension for the paragraphs to come, and writes it out through
// the style's intro pattern.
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
        // Out of order, the list is walked backwards to the nearest paragraph with a numbered
        // style. The search ends there even if that one has no counter, and counting then starts
        // afresh.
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
    // Set in both modes, since the next paragraph of an ordered run starts from it.
    last_numbered = ext;
    const bool heading = level <= ParaStyle::H4;
    // Digits in the pattern up to this depth stand for counters, higher ones for themselves. At
    // heading level 1 the depth is 2, so with counters 3 and 5 the pattern "1.2.3" gives "3.5.3".
    const int depth = heading ? level + 1 : level - ParaStyle::Li1 + 1;
    std::string out;
    const KBL::TString<char>& intro = style.intro;
    for (unsigned i = 0; i < intro.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(intro.data()[i]);
        // A double-byte character is copied whole, so that its second byte is not taken for a
        // counter digit.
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
    // Without a translator the number stays in its print form.
    if (!translator || number.empty())
        return number;
    // Numbers repeat from heading to heading; the engine is asked once for
    // each text and rule.
    const std::string key = std::to_string(lang) + ":" + number;
    // The key is made of language and text, such as "1:2." for language 1, and leaves the layer
    // out: the entries hold good only while layer() stays the same.
    auto it = number_cache.find(key);
    if (it != number_cache.end())
        return it->second;
    KBL::String in(number.data(), static_cast<unsigned>(number.size()));
    KBL::String kana, braille;
    // Only the output of this formatter's layer is asked for; the other pointer is null. Layer 0
    // is not served here, and the caller does not translate for it.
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
    // A recycled line gets the same values as a new one, through reset instead of the constructor.
    // A value added to one has to be added to the other, or recycled lines keep what they held
    // before.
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
    // As with lines, reset has to set whatever the constructor sets.
    LineUnit* unit = unitPool.removeFirst();
    if (!unit)
        return new LineUnit(line, node, offset, attributes, length);
    unit->reset(line, node, offset, attributes, length);
    return unit;
}

// Adds units for n bytes of the node to the line, a new one wherever the candidate value changes
// at a character start. Single-byte text with the values 0 0 2 2 becomes two units of two bytes
// each.
void Formatter::makeLineUnits(Line* line, KBL::Node* node, unsigned offset, int n, const unsigned char* cand,
                              unsigned candLen, unsigned& candOffset, bool own) {
    // Generated text and text without candidates become one plain unit. The candidate offset moves
    // for the layer's own text only, since the values do not cover numbers, rules or page
    // references put in by the layout.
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
        // The multiplication repeats the value in all eight bytes: 3 becomes 0x0303030303030303,
        // so one comparison checks eight values. The copy by memcpy below makes the read valid at
        // any alignment.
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
        // The known values ran out. A run of 0 goes on to the end, as missing values count as 0;
        // any other run ends where the array does.
        if (differs >= inArray)
            differs = value == 0 ? n : (inArray < n ? inArray : n);
        if (differs >= n)
            break; // the run goes to the end
        // The first character start at or after it, found from behind: a
        // byte outside the lead byte range ends a character, and from there
        // (or from j, a character start) the lead bytes go in pairs.
        int q = differs;
        // Say the value changes at byte 5. If bytes 3 and 4 are in the lead range and byte 2 is
        // not, they form a pair and 5 starts a character. If only byte 4 is, 5 is its trail byte
        // and the search moves on to 6.
        while (q > j && kLeadByte[static_cast<unsigned char>(text[q - 1])])
            --q;
        j = (differs - q) % 2 != 0 ? differs + 1 : differs;
        if (j >= n)
            break;
        // A change on a trail byte cuts nothing: the run goes on with its value, and the next
        // round compares from the following character.
        if (j == differs) {
            // The low four bits of the value go into bits 16 to 19 of the unit's attributes.
            line->addUnit(takeUnit(line, node, offset + runStart, (value & 0xFu) << 16, j - runStart));
            runStart = j;
            value = j < inArray ? values[j] : 0;
            // Stepping over the whole first character keeps j at a character start, which the
            // pairing of lead bytes above relies on.
            j += (isLead(static_cast<unsigned char>(text[j])) && j + 1 < n) ? 2 : 1;
        }
    }
    line->addUnit(takeUnit(line, node, offset + runStart, (value & 0xFu) << 16, n - runStart));
    // Moved by the full n even past the end of the array, so the offset stays in step with the
    // text for the next stretch.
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
    // Read now because this paragraph's lines must know whether the next one asks for a new page;
    // in a run the same attributes then serve that paragraph.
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

// Appends the lines to out and returns how many there are. With a scan the source flags are taken
// from it, without one they are read from the document.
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
    // The local table lives in the optional until the method returns, as the reference below may
    // point into it.
    if (!in_run || !run_names)
        ownNames.emplace(owner);
    const LayoutAttrs::Names& names = ownNames ? *ownNames : *run_names;
    ParaFacts f;
    // The attributes kept from the last call are used only if this is the very paragraph they were
    // read for. readFacts copies them, so next_scan can be overwritten further down.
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
    // With a scan, notSource stays unset: layOutParagraph then works the flags out from the scan
    // and does not read the array.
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
    // Asked for early, because it is first read after the style and number work below.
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
        // A style left from an earlier layout would make headingNumber's backward search take this
        // paragraph for a numbered one.
        ext->clearStyle();
    } else {
        ext->setStyle(*style);
        styleType = style->type;
        // A style's indents replace those from the paragraph's attributes; language and tab stay
        // as read.
        v.pind = style->pind;
        v.lhind = style->lhind;
        v.lbind = style->lbind;
        if (styleType <= ParaStyle::Li3) {
            std::string number = headingNumber(para, ext, *style);
            // headingNumber has just set the counter, so it can be dereferenced here.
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
            // The length of the rule depends on indents that fit, and v is fitted only after the
            // style is dealt with. On 32 columns with pind 2 and lbind 2 the rule is 28 long.
            fitIndents(r);
            KBL::String text;
            LineBreaking::ruleText(rule(), style->ruleNumber, page_column_num - r.lbind - r.pind, text);
            leading = ext->setLayerTextNode(layer(), text, owner->dom());
        } else if (styleType == ParaStyle::Index) {
            // The entry is laid out in the form that is measured; once the last line's free width
            // is known, its text is replaced by indexShown with the fill characters.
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
    // Once the indents are fitted, this floor matters only on pages narrower than six columns: a
    // page of 5 still gets a width of 6.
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
    // Without a text node there is no line. A single empty text node still yields one, because
    // exhausted nodes are skipped only after the first line.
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
        // An empty array is treated like none, so each stretch becomes a single unit.
        if (candLen == 0)
            cand = nullptr;
    }
    // Runs on over all of the layer's own text nodes, unlike offset, which starts again at 0 in
    // each node.
    unsigned candOffset = 0;
    size_t qi = 0;
    unsigned offset = 0;
    int count = 0;
    Line* last = nullptr;
    bool first = true;
    int lastWidth = 0;
    // Each pass makes one line, except those that only step over a used-up node. The inner loop
    // fills the line from as many nodes as fit.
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
        // Only the low four bits of the language go into the line's flags.
        Line* line = takeLine(node, offset, layerEl, para, static_cast<unsigned>(v.lang) & 0xF, isSource, newPage,
                              nextNewPage, first, v.pind, v.lhind, v.lbind, v.tab, notSource, styleType);
        for (;;) {
            const KBL::TString<char>& text = node->getNodeValue();
            const int left = static_cast<int>(text.length() - offset);
            const int n = fitLength(width, column, v.tab, text.data() + offset, left);
            makeLineUnits(line, node, offset, n, cand, candLen, candOffset, node != leading && node != trailing);
            offset += static_cast<unsigned>(n);
            column += n;
            // What one node uses is taken off the room for the next: of 30 columns, a number of 12
            // bytes leaves 18 for the text behind it.
            width -= n;
            if (static_cast<int>(offset) < static_cast<int>(text.length()))
                break;
            if (qi + 1 >= queue.size())
                break;
            KBL::Node* nextNode = queue[qi + 1];
            // An empty node needs no room, so it joins even a full line.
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
                // Tries the widest indent first and takes the first with which the line still ends
                // inside laterWidth. For 10 plain columns in 32 that is 22. The end is worked out
                // unit by unit from the starting column rather than from the byte count.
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
                // Half the room left, rounded down: 22 free columns give an indent of 11.
                indent = width / 2;
            }
            // The indent goes into the field that matches the kind of line, so first must not be
            // cleared before this.
            if (first)
                line->para_indent = indent;
            else
                line->line_head_indent = indent;
        }
        line->setEndBp(node, offset);
        out.append(line);
        ++count;
        last = line;
        // Kept for the index entry below, whose fill takes up just the room left on the last line.
        lastWidth = width;
        first = false;
        if (offset >= node->getNodeValue().length()) {
            ++qi;
            offset = 0;
        }
    }
    // breaksBefore looks for this flag; without it a new page asked for by the next paragraph
    // would not come.
    if (last)
        last->setLastLineFlag();
    if (trailing && last && last->lastUnit() && last->lastUnit()->bp.node == trailing) {
        // The page number goes to the right edge behind a run of fill
        // characters after the entry's first space.
        const int fill = lastWidth > 0 ? lastWidth : 0;
        std::string text = indexShown;
        // With "  12" and five free columns the text becomes " ..... 12": the fill goes between
        // the two spaces.
        text.insert(text.size() < 1 ? text.size() : 1, static_cast<size_t>(fill), fillChar);
        trailing->setNodeValue(text.c_str());
        // The unit grows by the fill alone, which presumes that the text measured and the text
        // shown are equally long.
        last->lastUnit()->len += fill;
        last->setEndBp(trailing, last->end_bp ? last->end_bp->offset + static_cast<unsigned>(fill) : 0);
    }
    return count;
}

// Returns the text to measure and puts the one to display into shown; the two differ only in layer
// 2.
std::string Formatter::indexEntryText(KBL::Element* para, ParaNodeExt* ext, std::string& shown) {
    KBL::Element* heading = ext->indexSource();
    if (!heading) {
        // The heading is looked up by its reference id once and then kept in the extension.
        heading = owner->findParaByExtId(owner->refIdOf(para));
        if (heading)
            ext->setIndexSource(heading);
    }
    int number = 0;
    int kind = 7;
    const Formatter* braille = dynamic_cast<const Formatter*>(owner->formatter(2));
    // Page numbers come from layer 2's formatter whichever layer is laid out, so its heading pages
    // have to be recorded first. Until then, or when the heading is not found, four number signs
    // hold the place.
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

// Answers from what recordHeadingPages stored. For an unknown heading number and kind are left
// untouched.
bool Formatter::headingPage(const KBL::Element* heading, int* number, int* kind) const {
    auto it = heading_pages.find(heading);
    if (it == heading_pages.end())
        return false;
    *number = it->second.first;
    *kind = it->second.second;
    return true;
}

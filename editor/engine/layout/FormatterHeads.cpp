/*
 * Builds what the formatter adds to a page around the body text: header and footer lines with
 * their page numbers, and fold lines. Items and fold settings are loaded first; preparePage then
 * picks the item that applies to a page, works out the number to show, and has the lines made.
 * Text that is not in the document, such as numbers and fold patterns, lives in generated nodes
 * recorded on the page per layer and recycled through a spare list. A page's number builds on the
 * page before it, so pages are prepared in order. For the braille layer, the other two layers'
 * formatters lay out companion heads on the same page.
 */
#include "editor/engine/layout/FormatterInternals.h"

using namespace formatter_internals;


// Pages keep plain pointers to these items in hf_item, so after a clear or reload they must be
// prepared again before hf_item is read.
void Formatter::deleteHeaderFooterItems() {
    header_items.clear();
    footer_items.clear();
}

// The type index picks the name in kPageTypes and is also stored as page_type, so the HFItem
// constants must keep the order of that table.
void Formatter::loadHeaderFooterItems() {
    deleteHeaderFooterItems();
    for (int side = 0; side < 2; ++side) {
        KBL::Element* container = side == 0 ? owner->headerElement() : owner->footerElement();
        auto& items = side == 0 ? header_items : footer_items;
        for (int type = 0; type < 3; ++type) {
            // Global and even take the first paragraph found and stop; uniq passes the last hit
            // back in and goes on until no more are found.
            for (KBL::Element* n = owner->findParaByType(container, kPageTypes[type], nullptr); n;
                 n = type == HFItem::Uniq ? owner->findParaByType(container, kPageTypes[type], n) : nullptr) {
                KBL::Element* el = layerElement(n);
                // A paragraph without an element for this layer gives no item, but the search
                // still moves on from it.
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

// A matching uniq item wins at once, the first in list order if ranges overlap; then even, then
// global. Null means that the page has no item on this side. With offset 2 and repetition 3 a uniq
// item covers pages 3 to 5; with repetition 0 it covers none.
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

// Matches on the paragraph rather than the layer element, because the formatters of different
// layers hold different elements under the same paragraph.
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
        // No page width equals -1, so makeFoldLines has to build the text again from the new
        // pattern.
        fold_text_columns[i] = -1;
        // Takes ownership of the string that getFold handed out, and frees the previous pattern.
        fold_pattern[i].reset(patterns[i]);
        if (!fold_pattern[i] && fold_line[i] != 0)
            fold_pattern[i].reset(makeRuleString());
    }
    fold_count = 0;
    // Counts from the front and stops at the first position outside the page; a later one that
    // lies inside is not counted.
    while (fold_count < 3 && isInsidePage(fold_line[fold_count]))
        ++fold_count;
}

// Relies on hf_line, so the page must have been prepared. An item that is hidden or yields no line
// costs nothing: 18 lines with a header, a footer and two folds leave 14, while 18 with a hidden
// header and no footer or folds stay 18.
int Formatter::bodyLinesOfPage(const Page* pg) const {
    int n = page_line_num;
    for (int side = 0; side < 2; ++side)
        if (pg->hf_line[side])
            --n;
    if (pg->foldApplies())
        n -= fold_count;
    return n;
}

// Leaves out empty for a number of zero or less and for a kind not listed below. The length of the
// result in bytes is what headShape reserves on the line.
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
    // Digits come out lowest first and are then read backwards: 120 is stored as 0, 2, 1 and
    // appended as 120.
    int n = 0;
    for (unsigned v = static_cast<unsigned>(number); v; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    while (n > 0)
        out += digits[--n];
}

// Takes back this layer's nodes on the page. The lines showing them must be gone already, since a
// node is deleted here or gets new text on its next use.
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

// The node is never put into the document tree; the page's list for this layer is what keeps track
// of it until releasePageNodes. Spares from another document are left alone here and a fresh node
// is created instead.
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

// Works out everything about a head that does not depend on the digits themselves. Outside a
// shaping run the list is cleared on each call, so the returned reference lasts only until the
// next one.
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
    // At least 6 columns are kept, however deep the indents: 32 columns with lbind 2 and pind 4
    // give 26, while 10 columns give 6 instead of 4.
    int width = page_column_num - v.lbind - v.pind;
    if (page_column_num <= v.lbind + v.pind + 6)
        width = 6;
    int column = v.pind;
    const int kind = item->pagenum_kind;
    if (kind != 0) {
        // One more column than the number needs, for the blank between it and the text.
        width -= numberLength + 1;
        if (width < 0)
            width = 0;
    }
    // These kinds put the number before the text; the other non-zero kinds put it at the right
    // end.
    h.left = kind == 2 || kind == 4 || kind == 6;
    TextNodeIterator it(el);
    h.first_text = it.first();
    // Without text, a right-hand number does not make a head, while a left-hand one does.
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
        // An empty text node is kept as a part of length 0; a node of which nothing fits is left
        // out.
        if (fit > 0 || len == 0)
            h.parts.push_back(std::make_pair(n, fit));
        column += fit;
        width -= fit;
        // A head is a single line, so once a node is cut the remaining nodes are dropped.
        if (fit < len)
            break;
    }
    h.width_left = width;
    return h;
}

Line* Formatter::makeHeaderFooterLine(const HFItem* item, int displayNum, const Page* nodeOwner) {
    return makeHeadLine(item, displayNum, nodeOwner, *this);
}

// The line and its units come from the lender's spare pools, but number nodes are recorded under
// this formatter's own layer. Releasing them is therefore up to this formatter, even when the line
// stands on a braille page.
Line* Formatter::makeHeadLine(const HFItem* item, int displayNum, const Page* nodeOwner, Formatter& lender) {
    const int kind = item->pagenum_kind;
    std::string& number = head_number;
    number.clear();
    if (kind != 0)
        pageNumberText(kind, displayNum, number);
    // The length is taken before the separating blank is appended, because headShape adds that
    // column itself.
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
        // Pushes the number to the right edge. With 30 columns and number 12, 27 are left for
        // text; 10 bytes of text leave 17, so 18 blanks and 2 digits fill the line to 30.
        padded.assign(static_cast<size_t>(h.width_left + 1), ' ');
        padded += number;
        numNode = newGeneratedNode(nodeOwner, padded);
        line->addUnit(unitFrom(units, line, numNode, 0, 0, static_cast<int>(padded.size())));
        endNode = numNode;
        endOffset = static_cast<unsigned>(padded.size());
    }
    line->special_node = numNode;
    // If no unit was added, the line ends at the start of the first text node.
    line->setEndBp(endNode ? endNode : h.first_text, endOffset);
    return line;
}

// Until endShaping, shapes are reused by item and number length alone, so the items, their text
// and attributes, and the page width must not change in between. The companions are switched too,
// because the braille layer has them shape heads during the same run.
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
    // Shapes point at items and text nodes, so they must not outlive the run.
    head_shapes.clear();
    shaping = false;
    if (layer() == 2)
        for (int l = 0; l < 2; ++l)
            if (Formatter* other = companionFormatters()[l]) {
                other->head_shapes.clear();
                other->shaping = false;
            }
}

// An entry is null when that layer's formatter is not a Formatter, and this is remembered as well;
// callers test each entry.
Formatter* const* Formatter::companionFormatters() {
    if (!companions_known) {
        // The model's formatters stay for its life: found once.
        for (int l = 0; l < 2; ++l)
            companions[l] = dynamic_cast<Formatter*>(owner->formatter(l));
        companions_known = true;
    }
    return companions;
}

// Needs hf_item and display_page_num of the page to be set. The lines go into text_hf_line and
// kana_hf_line, so bodyLinesOfPage does not count them.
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
            // The braille page has already chosen the item; its counterpart is found through the
            // shared paragraph, and both must be set to show.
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
    // Comes after the clearing above, as the old lines still pointed at these nodes.
    releasePageNodes(pg);
    for (int side = 0; side < 2; ++side) {
        const HFItem* item = hfItemForPage(side, pg->page_num);
        // Stored even when the item is hidden or gives no line, so the page still knows which item
        // applies.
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
        // Only whole repeats are laid down: a pattern of 5 bytes on 32 columns is repeated 6
        // times, giving 30 bytes.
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
        // The text is shared but the node is not: each page needs its own, to be given back when
        // that page is released.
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

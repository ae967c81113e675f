/*
 * Works out which line stands in which slot of a page, and frees the lines and text nodes the page
 * owns. foldSlots turns the formatter's fold line numbers into slots, placedLine picks the running
 * head or fold line for a slot, and slotLine hands the remaining slots to the body lines in order.
 * The page stores no slot table, so its lookups follow the formatter's current settings, while
 * PageLineIterator walks a table built by first or last. lineAt and indexOfLine use no slots: they
 * follow the physical chain, which has to be linked beforehand.
 */
#include "editor/model/layout/Page.h"

#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/layout/Line.h"
#include "kbl/base/Node.h"

#include <initializer_list>

Page::Page(LayerFormatter* owner, int pageNum)
    : formatter(owner), beg_line(nullptr), end_line(nullptr), page_num(pageNum), display_page_num(0),
      physical_beg_line(nullptr), physical_end_line(nullptr), hf_item{nullptr, nullptr},
      hf_line{nullptr, nullptr}, text_hf_line{nullptr, nullptr}, kana_hf_line{nullptr, nullptr},
      fold_lines{nullptr, nullptr, nullptr}, hf_pagenum_kind{0, 0} {}

Page::~Page() {
    clearHF(0);
    clearHF(1);
    clearFoldLines();
    // The nodes go after the lines, whose units and special_node can point into them.
    deleteGeneratedNodes();
}

void Page::deleteGeneratedNodes() {
    for (std::vector<KBL::Node*>& nodes : generated_nodes) {
        for (KBL::Node* n : nodes)
            delete n;
        // Emptying the lists keeps a later reset or the destructor from deleting the same nodes
        // again.
        nodes.clear();
    }
}

void Page::reset(LayerFormatter* owner, int pageNum) {
    clearHF(0);
    clearHF(1);
    clearFoldLines();
    deleteGeneratedNodes();
    formatter = owner;
    beg_line = end_line = nullptr;
    page_num = pageNum;
    display_page_num = 0;
    physical_beg_line = physical_end_line = nullptr;
    hf_item[0] = hf_item[1] = nullptr;
    hf_pagenum_kind[0] = hf_pagenum_kind[1] = 0;
}

// Body lines have to be added in text order, since the latest one becomes end_line.
void Page::appendLine(Line* line) {
    end_line = line;
    if (!beg_line)
        beg_line = line;
}

void Page::clearHF(int side) {
    if (side < 0 || side > 1)
        return;
    for (Line** l : {&hf_line[side], &text_hf_line[side], &kana_hf_line[side]}) {
        delete *l;
        *l = nullptr;
    }
}

void Page::clearFoldLines() {
    for (Line*& l : fold_lines) {
        delete l;
        l = nullptr;
    }
}

bool Page::foldApplies() const {
    switch (formatter->foldPage()) {
    case 0:
        return true;
    case 1:
        return page_num % 2 == 0;
    case 2:
        return page_num % 2 != 0;
    }
    // A rule other than 0, 1 or 2 puts fold lines on no page.
    return false;
}

void Page::foldSlots(int count, int slots[3]) const {
    slots[0] = slots[1] = slots[2] = 0;
    if (!foldApplies())
        return;
    for (int i = 0; i < 3; ++i) {
        // With 20 slots, numbers 1 to 18 give slots 2 to 19, so a fold never takes the header's or
        // footer's slot. Numbers 5, 0, 10 give slots 6, 0, 0: the third is dropped along with the
        // second.
        const int v = formatter->foldLineNumber(i);
        // The first fold without a number on the page ends the placement.
        if (v < 1 || v >= count - 1)
            return;
        slots[i] = v + 1;
    }
}

// The running head or fold line placed into slot s, null when none is.
Line* Page::placedLine(int s, int count, const int foldSlot[3]) const {
    Line* line = nullptr;
    if (s == 1)
        line = hf_line[0];
    // On a page of one slot the footer wins over the header.
    if (s == count && hf_line[1])
        line = hf_line[1];
    // A later fold line placed into the same slot replaces an earlier one.
    for (int i = 0; i < 3; ++i)
        if (foldSlot[i] == s)
            line = fold_lines[i];
    return line;
}

// Body lines fill the slots left empty, from the top; so an empty slot n
// holds the k-th body line, k counting the empty slots up to n.
Line* Page::slotLine(int n, int count, const int foldSlot[3]) const {
    if (n < 1 || n > count)
        return nullptr;
    if (Line* line = placedLine(n, count, foldSlot))
        return line;
    // With a header in slot 1 and a fold line in slot 6, slot 8 has k = 6 (slots 2 to 5, 7 and 8),
    // so the walk steps five times to the sixth body line.
    int k = 0;
    for (int s = 1; s <= n; ++s)
        if (!placedLine(s, count, foldSlot))
            ++k;
    Line* body = beg_line;
    while (body && --k > 0)
        body = body->nextInPage();
    return body;
}

Line* Page::lineInSlot(int n) const {
    const int count = formatter->linesPerPage();
    int folds[3];
    foldSlots(count, folds);
    return slotLine(n, count, folds);
}

int Page::lineNumberOf(const Line* line) const {
    // Without this test a null line would match the first empty slot.
    if (!line)
        return 0;
    const int count = formatter->linesPerPage();
    int folds[3];
    foldSlots(count, folds);
    for (int n = 1; n <= count; ++n)
        if (slotLine(n, count, folds) == line)
            return n;
    return 0;
}

Line* Page::lineAt(int n) const {
    int i = 1;
    // The chain runs on into other pages, so the page test ends the walk.
    for (Line* l = physical_beg_line; l && l->page == this; l = l->next_physical_line, ++i)
        if (i == n)
            return l;
    return nullptr;
}

int Page::indexOfLine(const Line* line) const {
    int i = 1;
    for (const Line* l = physical_beg_line; l; l = l->next_physical_line, ++i)
        if (l == line)
            return i;
    return 0;
}

// ---- PageLineIterator

PageLineIterator::PageLineIterator(Page* p) : page(p), slot(0), count(0), slots(nullptr) { first(); }

PageLineIterator::~PageLineIterator() { delete[] slots; }

// Fills the table in two passes, placed lines first and then body lines into the gaps, which gives
// the same result as slotLine with a single walk of the body list.
void PageLineIterator::buildSlots() {
    delete[] slots;
    slots = nullptr;
    count = page->formatter->linesPerPage();
    if (count <= 0) {
        count = 0;
        return;
    }
    slots = new Line*[count];
    int folds[3];
    page->foldSlots(count, folds);
    for (int s = 1; s <= count; ++s)
        slots[s - 1] = page->placedLine(s, count, folds);
    int s = 1;
    for (Line* body = page->beg_line; body; body = body->nextInPage()) {
        while (s <= count && slots[s - 1])
            ++s;
        // Body lines beyond the last free slot are left out of the table.
        if (s > count)
            break;
        slots[s - 1] = body;
        ++s;
    }
}

Line* PageLineIterator::current() {
    if (count == 0 || !slots || slot < 1 || slot > count)
        return nullptr;
    return slots[slot - 1];
}

Line* PageLineIterator::next() {
    Line* line = current();
    if (line)
        ++slot;
    return line;
}

Line* PageLineIterator::prev() {
    Line* line = current();
    if (line) {
        --slot;
        // Before the first occupied slot this ends at 0, where only first or last can start a new
        // walk.
        while (slot > 0 && !slots[slot - 1])
            --slot;
    }
    return line;
}

Line* PageLineIterator::first() {
    if (!page)
        return nullptr;
    buildSlots();
    slot = 1;
    return current();
}

Line* PageLineIterator::last() {
    if (!page)
        return nullptr;
    buildSlots();
    slot = count;
    while (slot > 0 && !slots[slot - 1])
        --slot;
    return current();
}

// True on an empty slot as well, so current can still return null.
bool PageLineIterator::isValid() { return count != 0 && slots && slot >= 1 && slot <= count; }

unsigned PageLineIterator::index() { return isValid() ? static_cast<unsigned>(slot) : 0; }

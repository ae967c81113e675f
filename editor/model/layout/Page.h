#ifndef EDITOR_MODEL_LAYOUT_PAGE_H
#define EDITOR_MODEL_LAYOUT_PAGE_H

#include "kbl/base/Collection.h"
#include "kbl/base/NDLinkList.h"

#include <vector>

class HFItem;
class LayerFormatter;
class Line;
namespace KBL {
class Node;
} // namespace KBL

// One page of a layer's layout: its body lines (from the formatter's line
// list), and the running heads and fold lines it shows. A page of N lines
// has N line slots: the header in the first, the footer in the last, fold
// lines after their configured page lines, and the body lines in the
// remaining slots from the top.
//
// Who deletes whom: the page owns its running-head lines (its own layer's
// and the other layers' companions) and its fold lines; body lines belong
// to the formatter. The text nodes made for those lines are the page's
// too: each layer's formatter takes its own back when it makes the page's
// heads again, and the page deletes those still there when it ends.
class Page : public KBL::NDLinkListNode<Page> {
public:
    Page(LayerFormatter* formatter, int pageNum);
    ~Page() override;
    // Makes the page over as a new one of that number: what it still shows
    // is deleted as the destructor would.
    void reset(LayerFormatter* formatter, int pageNum);

    // Records a body line as the page's last one (and first when unset).
    void appendLine(Line* line);
    // Deletes side 0 (header) or 1 (footer): this layer's line and the two
    // companion lines of the other layers.
    void clearHF(int side);
    void clearFoldLines();
    // Whether the formatter's fold page rule puts fold lines on this page.
    bool foldApplies() const;

    // The slot number (1-based) of a line, 0 when it is not on the page.
    int lineNumberOf(const Line* line) const;
    // The line in slot n (1 .. lines per page), null for an empty slot.
    Line* lineInSlot(int n) const;
    // The n-th occupied slot's line along the physical chain; null when the
    // page has fewer.
    Line* lineAt(int n) const;
    // The position of the line along the physical chain from the page's
    // first slot line, which runs on past the page; 0 when not reached.
    int indexOfLine(const Line* line) const;

    LayerFormatter* formatter;   // not owned
    Line* beg_line;              // first and last body line; not owned
    Line* end_line;
    int page_num;                // 1 for the first page of the layer
    int display_page_num;        // the number the page shows
    Line* physical_beg_line;     // first and last occupied slot's line
    Line* physical_end_line;
    const HFItem* hf_item[2];    // header and footer item; formatter records
    Line* hf_line[2];            // header and footer line of this layer; owned
    // The same running heads of the text and kana layers, on braille pages.
    Line* text_hf_line[2];
    Line* kana_hf_line[2];
    Line* fold_lines[3];         // owned
    int hf_pagenum_kind[2];      // page-number placement of each chosen item
    // The generated text nodes the lines show (page numbers, head texts,
    // fold patterns), by the layer of the formatter that made them.
    std::vector<KBL::Node*> generated_nodes[3];

private:
    // The generated nodes still held, deleted.
    void deleteGeneratedNodes();
    friend class PageLineIterator;
    // Fold line i stands in slot fold_slot[i], 0 when it is not placed.
    void foldSlots(int count, int slots[3]) const;
    Line* placedLine(int s, int count, const int foldSlot[3]) const;
    // What slot n holds on a page of count slots, given the fold slots.
    Line* slotLine(int n, int count, const int foldSlot[3]) const;
};

// Walks a page's line slots. The slots reflect the page at the time of
// first or last, which rebuild them.
class PageLineIterator : public KBL::Iterator<Line> {
public:
    explicit PageLineIterator(Page* page);
    ~PageLineIterator() override;
    PageLineIterator(const PageLineIterator&) = delete;
    PageLineIterator& operator=(const PageLineIterator&) = delete;

    Line* current() override;
    // Returns the current line and steps on, also onto an empty slot: a
    // forward walk ends at the first empty slot.
    Line* next() override;
    // Returns the current line and steps back over empty slots.
    Line* prev() override;
    Line* first() override;
    Line* last() override;
    bool isValid() override;
    unsigned index() override;

private:
    void buildSlots();

    Page* page;      // not owned
    int slot;        // 1-based; 0 when none
    int count;
    Line** slots;    // owned; null entries for empty slots
};

#endif

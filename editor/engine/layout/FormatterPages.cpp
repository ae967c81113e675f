/*
 * Spreads the formatter's lines over pages and links what each page shows, header, fold lines,
 * body and footer, into one chain that runs on from page to page. A whole run calls beginPages,
 * then placeLine for each line in order, then finishPages, with PageFill carrying the current
 * page, the line count and the end of the chain between the calls. After an edit, repaginate
 * refills from a given page and stops once a page comes out with its old bounds.
 * recordHeadingPages then keeps the page numbers that index entries look up.
 */
#include "editor/engine/layout/FormatterInternals.h"

using namespace formatter_internals;


Page* Formatter::newPage(int number) {
    Page* pg = spare_pages.removeFirst();
    if (pg)
        pg->reset(this, number);
    else
        pg = new Page(this, number);
    pages.append(pg);
    // The new page goes to the end of the list and its number becomes the page total, so callers
    // have to pass total_page_num + 1.
    total_page_num = number;
    preparePage(pg);
    return pg;
}

// The count includes the line about to be placed: with 20 body lines the 21st gives 21 > 20 and
// breaks. Otherwise a break comes only after a paragraph's last line, when the next paragraph asks
// for a new page.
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
        // The line that caused the break is the first on the new page, so counting goes on from 1,
        // not 0.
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
    // No line follows to complete the last page, so it is linked here.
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
    // Starting behind the previous page's end, not at the page's old first line, takes in lines
    // inserted before that one.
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
            // Same first and last line as before, and the last new line already placed: the pages
            // behind would fill as they did, so they are left alone.
            if (reached && pg->beg_line == oldBeg && pg->end_line == oldEnd && oldEnd == prev) {
                stopped = true;
                break;
            }
            Page* nxt = pages.nextOf(pg);
            // The following page is reused; its old bounds are noted before they are cleared, for
            // the comparison when it is full.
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
        // The lines ran out on this page, so the pages behind it have none left and go, each
        // taking one off the total.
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
            // A fold line may stand neither in the header's nor in the footer's slot. The first
            // one out of range ends the loop, so those after it are not placed either.
            const int v = foldLineNumber(i);
            if (v < 1 || v >= count - 1)
                break;
            slots[static_cast<size_t>(v)] = pg->fold_lines[i];
        }
    size_t s = 0;
    for (Line* body = pg->beg_line; body; body = body->nextInPage()) {
        // With 20 slots, a header, a footer and a fold line in slot 10, the body gets slots 1 to 9
        // and 11 to 18; further lines are left out.
        while (s < slots.size() && slots[s])
            ++s;
        if (s >= slots.size())
            break;
        slots[s++] = body;
    }
}

// The chain holds the last line linked so far and is moved on to this page's last one. A page
// without lines leaves it as it was.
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
    // Only the two lines at the seam change: the first line behind the stop and the last one
    // linked here.
    if (rest && rest->physical_beg_line) {
        rest->physical_beg_line->prev_physical_line = chain;
        if (chain)
            chain->next_physical_line = rest->physical_beg_line;
    }
}

void Formatter::recordHeadingPages(const std::vector<Line*>& headings) {
    heading_pages.clear();
    for (Line* l : headings) {
        // Only the line that starts a heading counts, and only once it stands on a page.
        if (!(l->default_attr & Line::kFirstLine) || l->pst > ParaStyle::H4 || !l->page)
            continue;
        heading_pages[l->para] = std::make_pair(l->page->display_page_num, l->page->hf_pagenum_kind[0]);
    }
}

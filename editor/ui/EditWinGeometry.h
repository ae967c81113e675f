#ifndef EDITOR_UI_EDITWINGEOMETRY_H
#define EDITOR_UI_EDITWINGEOMETRY_H

#include <cstdint>
#include <vector>

// The pixel arithmetic of a layer window apart from its window: pages
// stacked top to bottom, each with its line slots, a gutter at the left of
// every line, and the rules by which the view follows the cursor. Every
// division truncates. A layer window keeps one of these and fills it from
// its fonts and its formatter.
class EditWinGeometry {
public:
    // Measured from the fonts.
    int charWidth = 8;
    int charHeight = 16;
    int rowHeight = 16;
    int gutterCharWidth = 8;
    int lineGap = 2;
    int pageGap = 12;
    int pageTopMargin = 0;
    int pageBottomMargin = 0;
    int gutterColumns = 12;
    // From the formatter.
    int columnsPerLine = 32;
    int linesPerPage = 22;
    int pageCount = 0;
    // The braille layer shown mirrored: columns run from the right.
    bool mirrored = false;

    int lineHeight() const { return lineGap + rowHeight; }
    int gutterWidth() const { return (gutterColumns + 1) * gutterCharWidth; }
    int lineWidth() const { return charWidth * columnsPerLine; }
    int pageBodyHeight() const { return lineHeight() * linesPerPage; }
    int pageHeight() const { return pageBodyHeight() + pageTopMargin + pageBottomMargin; }
    int pageBlock() const { return pageHeight() + pageGap; }
    int documentHeight() const { return pageBlock() * pageCount; }
    int contentWidth() const { return gutterWidth() + lineWidth(); }

    // The top of line slot `slot` (0-based) on page `place` (1-based).
    int lineTop(int place, int slot) const;
    // The x of a column's left edge in the text area, before scrolling;
    // mirrored columns count from the line's right end.
    int columnX(int column) const;

    // The vertical scroll position that shows a line whose top is y in a
    // client area `clientHeight` high: kept while the line stays two lines
    // clear of both edges, else the line is centred; an area lower than
    // three lines keeps the line at its bottom edge. Never negative.
    int followY(int scrollY, int y, int clientHeight) const;
    // The horizontal one for a cursor at `column` in `clientWidth`.
    int followX(int scrollX, int column, int clientWidth) const;

    // Lines a wheel turn scrolls: one per notch (delta / 120, signed),
    // ten per notch with Shift, five with Ctrl or the middle button.
    static int wheelLines(int delta, bool shift, bool ctrlOrMiddle);

    // The page index (0-based) and column under a client point.
    int hitPage(int y, int scrollY) const;
    int hitColumn(int x, int scrollX) const;
    // The slot (0-based) a document y within a page falls on, given which
    // of the page's slots hold a line: the last occupied slot met while
    // walking down from the top margin, stopping at the first slot whose
    // bottom reaches y once one was met; the first occupied slot below
    // when none lies above. -1 for a page without lines.
    int hitSlot(int yInPage, const std::vector<bool>& occupied) const;

    // The length an input method reports for its composition string is a
    // negative error code when there is none; that is an empty string.
    static long compositionLength(long reported) { return reported < 0 ? 0 : reported; }
};

#endif

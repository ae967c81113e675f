#ifndef LEGACY_VRNVIEW_CORE_VIEWERTABLES_H
#define LEGACY_VRNVIEW_CORE_VIEWERTABLES_H

// The viewer's record of a loaded file: where each line begins in the
// braille view's text and in the kana view's, the first line of every page
// and every page's title. The tables are sized from the file's header, but
// a file may hold more lines than its header says, so every entry is
// checked against the size instead of written past it.

#include <cstddef>
#include <string>
#include <vector>

namespace legacy {

class ViewerTables {
public:
    static constexpr size_t kTitleBytes = 128; // with its terminator, as it was kept

    // Room for (pages + 1) × linesPerPage lines and pages + 1 pages; a
    // file without a page count (pages or lines 0) gets kMaxTextLines.
    void reset(int pages, int linesPerPage);

    // False (nothing recorded) when the table is full: the line is not
    // shown as reachable, and loading stops.
    bool addLine(size_t brailleOffset, size_t kanaOffset);
    bool startPage(size_t firstLine, const std::string& title);

    size_t lines() const { return lineOffsets.size(); }
    size_t pages() const { return pageFirst.size(); }
    size_t lineCapacity() const { return maxLines; }
    size_t brailleOffset(size_t line) const { return line < lines() ? lineOffsets[line].braille : 0; }
    size_t kanaOffset(size_t line) const { return line < lines() ? lineOffsets[line].kana : 0; }
    const std::string& title(size_t page) const;

    // The page (from 1) and line within it (from 1) of a character offset
    // of the braille (or kana) view.
    void positionOf(size_t offset, bool kanaView, int* page, int* line) const;
    // The page and line (from 1) of a line index of the views.
    void positionOfLine(size_t index, int* page, int* line) const;
    // The offset of a page's line (both from 1); false when beyond.
    bool offsetOf(int page, int line, bool kanaView, size_t* offset) const;

    // A file without a page count is loaded to its end up to this many lines.
    static constexpr size_t kMaxTextLines = 65535;

private:
    struct Offsets {
        size_t braille;
        size_t kana;
    };
    std::vector<Offsets> lineOffsets;
    std::vector<size_t> pageFirst;
    std::vector<std::string> titles;
    size_t maxLines = 0;
    size_t maxPages = 0;
};

// A title as kept: control bytes dropped, cut to 127 bytes, never inside a
// double-byte character.
std::string pageTitle(const std::string& line);

// A braille line for the braille view when the braille font is missing:
// each cell as the two-byte user-defined character 0xF8, 0xA0 + (cell - 32).
// Cells are braille ASCII 0x20-0x5F; lower case stands for the same cells;
// any other byte from 32 up shows as a blank cell; line ends stay.
std::string brailleFontCells(const std::string& line);

} // namespace legacy

#endif

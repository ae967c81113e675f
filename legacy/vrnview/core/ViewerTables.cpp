/*
 * Keeps the offsets of lines and the first line of pages, and converts between offsets, line
 * indexes and page and line numbers. The limits set by reset are checked before an entry is added,
 * so a full table refuses it and stays as it was. The lookups scan forward and rely on offsets and
 * first lines having been added in ascending order. Two free functions prepare the page titles and
 * the braille text for display.
 */
#include "legacy/vrnview/core/ViewerTables.h"

namespace legacy {

namespace {

// The lead bytes of double-byte Shift_JIS characters. The gap from 0xA0 to 0xDF holds the
// single-byte half-width katakana.
bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace

void ViewerTables::reset(int pages, int linesPerPage) {
    lineOffsets.clear();
    pageFirst.clear();
    titles.clear();
    if (pages <= 0 || linesPerPage <= 0) {
        maxLines = kMaxTextLines;
        maxPages = kMaxTextLines;
    } else {
        // One page more than the header says: 1 page of 2 lines gives room for 2 pages and 4
        // lines. The casts make the product a size_t one, not an int one.
        maxPages = static_cast<size_t>(pages) + 1;
        maxLines = maxPages * static_cast<size_t>(linesPerPage);
    }
}

bool ViewerTables::addLine(size_t brailleOffset, size_t kanaOffset) {
    if (lineOffsets.size() >= maxLines)
        return false;
    lineOffsets.push_back(Offsets{brailleOffset, kanaOffset});
    return true;
}

// The first line may equal lines(), because a page is opened before its first line is added.
bool ViewerTables::startPage(size_t firstLine, const std::string& title) {
    if (pageFirst.size() >= maxPages)
        return false;
    pageFirst.push_back(firstLine);
    titles.push_back(pageTitle(title));
    return true;
}

const std::string& ViewerTables::title(size_t page) const {
    // The function returns a reference, so the answer for a missing page needs a string that
    // outlives the call.
    static const std::string kNone;
    return page < titles.size() ? titles[page] : kNone;
}

void ViewerTables::positionOf(size_t offset, bool kanaView, int* page, int* line) const {
    size_t p = 0;
    for (size_t i = 0; i < pageFirst.size(); ++i) {
        size_t first = pageFirst[i];
        // A page opened without any line has no offset yet. It gets the largest size_t, so it
        // normally counts as lying after the offset sought.
        size_t at = first < lines() ? (kanaView ? kanaOffset(first) : brailleOffset(first)) : static_cast<size_t>(-1);
        if (at > offset)
            break;
        p = i;
    }
    size_t first = p < pageFirst.size() ? pageFirst[p] : 0;
    size_t l = first;
    for (size_t i = first; i < lines(); ++i) {
        if ((kanaView ? kanaOffset(i) : brailleOffset(i)) > offset)
            break;
        l = i;
    }
    *page = static_cast<int>(p) + 1;
    *line = static_cast<int>(l - first) + 1;
}

// An index past the last line is counted on within the last page. Without pages the result is page
// 1 and the index plus 1.
void ViewerTables::positionOfLine(size_t index, int* page, int* line) const {
    size_t p = 0;
    for (size_t i = 0; i < pageFirst.size() && pageFirst[i] <= index; ++i)
        p = i;
    size_t first = p < pageFirst.size() ? pageFirst[p] : 0;
    *page = static_cast<int>(p) + 1;
    *line = static_cast<int>(index >= first ? index - first : 0) + 1;
}

bool ViewerTables::offsetOf(int page, int line, bool kanaView, size_t* offset) const {
    if (page < 1 || line < 1 || static_cast<size_t>(page) > pageFirst.size())
        return false;
    size_t index = pageFirst[page - 1] + static_cast<size_t>(line - 1);
    // A page ends where the next one begins, and the last page ends with the table, so a line
    // number cannot run over into the following page.
    size_t end = static_cast<size_t>(page) < pageFirst.size() ? pageFirst[page] : lines();
    if (index >= end)
        return false;
    *offset = kanaView ? kanaOffset(index) : brailleOffset(index);
    return true;
}

std::string pageTitle(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // A lead byte at the very end has no second byte to take along and counts as a single
        // byte.
        size_t width = isLead(c) && i + 1 < line.size() ? 2 : 1;
        if (c < 32 || c == 127) {
            ++i;
            continue;
        }
        // The limit is 127 bytes. With 126 kept, a double-byte character would make 128, so the
        // title ends before it instead of splitting it.
        if (out.size() + width > ViewerTables::kTitleBytes - 1)
            break;
        out.append(line, i, width);
        i += width;
    }
    return out;
}

std::string brailleFontCells(const std::string& line) {
    std::string out;
    for (char ch : line) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32) {
            out += ch;
            continue;
        }
        // Lower case moves down by 32 first: 'a' 0x61 becomes 0x41 and ends as 0xF8 0xC1, the same
        // as 'A'.
        if (c >= 0x60 && c <= 0x7E)
            c = static_cast<unsigned char>(c - 32);
        if (c > 0x5F)
            c = ' ';
        out += static_cast<char>(0xF8);
        out += static_cast<char>(0xA0 + (c - 32));
    }
    return out;
}

} // namespace legacy

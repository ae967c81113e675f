#include "legacy/vrn/core/CodeSwitchMarks.h"

namespace legacy {

namespace {

// Replaces count bytes at pos by text, moving the map's later positions.
void edit(BraillePiece* p, size_t pos, size_t count, const std::string& text) {
    p->braille.replace(pos, count, text);
    if (!p->map)
        return;
    long delta = static_cast<long>(text.size()) - static_cast<long>(count);
    for (auto& v : *p->map) {
        if (v <= pos)
            continue;
        if (v >= pos + count)
            v = static_cast<unsigned short>(v + delta);
        else
            v = static_cast<unsigned short>(pos); // inside the replaced bytes
    }
}

struct MarkCells {
    const char* opening;
    const char* closing;
    bool single; // one cell that swallows the blank beside it
};

// By braille code 0-9; null when the marks stay.
const MarkCells* cellsForCode(int code) {
    static const MarkCells kLetters = {"8", "0", true};
    static const MarkCells kCode3 = {",8", ",0", false};
    static const MarkCells kCode4 = {"_8", "_0", false};
    static const MarkCells kCode5 = {"_+", "_:", false};
    static const MarkCells kCode6 = {"_:", "_+", false};
    switch (code) {
    case 1:
    case 2:
    case 7:
    case 8:
        return &kLetters;
    case 3:
        return &kCode3;
    case 4:
        return &kCode4;
    case 5:
        return &kCode5;
    case 6:
        return &kCode6;
    default:
        return nullptr;
    }
}

bool trailing(char c) { return c == '\n' || c == '\f' || c == ' '; }

} // namespace

void rewriteCodeSwitchMarks(BraillePiece* p) {
    const MarkCells* cells = cellsForCode(p->code);
    if (!cells)
        return;
    for (size_t i = 0; i < p->braille.size(); ++i) {
        char c = p->braille[i];
        if (c == kOpeningMark) {
            size_t count = 1;
            if (cells->single && i + 1 < p->braille.size() && p->braille[i + 1] == ' ')
                count = 2;
            edit(p, i, count, cells->opening);
        } else if (c == kClosingMark) {
            if (cells->single && i > 0 && p->braille[i - 1] == ' ') {
                edit(p, i - 1, 2, cells->closing);
                --i;
            } else {
                edit(p, i, 1, cells->closing);
            }
        } else {
            continue;
        }
        i += std::char_traits<char>::length(cells->opening) - 1;
    }
}

void finishCodeSwitchMarks(BraillePiece* held, BraillePiece* next) {
    if (next->code == held->code && !next->braille.empty()) {
        size_t end = held->braille.size();
        while (end > 0 && trailing(held->braille[end - 1]) && held->braille[end - 1] != kClosingMark)
            --end;
        size_t start = 0;
        while (start < next->braille.size() && next->braille[start] == ' ')
            ++start;
        if (end > 0 && held->braille[end - 1] == kClosingMark && start < next->braille.size() &&
            next->braille[start] == kOpeningMark) {
            // A page end just before the closing mark stays a page end once
            // the mark is gone: removing the mark leaves it where it was.
            edit(held, end - 1, 1, std::string());
            edit(next, start, 1, std::string());
        }
    }
    rewriteCodeSwitchMarks(held);
}

} // namespace legacy

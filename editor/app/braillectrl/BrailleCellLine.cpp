/*
 * Editing rules of a one-line braille text, kept apart from drawing. Caret and firstVisible are
 * positions in cells, and the caret may stand one past the last cell, where typing appends.
 * Editing and caret moves leave the view alone, so the window calls scrollToCaret after them. The
 * editable flag blocks changes to the text, not moves of the caret.
 */
#include "editor/app/braillectrl/BrailleCellLine.h"

#include "editor/braille/BrailleCodes.h"

#include <cstdio>
#include <cstring>

void BrailleCellLine::setText(const char* bytes, unsigned length) {
    if (bytes)
        cells.assign(bytes, length);
    else
        cells.clear();
    firstVisible = 0;
    caret = static_cast<unsigned>(cells.size());
}

int BrailleCellLine::getText(char* buffer, unsigned size) const {
    if (!buffer || size == 0)
        return 1;
    // Ten cells need a buffer of 11 for the terminator; a size of 4 takes three cells and answers
    // 1.
    if (size >= cells.size() + 1) {
        std::memcpy(buffer, cells.data(), cells.size());
        buffer[cells.size()] = 0;
        return 0;
    }
    std::memcpy(buffer, cells.data(), size - 1);
    buffer[size - 1] = 0;
    return 1;
}

void BrailleCellLine::setWidth(int pixels) {
    // A window narrower than two cells shows none rather than wrapping
    // the count round to a huge number.
    int fit = pixels / kCellWidth - 1;
    visibleCells = fit > 0 ? static_cast<unsigned>(fit) : 0;
}

bool BrailleCellLine::insert(char cell) {
    if (!editable)
        return false;
    cells.insert(cells.begin() + caret, cell);
    ++caret;
    return true;
}

bool BrailleCellLine::deleteBefore() {
    if (!editable || caret == 0)
        return false;
    cells.erase(caret - 1, 1);
    --caret;
    return true;
}

bool BrailleCellLine::deleteAt() {
    if (!editable || caret >= cells.size())
        return false;
    cells.erase(caret, 1);
    return true;
}

bool BrailleCellLine::caretLeft() {
    if (caret == 0)
        return false;
    --caret;
    return true;
}

bool BrailleCellLine::caretRight() {
    if (caret >= cells.size())
        return false;
    ++caret;
    return true;
}

bool BrailleCellLine::setCaret(unsigned position) {
    if (position > cells.size())
        return false;
    caret = position;
    return true;
}

void BrailleCellLine::clickAt(int x) {
    // The mouse is captured, so a release left of the window comes with a
    // negative x: that is the first shown cell, not a wrapped position.
    unsigned p = x > 0 ? static_cast<unsigned>(x / kCellWidth) : 0;
    // Past the end the caret stops after the last cell: with 16 cells and the view at 4, x 100
    // gives 4 + 5 = 9 and x 5000 gives 16.
    unsigned shown = firstVisible <= cells.size() ? static_cast<unsigned>(cells.size()) - firstVisible : 0;
    if (p > shown)
        p = shown;
    caret = firstVisible + p;
}

bool BrailleCellLine::scrollToCaret() {
    // Caret 15 with 10 visible cells puts the view at 5, the caret just after the last shown cell.
    // A caret below visibleCells returns the view to 0.
    unsigned first = caret < visibleCells ? 0 : caret - visibleCells;
    if (first == firstVisible)
        return false;
    firstVisible = first;
    return true;
}

std::string BrailleCellLine::caretHelp() const {
    char column[32];
    std::snprintf(column, sizeof column, "%u", caret + 1);
    if (caret >= cells.size())
        return std::string("エンド カラム") + column;
    unsigned dots = nabccToDots(cells[caret]);
    if (dots == 0)
        return std::string("スペース カラム") + column;
    std::string text;
    // Bit 0 stands for dot 1, so "!" gives "2 3 4 6 ".
    for (int dot = 0; dot < 6; ++dot)
        if (dots & (1u << dot)) {
            text += static_cast<char>('1' + dot);
            text += ' ';
        }
    return text + "の点 カラム" + column;
}

std::string BrailleCellLine::description(bool upperCase) const {
    std::string text = cells;
    if (!upperCase)
        for (char& c : text)
            if (static_cast<unsigned char>(c) >= 0x40 && static_cast<unsigned char>(c) <= 0x5F)
                c = static_cast<char>(c + 0x20);
    return text;
}

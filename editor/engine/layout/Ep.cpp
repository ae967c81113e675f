/*
 * Gives a layout position sole ownership of its text position: set and copyFrom allocate a new Bp,
 * keeping its line unit pointer, and clear deletes it. Assignment clears before it copies.
 */
#include "editor/engine/layout/Ep.h"

#include "editor/model/layout/Line.h"

Ep::Ep(const Ep& other) : Mp() { copyFrom(other); }

Ep& Ep::operator=(const Ep& other) {
    // Without this test, clear() would delete the very text position that copyFrom is about to
    // read.
    if (this != &other) {
        clear();
        copyFrom(other);
    }
    return *this;
}

Ep::~Ep() { clear(); }

void Ep::copyFrom(const Ep& other) {
    Mp::set(other.ptype, nullptr, other.para, other.page_num, other.page_line_num);
    // The old bp is overwritten, not deleted, so callers must come with a cleared or new position.
    if (const Bp* pos = other.textPosition())
        bp = new Bp(pos->node, pos->offset, pos->lu);
    offset_from_line_top = other.offset_from_line_top;
    column_pos = other.column_pos;
}

void Ep::set(int type, const Bp& pos, KBL::Element* paragraph, int pageNum, int pageLineNum,
             int offsetFromLineTop, int column) {
    // Copy first: pos may be this position's own.
    Bp* copy = new Bp(pos.node, pos.offset, pos.lu);
    clear();
    offset_from_line_top = offsetFromLineTop;
    column_pos = column;
    Mp::set(type, nullptr, paragraph, pageNum, pageLineNum);
    bp = copy;
}

void Ep::clear() {
    offset_from_line_top = 0;
    column_pos = 0;
    delete bp;
    bp = nullptr;
    Mp::clear();
}

Line* Ep::line() const {
    const Bp* pos = textPosition();
    return pos && pos->lu ? pos->lu->line : nullptr;
}

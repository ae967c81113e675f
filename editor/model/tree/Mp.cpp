/*
 * Implements a document position that owns a private copy of its text position. Copying and
 * setting go through setPosition, which replaces that copy; clear and the destructor free it.
 * equals and compare answer different questions: compare may return 0 for positions that equals
 * tells apart, since it looks only at what the kind of its first argument calls for.
 */
#include "editor/model/tree/Mp.h"

// The member initialisers have already run, so setPosition finds a null bp to delete.
Mp::Mp(int type, const KBL::BufferPointer* pos, KBL::Element* paragraph, int pageNum, int pageLineNum) {
    set(type, pos, paragraph, pageNum, pageLineNum);
}

Mp::~Mp() {
    delete bp;
    bp = nullptr;
}

void Mp::setPosition(const KBL::BufferPointer* pos) {
    if (pos) {
        // Copy first: pos may be this position's own.
        KBL::BufferPointer* copy = new KBL::BufferPointer(pos->node, pos->offset);
        delete bp;
        bp = copy;
    } else {
        delete bp;
        bp = nullptr;
    }
}

void Mp::assign(const Mp& other) {
    ptype = other.ptype;
    para = other.para;
    page_num = other.page_num;
    page_line_num = other.page_line_num;
    setPosition(other.bp);
}

void Mp::set(int type, const KBL::BufferPointer* pos, KBL::Element* paragraph, int pageNum, int pageLineNum) {
    setPosition(pos);
    ptype = type;
    para = paragraph;
    page_num = pageNum;
    page_line_num = pageLineNum;
}

void Mp::clear() {
    ptype = PT_NONE;
    delete bp;
    bp = nullptr;
    para = nullptr;
    page_num = 0;
    page_line_num = 0;
}

bool Mp::equals(const Mp& other) const {
    if (ptype != other.ptype || para != other.para)
        return false;
    if (bp && other.bp) {
        // Nodes are compared by identity, so the end of one text node and the start of the next
        // are different positions.
        if (bp->node != other.bp->node || bp->offset != other.bp->offset)
            return false;
    } else if (bp || other.bp) {
        return false;
    }
    if (ptype == PT_NONE || ptype == PT_NORMAL)
        return true;
    return page_num == other.page_num && page_line_num == other.page_line_num;
}

namespace {

int sign(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The text order of two positions; a missing one orders first so that a
// hand-made position without text never faults.
int textOrder(const KBL::BufferPointer* a, const KBL::BufferPointer* b) {
    if (a && b)
        return KBL::BufferPointer::compare(*a, *b);
    // The tests count as 0 and 1, so a null a against a present b gives -1, and two nulls give 0.
    return sign(a != nullptr, b != nullptr);
}

} // namespace

int Mp::compare(const Mp& a, const Mp& b) {
    switch (a.ptype) {
    case PT_NORMAL: {
        int d = textOrder(a.bp, b.bp);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    case PT_HEADER:
    case PT_FOOTER:
    case PT_FOLD:
        if (int d = sign(a.page_num, b.page_num))
            return d;
        if (int d = sign(a.page_line_num, b.page_line_num))
            return d;
        {
            int d = textOrder(a.bp, b.bp);
            return d < 0 ? -1 : (d > 0 ? 1 : 0);
        }
    default:
        return 0;
    }
}

const char* Mp::ptypeName(int type) {
    static const char* const names[] = {"PT_NONE", "PT_NORMAL", "PT_HEADER", "PT_FOOTER",
                                        "PT_FOLD", "PT_STYLE",  "PT_PROP"};
    // The table has one entry per kind up to PT_PROP, so a new kind needs its name added in the
    // same place.
    if (type < 0 || type > PT_PROP)
        return "PT_UNKNOWN";
    return names[type];
}

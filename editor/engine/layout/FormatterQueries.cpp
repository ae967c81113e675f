/*
 * Looks up lines and pages, converts between stored and resolved positions, and moves the caret by
 * characters. mapToEp goes from a stored position to a unit and column; positionAtColumn and
 * positionAtLineOffset go from a place on a line to a stored position. step starts from the
 * resolved sel_beg or sel_end and gives a stored position to the move and extend methods.
 * updateSelection fills those two fields from the owner's selection and marks the lines, and
 * clearSelectionMarks finds the marked lines through the same fields, so it must run while they
 * still describe them.
 */
#include "editor/engine/layout/FormatterInternals.h"

using namespace formatter_internals;


int Formatter::lineIndex(const Line* l) const {
    int i = 0;
    for (Line* x = lines.first(); x; x = lines.nextOf(x), ++i)
        if (x == l)
            return i;
    return -1;
}

// Counts from 1, so that 0 can mean that the page is not in the list.
int Formatter::pagePosition(const Page* pg) const {
    int n = 1;
    for (Page* x = pages.first(); x; x = pages.nextOf(x), ++n)
        if (x == pg)
            return n;
    return 0;
}

// If several pages show the same number, the first one is returned.
Page* Formatter::pageByDisplayNumber(int number) const {
    for (Page* x = pages.first(); x; x = pages.nextOf(x))
        if (x->display_page_num == number)
            return x;
    return nullptr;
}

void Formatter::pageNumberRange(int* smallest, int* largest) const {
    *smallest = *largest = 0;
    for (Page* x = pages.first(); x; x = pages.nextOf(x)) {
        // The first page sets both values, so the initial 0 is never taken for a page number. It
        // remains only when there are no pages.
        if (x == pages.first() || x->display_page_num < *smallest)
            *smallest = x->display_page_num;
        if (x == pages.first() || x->display_page_num > *largest)
            *largest = x->display_page_num;
    }
}

int Formatter::lineNumberInDocument(const Line* l) const {
    if (!l || !l->page)
        return 0;
    return l->page->lineNumberOf(l) + (l->page->page_num - 1) * page_line_num;
}

int Formatter::lineIndexInPage(const Line* l) const {
    if (!l || !l->page || !l->page->physical_beg_line)
        return -1;
    int i = 0;
    for (const Line* x = l->page->physical_beg_line; x; x = x->next_physical_line, ++i) {
        if (x == l)
            return i;
        // The physical chain runs on into the next page, so the walk must end here. The test comes
        // after the comparison so that the last line itself can be found.
        if (x == l->page->physical_end_line)
            break;
    }
    return -1;
}

int Formatter::physicalLineIndexOf(const Line* l) const {
    int i = 0;
    Page* pg = pages.first();
    for (const Line* x = pg ? pg->physical_beg_line : nullptr; x; x = x->next_physical_line, ++i)
        if (x == l)
            return i;
    return -1;
}

// Body lines give their paragraph index and the other places negative codes: -3 to -5 for headers,
// -6 to -8 for footers. A footer line flagged kEvenPage gives -6 - 1 = -7; that flag is tested
// before kUniqPage.
int Formatter::cursorParagraphCode() const {
    switch (sel_beg.ptype) {
    case PT_NONE:
        return -1;
    case PT_FOLD:
        return -2;
    case PT_NORMAL:
        return paragraphIndexOfLine(sel_beg.line());
    }
    const Line* l = sel_beg.line();
    if (!l)
        return 0;
    const int base = sel_beg.ptype == PT_HEADER ? -3 : -6;
    if (l->default_attr & Line::kEvenPage)
        return base - 1;
    if (l->default_attr & Line::kUniqPage)
        return base - 2;
    return base;
}

// The index is the number of element changes between neighbouring lines up to this one, so lines
// of the first paragraph give 0.
int Formatter::paragraphIndexOfLine(const Line* l) const {
    int changes = 0;
    Line* prev = nullptr;
    for (Line* x = lines.first(); x; x = lines.nextOf(x)) {
        if (prev && prev->x_element != x->x_element)
            ++changes;
        if (x == l)
            return changes;
        prev = x;
    }
    return -1;
}

int Formatter::countPhysicalLines() const {
    int n = 0;
    Page* pg = pages.first();
    for (Line* l = pg ? pg->physical_beg_line : nullptr; l; l = l->next_physical_line)
        ++n;
    return n;
}

Line* Formatter::physicalLineAt(int index) const {
    Page* pg = pages.first();
    int i = 0;
    for (Line* l = pg ? pg->physical_beg_line : nullptr; l; l = l->next_physical_line, ++i)
        if (i == index)
            return l;
    return nullptr;
}

bool Formatter::mapToEp(const Mp& mp, Ep& out, bool selection) const {
    if (mp.ptype == PT_HEADER || mp.ptype == PT_FOOTER || mp.ptype == PT_FOLD)
        return mapPageLineToEp(mp, out);
    out.clear();
    if (mp.ptype != PT_NORMAL || !mp.bp || !mp.para)
        return false;
    Line* found = nullptr;
    bool seen = false;
    // The index of first lines spares a walk over the whole document; if the paragraph is not in
    // it, the search starts at the first line.
    Line* start = firstLineOf(layerElement(mp.para));
    for (Line* l = start ? start : lines.first(); l; l = lines.nextOf(l)) {
        if (l->para != mp.para) {
            // A paragraph's lines stand together, so the first foreign line after them ends the
            // search.
            if (seen)
                break;
            continue;
        }
        seen = true;
        for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
            if (u->bp.node != mp.bp->node)
                continue;
            const unsigned s = u->bp.offset;
            const unsigned e = s + static_cast<unsigned>(u->len);
            const unsigned o = mp.bp->offset;
            const bool last = l->units.nextOf(u) == nullptr;
            // An offset at a unit's end counts for a caret only in the line's last unit, while a
            // selection edge may also stand at the end of an earlier one.
            if (s <= o && (o < e || (o == e && (selection || last)))) {
                // Only the unit loop is left here, so a later line can still replace this one. If
                // a node is broken at offset 5, that offset matches the end of one line and then
                // the start of the next, and the next wins.
                found = l;
                break;
            }
        }
    }
    if (!found)
        return false;
    LineUnit* unit = nullptr;
    int column = 0;
    const int fromTop = found->unitAtOffset(*mp.bp, &unit, &column);
    Page* pg = nullptr;
    const int lineNum = found->numberInPage(&pg);
    Bp pos(mp.bp->node, mp.bp->offset, unit);
    out.set(PT_NORMAL, pos, mp.para, pg ? pg->page_num : 0, lineNum, fromTop, column);
    return true;
}

// A column at or before the head indent goes to the first unit with text, and one behind the last
// unit goes to the line's end position.
void Formatter::positionAtColumn(Page* pg, Line* l, int column, Mp& out) const {
    out.clear();
    if (!l)
        return;
    const int start = l->headIndent();
    KBL::BufferPointer pos(l->start_bp.node, l->start_bp.offset);
    if (column > start) {
        int col = start;
        bool found = false;
        for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
            const int end = u->endColumn(col);
            LineUnit* nu = l->units.nextOf(u);
            // A column on the border of two units belongs to the second: with units at columns 2
            // to 6 and 6 to 9, column 6 falls in the second. If the next unit's node is empty, the
            // first one keeps it.
            if ((col <= column && column < end) ||
                (column == end && nu && nu->bp.node->getNodeValue().length() == 0)) {
                int off = u->offsetAtColumn(col, column);
                // The column may fall inside a two-byte character, which must not be split.
                off = alignToChar(u->text(), off);
                pos = KBL::BufferPointer(u->bp.node, u->bp.offset + static_cast<unsigned>(off));
                found = true;
                break;
            }
            col = end;
        }
        if (!found && l->end_bp)
            pos = KBL::BufferPointer(l->end_bp->node, l->end_bp->offset);
    } else {
        for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
            // An empty last unit is accepted only on a paragraph's last line, which gives an empty
            // paragraph a place for the caret.
            const bool lastEmpty = !l->units.nextOf(u) && (l->default_attr & Line::kLastLine);
            if (u->len > 0 || lastEmpty) {
                pos = KBL::BufferPointer(u->bp.node, u->bp.offset);
                break;
            }
        }
    }
    out.set(l->ptype(), &pos, l->para, pg ? pg->page_num : 0, pg ? pg->lineNumberOf(l) : 0);
}

void Formatter::positionAtLineColumn(int lineIdx, int column, Mp& out) const {
    Line* l = line(lineIdx);
    if (!l) {
        // An index without a line falls back to the end of the last page.
        Page* lastPage = pages.last();
        l = lastPage ? lastPage->end_line : nullptr;
    }
    positionAtColumn(l ? l->page : nullptr, l, column, out);
}

// The offset runs over the text of all units: with units of 4 and 3 bytes, offset 5 is offset 1 in
// the second. Offset 7 and beyond give the line's end position.
void Formatter::positionAtLineOffset(Page* pg, Line* l, int offset, Mp& out) const {
    out.clear();
    if (!l)
        return;
    int at = 0;
    for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
        LineUnit* nu = l->units.nextOf(u);
        const bool holds = offset < at + u->len ||
                           (offset == at + u->len && nu && nu->bp.node->getNodeValue().length() == 0);
        if (holds) {
            const int off = alignToChar(u->text(), offset - at);
            KBL::BufferPointer pos(u->bp.node, u->bp.offset + static_cast<unsigned>(off));
            out.set(l->ptype(), &pos, l->para, pg ? pg->page_num : 0, pg ? pg->lineNumberOf(l) : 0);
            return;
        }
        at += u->len;
    }
    if (l->end_bp) {
        KBL::BufferPointer pos(l->end_bp->node, l->end_bp->offset);
        out.set(l->ptype(), &pos, l->para, pg ? pg->page_num : 0, pg ? pg->lineNumberOf(l) : 0);
    }
}

// A header leads to the page's first body line, a footer to its last, and a fold line to the body
// line nearest in line number.
void Formatter::nearestBodyPosition(const Mp& mp, Mp& out) const {
    out.clear();
    if (mp.ptype == PT_NORMAL) {
        out.assign(mp);
        return;
    }
    Page* pg = mp.page_num >= 1 ? page(mp.page_num - 1) : nullptr;
    if (!pg || !pg->beg_line)
        return;
    Line* target = nullptr;
    if (mp.ptype == PT_HEADER) {
        target = pg->beg_line;
    } else if (mp.ptype == PT_FOOTER) {
        target = pg->end_line;
    } else if (mp.ptype == PT_FOLD) {
        int best = 1 << 30;
        for (Line* l = pg->beg_line; l; l = lines.nextOf(l)) {
            const int d = pg->lineNumberOf(l) - mp.page_line_num;
            const int dist = d < 0 ? -d : d;
            if (dist < best) {
                best = dist;
                target = l;
            }
            // The list goes on with the next page's lines, so the walk has to stop at this page's
            // end.
            if (l == pg->end_line)
                break;
        }
    }
    if (!target)
        return;
    KBL::BufferPointer pos(target->start_bp.node, target->start_bp.offset);
    // Page and line can stay 0, because mapToEp finds body positions by paragraph and node alone.
    out.set(PT_NORMAL, &pos, target->para, 0, 0);
}

namespace {

bool endsParagraph(const Line* l) { return (l->default_attr & Line::kLastLine) != 0; }

// The first unit of the line holding text; the empty last unit of a line
// that ends its paragraph counts too, so that an empty paragraph is reached.
LineUnit* firstUnitWithText(const Line* l) {
    for (LineUnit* u = l->firstUnit(); u; u = u->nextLink())
        if (u->len > 0 || (!u->nextLink() && endsParagraph(l)))
            return u;
    return nullptr;
}

int charLength(const LineUnit* u, int at) {
    // Without the cast a signed char would be negative from 0x80 up and would match neither range.
    // Bytes from 0xA0 to 0xDF count as single characters.
    const unsigned char c = static_cast<unsigned char>(u->text()[at]);
    return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
}

} // namespace

// The paragraph is taken from the target unit, because a body step may cross into another one. On
// page lines the place of the start is kept. The result is always true, so that step can return it
// directly.
bool Formatter::stepResult(const Ep& from, LineUnit* unit, int offsetInUnit, Mp& out) const {
    KBL::BufferPointer pos(unit->bp.node, unit->bp.offset + static_cast<unsigned>(offsetInUnit));
    if (from.ptype == PT_NORMAL)
        out.set(PT_NORMAL, &pos, unit->line->para, 0, 0);
    else
        out.set(from.ptype, &pos, from.para, from.page_num, from.page_line_num);
    return true;
}

Line* Formatter::neighbourLine(const Line* l, bool next) const {
    // Running heads and fold lines stand alone: a step never leaves them.
    if (l->kind() != Line::kBody)
        return nullptr;
    return next ? lines.nextOf(const_cast<Line*>(l)) : lines.previousOf(const_cast<Line*>(l));
}

// Moves one character. plain is set for caret moves and not for extending a selection, and decides
// which side of a border between units is chosen. When the step fails, out still holds the
// starting position.
bool Formatter::step(const Ep& from, bool forward, bool plain, Mp& out) const {
    out.assign(from);
    const Bp* bp = from.textPosition();
    LineUnit* u = bp ? bp->lu : nullptr;
    if (from.ptype == PT_NONE || !u || !u->line)
        return false;
    Line* l = u->line;
    const int o = static_cast<int>(bp->offset) - static_cast<int>(u->bp.offset);
    const int e = u->len;
    if (forward) {
        if (o < e) {
            const int next = o + charLength(u, o);
            // A two-byte character whose second byte is not in this unit cannot be stepped over.
            if (next > e)
                return false;
            LineUnit* nu = u->nextLink();
            // A caret before the last single-byte character goes to the start of the next unit,
            // even an empty one; without plain, empty units are passed over.
            if (plain && o + 1 == e && nu && !nu->isDetachedNode())
                return stepResult(from, nu, 0, out);
            if (next < e)
                return stepResult(from, u, next, out);
            // Only at the end of a paragraph can the step stop behind the last character of a
            // line. On a wrapped line that place is the start of the next line, which is chosen
            // further down.
            if (!nu && endsParagraph(l))
                return stepResult(from, u, e, out);
            for (; nu; nu = nu->nextLink())
                if (nu->len > 0 || (!nu->nextLink() && endsParagraph(l)))
                    return stepResult(from, nu, 0, out);
        } else {
            // The end of this unit and the start of the next are the same place, so the next
            // unit's first character has to be passed. From the end of "ab" before "cd" the step
            // leads to offset 1 in "cd".
            for (LineUnit* nu = u->nextLink(); nu; nu = nu->nextLink()) {
                if (nu->len == 0)
                    continue;
                const int c = charLength(nu, 0);
                if (c >= nu->len && nu->nextLink() && nu->nextLink()->len > 0)
                    return stepResult(from, nu->nextLink(), 0, out);
                return stepResult(from, nu, c < nu->len ? c : nu->len, out);
            }
        }
        Line* nl = neighbourLine(l, true);
        LineUnit* target = nl ? firstUnitWithText(nl) : nullptr;
        return target ? stepResult(from, target, 0, out) : false;
    }
    if (o > 0) {
        LineUnit* pu = u->previousLink();
        // One byte into the unit, a caret goes to the end of the previous unit and not to the
        // start of this one, though both are the same place.
        if (plain && o == 1 && pu && !pu->isDetachedNode())
            return stepResult(from, pu, pu->len, out);
        // Offset o - 1 may be the second byte of a two-byte character, hence the alignment.
        return stepResult(from, u, alignToChar(u->text(), o - 1), out);
    }
    for (LineUnit* pu = u->previousLink(); pu; pu = pu->previousLink())
        if (pu->len > 0)
            return stepResult(from, pu, alignToChar(pu->text(), pu->len - 1), out);
    Line* pl = neighbourLine(l, false);
    if (!pl || !pl->lastUnit())
        return false;
    // The end of a paragraph is a place of its own. The end of a wrapped line is the same place as
    // the start of the line after it, so there the step goes on to before its last character.
    if (endsParagraph(pl))
        return stepResult(from, pl->lastUnit(), pl->lastUnit()->len, out);
    for (LineUnit* pu = pl->lastUnit(); pu; pu = pu->previousLink())
        if (pu->len > 0)
            return stepResult(from, pu, alignToChar(pu->text(), pu->len - 1), out);
    return false;
}

bool Formatter::moveForward(Mp& out) const { return step(sel_beg, true, true, out); }

bool Formatter::moveBackward(Mp& out) const { return step(sel_beg, false, true, out); }

bool Formatter::extendForward(Mp& out) const {
    // The moving end of the selection is extended while sel_beg stays; without a selection the
    // caret is where it starts.
    const Ep& from = sel_end.ptype != PT_NONE ? sel_end : sel_beg;
    // Unlike the caret moves, a failed extension clears out.
    if (!step(from, true, false, out) || out.ptype != from.ptype) {
        out.clear();
        return false;
    }
    return true;
}

bool Formatter::extendBackward(Mp& out) const {
    const Ep& from = sel_end.ptype != PT_NONE ? sel_end : sel_beg;
    if (!step(from, false, false, out) || out.ptype != from.ptype) {
        out.clear();
        return false;
    }
    return true;
}

void Formatter::updateSelection() {
    // Must come before the selection is read, so that the positions resolved below are the
    // repaired ones.
    repairSelection();
    Mp beg, end;
    owner->getSelection(layer(), &beg, &end);
    if (beg.ptype == PT_NONE) {
        sel_beg.clear();
        sel_end.clear();
        return;
    }
    selectionToEp(beg, sel_beg);
    if (end.ptype != PT_NONE) {
        selectionToEp(end, sel_end);
        Line* a = sel_beg.line();
        Line* b = sel_end.line();
        const Bp* pa = sel_beg.textPosition();
        const Bp* pb = sel_end.textPosition();
        if (!a || !b || !pa || !pb)
            return;
        // Only the local copies are swapped: marking needs document order, while sel_beg and
        // sel_end keep the direction of the selection.
        if (Mp::compare(sel_end, sel_beg) < 0) {
            std::swap(a, b);
            std::swap(pa, pb);
        }
        if (a == b) {
            a->markSelectedBetween(*pa, *pb);
        } else {
            a->markSelectedFrom(*pa);
            // Lines strictly between the two ends are marked whole; the end lines are marked only
            // from or up to their positions.
            for (Line* l = lines.nextOf(a); l && l != b; l = lines.nextOf(l))
                l->markAllSelected();
            b->markSelectedUntil(*pb);
        }
    } else {
        sel_end.clear();
        if (Line* l = sel_beg.line())
            l->setCaretFlag(true);
    }
}

void Formatter::clearSelectionMarks() {
    if (sel_beg.ptype == PT_NONE)
        return;
    Line* a = sel_beg.line();
    Line* b = sel_end.ptype == PT_NONE ? a : sel_end.line();
    if (!a)
        return;
    if (sel_end.ptype != PT_NONE && sel_end.ptype != sel_beg.ptype) {
        a->clearDisplayUnits();
        a->setCaretFlag(false);
        return;
    }
    // The walk below only goes forward, so it has to start at the earlier line.
    if (b && Mp::compare(sel_end, sel_beg) < 0 && sel_end.ptype != PT_NONE)
        std::swap(a, b);
    for (Line* l = a; l; l = lines.nextOf(l)) {
        l->clearDisplayUnits();
        l->setCaretFlag(false);
        // When the end has no line, only the first line is cleared, and the walk does not run
        // through the rest of the document.
        if (l == b || !b)
            break;
    }
}

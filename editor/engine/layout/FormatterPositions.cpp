/*
 * Works out positions on headers, footers and fold lines, which are found through a page and a
 * slot and not through a paragraph. pageLineOf finds the line, mapPageLineToEp resolves a stored
 * position on it to a unit and column, and repairPosition rewrites a stored position whose node or
 * line has gone. updateSelection runs repairSelection before it resolves anything, so the sel_beg
 * and sel_end it fills, which the index queries here read, come from repaired positions.
 */
#include "editor/engine/layout/Formatter.h"

#include "editor/model/tree/DocumentModel.h"

#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

// The formatter's answers about where the selection and the caret stand,
// and the repair of stored positions that only exist on laid-out pages.

namespace {

// Nodes are compared by identity, so a newly generated node with the same text does not match.
bool unitsHoldNode(const Line* l, const KBL::Node* node) {
    for (const LineUnit* u = l->firstUnit(); u; u = u->nextLink())
        if (u->bp.node == node)
            return true;
    return false;
}

unsigned textLength(const KBL::Node* node) { return node ? node->getNodeValue().length() : 0; }

} // namespace

bool isDetachedPosition(const Mp& mp) { return !mp.bp || !mp.bp->node || !mp.bp->node->getParentNode(); }

// Returns false when the two ends had to be swapped, that is, when the selection runs backwards. A
// bare caret gives a null last and counts as in order, and so do two equal ends.
bool Formatter::selectionBpsInOrder(const Bp** first, const Bp** last) const {
    *first = sel_beg.textPosition();
    *last = nullptr;
    if (sel_end.ptype == PT_NONE)
        return true;
    if (Mp::compare(sel_beg, sel_end) <= 0) {
        *last = sel_end.textPosition();
        return true;
    }
    *first = sel_end.textPosition();
    *last = sel_beg.textPosition();
    return false;
}

// A caret outside the body gives 0, the same value as the first line. The physical index below
// gives -1 for a missing line instead.
int Formatter::cursorLineIndex() const {
    return sel_beg.ptype == PT_NORMAL && sel_beg.line() ? lineIndex(sel_beg.line()) : 0;
}

int Formatter::selectionEndLineIndex() const {
    return sel_end.ptype == PT_NORMAL && sel_end.line() ? lineIndex(sel_end.line()) : 0;
}

int Formatter::cursorPhysicalLineIndex() const {
    const Line* l = sel_beg.line();
    return l ? physicalLineIndexOf(l) : -1;
}

KBL::Element* Formatter::enclosingLayerElementOf(const KBL::Node* node) const {
    return owner->enclosingLayerElement(node, layer());
}

// A position at the end of its text moves to the start of the next non-empty text node in the same
// layer element: offset 3 in "abc" before "de" becomes offset 0 in "de". With no such node it
// stays as it is.
KBL::BufferPointer Formatter::normalizedPosition(const KBL::BufferPointer& pos) const {
    if (!pos.node || pos.offset < textLength(pos.node))
        return pos;
    KBL::Element* le = enclosingLayerElementOf(pos.node);
    if (!le)
        return pos;
    // The text nodes of the element in document order, after pos.node.
    bool after = false;
    for (KBL::Node* n = le->getFirstChild(); n;) {
        if (n->getNodeType() == KBL::Node::TEXT_NODE) {
            if (after && textLength(n) > 0)
                return KBL::BufferPointer(n, 0);
            // Set only after the test above, so that pos.node itself is never taken as its own
            // successor.
            if (n == pos.node)
                after = true;
        }
        if (n->getFirstChild()) {
            n = n->getFirstChild();
            continue;
        }
        // Climbs until a sibling is found, and stops at the layer element so that the walk never
        // enters another layer.
        while (n && n != le && !n->getNextSibling())
            n = n->getParentNode();
        n = n && n != le ? n->getNextSibling() : nullptr;
    }
    return pos;
}

Line* Formatter::pageLineOf(const Mp& mp) const {
    Page* pg = pageOf(mp);
    if (!pg)
        return nullptr;
    switch (mp.ptype) {
    case PT_HEADER:
        return pg->hf_line[0];
    case PT_FOOTER:
        return pg->hf_line[1];
    case PT_FOLD: {
        Line* l = mp.page_line_num >= 1 && mp.page_line_num <= page_line_num ? pg->lineInSlot(mp.page_line_num)
                                                                               : nullptr;
        // After a new layout the slot may hold another kind of line. The null result tells
        // repairPosition that the fold line has gone.
        return l && l->kind() == Line::kFoldLine ? l : nullptr;
    }
    }
    return nullptr;
}

bool Formatter::mapPageLineToEp(const Mp& mp, Ep& out) const {
    out.clear();
    Line* l = pageLineOf(mp);
    if (!l || !mp.bp)
        return false;
    KBL::BufferPointer pos(mp.bp->node, mp.bp->offset);
    if (!unitsHoldNode(l, pos.node)) {
        // The page-number node is made anew by every layout run; a position
        // on an old one belongs on the new one. A line without one offers
        // its first text instead.
        KBL::Node* node = l->special_node ? l->special_node : l->start_bp.node;
        if (!node)
            return false;
        pos.node = node;
    }
    LineUnit* unit = nullptr;
    int column = 0;
    int fromTop = l->unitAtOffset(pos, &unit, &column);
    // The offset may come from a longer, older text. With offset 3 and a new text "12", 3 is tried
    // first, then 2, and so on; stopping at 0 keeps the unsigned offset from wrapping.
    while (!unit && pos.offset > 0) {
        --pos.offset;
        fromTop = l->unitAtOffset(pos, &unit, &column);
    }
    if (!unit)
        return false;
    const int lineNum = mp.ptype == PT_FOLD ? mp.page_line_num : 1;
    out.set(mp.ptype, Bp(pos.node, pos.offset, unit), mp.para, mp.page_num, lineNum, fromTop, column);
    return true;
}

// Returns true only if mp was changed. Body positions are left alone.
bool Formatter::repairPosition(Mp& mp) const {
    if (mp.ptype != PT_HEADER && mp.ptype != PT_FOOTER && mp.ptype != PT_FOLD)
        return false;
    Page* pg = pageOf(mp);
    if (!pg)
        return false;
    Line* l = pageLineOf(mp);
    if (mp.ptype == PT_FOLD && !l) {
        // The fold line is gone from that place: the caret goes into the
        // page's body.
        Line* body = pg->beg_line;
        if (!body)
            return false;
        KBL::BufferPointer at(body->start_bp.node, body->start_bp.offset);
        mp.set(PT_NORMAL, &at, body->para, pg->page_num, pg->lineNumberOf(body));
        return true;
    }
    if (!l || !l->special_node)
        return false;
    if (mp.bp && unitsHoldNode(l, mp.bp->node)) {
        // Generated nodes are taken again by later layout runs: the node a
        // position stands on may now show a shorter text, such as a page
        // number with fewer digits.
        const unsigned length = textLength(mp.bp->node);
        // An offset equal to the length is valid: the caret stands behind the last character.
        if (mp.bp->offset <= length)
            return false;
        KBL::BufferPointer at(mp.bp->node, length);
        mp.set(mp.ptype, &at, mp.para, mp.page_num, mp.page_line_num);
        return true;
    }
    // The old offset is kept as far as the new text reaches: 3 on "12" becomes 2. A position
    // without a buffer pointer goes to the end.
    const unsigned limit = textLength(l->special_node);
    const unsigned offset = mp.bp && mp.bp->offset < limit ? mp.bp->offset : limit;
    KBL::BufferPointer at(l->special_node, offset);
    mp.set(mp.ptype, &at, mp.para, mp.page_num, mp.page_line_num);
    return true;
}

bool Formatter::repairSelection() {
    Mp beg, end;
    owner->getSelection(layer(), &beg, &end);
    // Both repairs run before either result is tested, so a repaired beginning does not keep the
    // end from being repaired.
    const bool a = repairPosition(beg);
    const bool b = repairPosition(end);
    if (!a && !b)
        return false;
    owner->setSelection(layer(), beg, end);
    return true;
}

bool Formatter::selectionPlace(bool end, LayoutPlace* place) const {
    const Ep& at = end ? sel_end : sel_beg;
    if (at.ptype == PT_NONE)
        return false;
    place->page = at.page_num;
    place->pageLine = at.page_line_num;
    place->column = at.column_pos;
    return true;
}

// Page and line count from 1, while page() takes an index from 0. If there is no such line, out is
// left untouched.
bool Formatter::positionAtColumn(int pageNum, int pageLine, int column, Mp* out) const {
    Page* pg = pageNum < 1 ? nullptr : page(pageNum - 1);
    Line* l = pg && pageLine >= 1 && pageLine <= page_line_num ? pg->lineInSlot(pageLine) : nullptr;
    if (!l)
        return false;
    positionAtColumn(pg, l, column, *out);
    return out->ptype != PT_NONE;
}

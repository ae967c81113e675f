#include "editor/engine/editing/Editor.h"

#include "editor/engine/layout/Ep.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/Line.h"

#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

// The selection commands of a layer. The start of a selection is its
// anchor and never moves while the selection is extended; the end moves.

namespace {

KBL::Node* edgeText(KBL::Node* root, bool first) {
    KBL::Node* found = nullptr;
    for (KBL::Node* c = root ? root->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        KBL::Node* t = c->getNodeType() == KBL::Node::TEXT_NODE ? c : edgeText(c, first);
        if (t) {
            found = t;
            if (first)
                break;
        }
    }
    return found;
}

// The body position at the start (end) of a paragraph's layer element;
// false when the element holds no text node.
bool paragraphEdge(const DocumentModel& m, KBL::Element* para, int layer, bool start, Mp* out) {
    KBL::Node* t = edgeText(m.layerElement(para, layer), start);
    if (!t)
        return false;
    KBL::BufferPointer at(t, start ? 0 : t->getNodeValue().length());
    out->set(PT_NORMAL, &at, para, 0, 0);
    return true;
}

bool onPage(int ptype) { return ptype == PT_HEADER || ptype == PT_FOOTER || ptype == PT_FOLD; }

} // namespace

void Editor::setSelection(const Mp& a, const Mp& b) {
    if (a.ptype != b.ptype || a.ptype == PT_NONE)
        return;
    // Outside the body a selection never leaves its line.
    if (onPage(a.ptype) && (a.page_num != b.page_num || a.page_line_num != b.page_line_num))
        return;
    if (isDetachedPosition(a) || isDetachedPosition(b))
        return;
    DocumentModel& m = *documentModel();
    if (m.begMp(layer()).equals(a) && m.endMp(layer()).equals(b))
        return;
    if (a.equals(b)) {
        setCursor(a);
        return;
    }
    beginCursorUndo();
    clearAllSelectionMarks();
    m.setSelection(layer(), a, b);
    syncSelections();
    updateAllSelections();
    notifySelectionAndRefresh();
    endCursorUndo();
}

namespace {

// A body position of the layer moved onto the paragraph's own text: a
// position on a node the layout made (a list or heading mark) goes to the
// start of the text, one past the end of its node to that end.
bool settleInText(const DocumentModel& m, int layer, Mp& mp) {
    if (mp.ptype != PT_NORMAL || !mp.para)
        return false;
    KBL::Element* le = m.layerElement(mp.para, layer);
    if (!le)
        return false;
    KBL::Node* node = mp.bp ? mp.bp->node : nullptr;
    if (!node || !node->getParentNode() || m.enclosingLayerElement(node, layer) != le) {
        KBL::Node* t = edgeText(le, true);
        if (!t || t == node)
            return false;
        KBL::BufferPointer at(t, 0);
        mp.set(PT_NORMAL, &at, mp.para, mp.page_num, mp.page_line_num);
        return true;
    }
    const unsigned length = node->getNodeValue().length();
    if (mp.bp->offset <= length)
        return false;
    KBL::BufferPointer at(node, length);
    mp.set(PT_NORMAL, &at, mp.para, mp.page_num, mp.page_line_num);
    return true;
}

} // namespace

void Editor::settleSelectionAfterStep() {
    DocumentModel& m = *documentModel();
    Mp beg(m.begMp(layer()));
    Mp end(m.endMp(layer()));
    if (beg.ptype == PT_NONE)
        return;
    bool changed = settleInText(m, layer(), beg);
    if (end.ptype != PT_NONE) {
        changed = settleInText(m, layer(), end) || changed;
        if (end.ptype != PT_NONE && end.equals(beg)) {
            end.clear();
            changed = true;
        }
    }
    if (!changed)
        return;
    clearAllSelectionMarks();
    if (end.ptype == PT_NONE)
        m.setCaret(layer(), beg);
    else
        m.setSelection(layer(), beg, end);
    syncSelections();
    updateAllSelections();
}

bool Editor::selectAll() {
    DocumentModel& m = *documentModel();
    Mp a, b;
    if (paragraphEdge(m, m.firstPara(), layer(), true, &a) && paragraphEdge(m, m.lastPara(), layer(), false, &b))
        setSelection(a, b);
    return true;
}

bool Editor::selectParagraph() {
    DocumentModel& m = *documentModel();
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    KBL::Element* lastPara = last.ptype != PT_NONE ? last.para : first.para;
    Mp a, b;
    if (paragraphEdge(m, first.para, layer(), true, &a) && paragraphEdge(m, lastPara, layer(), false, &b))
        setSelection(a, b);
    return true;
}

bool Editor::clearSelection() {
    DocumentModel& m = *documentModel();
    if (m.endMp(layer()).ptype != PT_NONE) {
        Mp anchor(m.begMp(layer()));
        setCursor(anchor);
    }
    return true;
}

namespace {

bool extendByChar(Editor& e, bool forward) {
    Formatter* f = e.layout();
    if (!f) {
        e.errorBeep();
        return false;
    }
    Mp anchor(e.documentModel()->begMp(e.layer()));
    Mp end;
    // The formatter refuses a step that would change the position kind.
    if (!(forward ? f->extendForward(end) : f->extendBackward(end))) {
        e.errorBeep();
        return false;
    }
    if (end.equals(anchor))
        e.setCursor(anchor);
    else
        e.setSelection(anchor, end);
    return true;
}

bool extendByLine(Editor& e, bool up) {
    Formatter* f = e.layout();
    if (!f || f->sel_beg.ptype != PT_NORMAL) {
        e.errorBeep();
        return false;
    }
    const Ep& moving = f->hasSelection() ? f->sel_end : f->sel_beg;
    Line* l = moving.line();
    // Only body lines: running heads and fold lines are passed over.
    Line* target = l ? (up ? f->lines.previousOf(l) : f->lines.nextOf(l)) : nullptr;
    if (!target) {
        e.errorBeep();
        return false;
    }
    Mp end;
    f->positionAtColumn(target->page, target, moving.column_pos, end);
    Mp anchor(e.documentModel()->begMp(e.layer()));
    e.setSelection(anchor, end);
    return true;
}

} // namespace

bool Editor::extendSelectionForward() { return extendByChar(*this, true); }

bool Editor::extendSelectionBackward() { return extendByChar(*this, false); }

bool Editor::extendSelectionUp() { return extendByLine(*this, true); }

bool Editor::extendSelectionDown() { return extendByLine(*this, false); }

/*
 * Moves the caret by word, line, paragraph and page, and by character through the Formatter. A
 * command reads the current position from the formatter or the model, finds the target line, page
 * or text node, and builds an Mp. setCursor then stores it in the model, brings the other layers
 * and the formatters into step, and drops the selection. Line, page and paragraph moves downwards
 * start from the end of a selection, those upwards from its beginning. A command that finds no
 * target returns false and leaves the caret alone, in many cases with a beep.
 */
#include "editor/engine/editing/Editor.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/engine/layout/Ep.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/Line.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/layout/Page.h"

#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

// The cursor commands of a layer: each works out a target position from the
// layer's layout and hands it to setCursor.

namespace {

bool isLead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The first (last) text node under a node in document order.
KBL::Node* edgeTextUnder(KBL::Node* root, bool first) {
    // For the last text node the loop runs on and a later hit replaces an earlier one. Elements
    // without text return null and leave the hit unchanged.
    KBL::Node* found = nullptr;
    for (KBL::Node* c = root ? root->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        KBL::Node* t = c->getNodeType() == KBL::Node::TEXT_NODE ? c : edgeTextUnder(c, first);
        if (t) {
            found = t;
            if (first)
                break;
        }
    }
    return found;
}

// The line of the text unit an editor position stands on.
Line* lineOf(const Ep& e) { return e.ptype == PT_NONE ? nullptr : e.line(); }

// A word ends at a space, a TAB, an ideographic space, "、" or "。".
int boundaryWidth(const unsigned char* t, int i, int n) {
    if (t[i] == 0x20 || t[i] == 0x09)
        return 1;
    // The second byte must lie inside the line: 0x81 0x41 gives 2, but 0x81 as the last byte gives
    // 0.
    if (t[i] == 0x81 && i + 1 < n && t[i + 1] >= 0x40 && t[i + 1] <= 0x42)
        return 2;
    return 0;
}

// A lead byte at the end of the line counts as one byte, so that a scan never steps past n.
int charWidth(const unsigned char* t, int i, int n) { return isLead(t[i]) && i + 1 < n ? 2 : 1; }

KBL::String lineText(const Line* l) {
    KBL::String s;
    l->unitText(s);
    return s;
}

// Unsigned, because the tests for lead bytes compare with values of 0x80 and above, which a signed
// char would hold as negative numbers.
const unsigned char* bytesOf(const KBL::String& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

} // namespace

// Null when the layer's formatter is of another kind. Commands that need lines or pages test for
// this first.
Formatter* Editor::layout() const { return dynamic_cast<Formatter*>(formatter()); }

void Editor::clearAllSelectionMarks() {
    for (int l = 0; l < 3; ++l)
        if (Formatter* f = dynamic_cast<Formatter*>(documentModel()->formatter(l)))
            f->clearSelectionMarks();
}

void Editor::updateAllSelections() {
    for (int l = 0; l < 3; ++l)
        if (Formatter* f = dynamic_cast<Formatter*>(documentModel()->formatter(l)))
            f->updateSelection();
}

// The one place where the motion commands change the caret. The order matters: the old marks go
// first, then the model gets the caret, and the formatters update only after the selections are
// synced.
void Editor::setCursor(const Mp& pos) {
    DocumentModel& m = *documentModel();
    // A caret that already stands there, with no selection to drop, causes no undo entry, no
    // refresh and no sound.
    if (m.endMp(layer()).ptype == PT_NONE && m.begMp(layer()).equals(pos))
        return;
    beginCursorUndo();
    clearAllSelectionMarks();
    m.setCaret(layer(), pos);
    syncSelections();
    updateAllSelections();
    notifySelectionAndRefresh();
    endCursorUndo();

    // From here on only the sound cue for screen reader users is decided; the caret is already
    // set.
    EditorView* v = owner_->services().view;
    Formatter* f = layout();
    if (!v || !f || owner_->settings().screenReader == 0)
        return;
    Ep e;
    f->toEp(pos, e);
    const Bp* at = e.textPosition();
    // These are the attribute bits that prepareCandidates also demands before it offers readings.
    bool cue = at && at->lu && (at->lu->attr & 0x50000) != 0;
    if (!cue && pos.ptype == PT_NORMAL && pos.bp && pos.bp->node &&
        pos.bp->offset >= pos.bp->node->getNodeValue().length()) {
        // At the end of a text node the next word may be a ruby with its
        // own readings.
        KBL::Element* le = m.layerElement(pos.para, layer());
        // Becomes true once the child holding the caret is passed. The next child with text then
        // decides: a ruby gives the cue, plain text does not, and the search ends either way.
        bool after = false;
        for (KBL::Node* n = le ? le->getFirstChild() : nullptr; n && !cue; n = n->getNextSibling()) {
            KBL::Node* t = n->getNodeType() == KBL::Node::TEXT_NODE ? n : edgeTextUnder(n, true);
            if (after && t) {
                cue = t->getParentNode() && m.isElementNamed(t->getParentNode(), ModelName::ruby);
                break;
            }
            // The second test covers a caret inside an element such as a ruby, where the child
            // itself is not the caret's node.
            if (n == pos.bp->node || (t && t == pos.bp->node))
                after = true;
        }
    }
    if (cue)
        v->playMultiCandidateSound(layer());
}

// Works on the tree alone, so it also serves a layer without a layout. The start is offset 0 of
// the first text node, the end is the length of the last one.
bool Editor::moveToParagraph(KBL::Element* para, bool start) {
    KBL::Node* t = edgeTextUnder(documentModel()->layerElement(para, layer()), start);
    if (!t)
        return false;
    KBL::BufferPointer at(t, start ? 0 : t->getNodeValue().length());
    setCursor(Mp(PT_NORMAL, &at, para, 0, 0));
    return true;
}

bool Editor::moveToDocumentStart() { return moveToParagraph(documentModel()->firstPara(), true); }

bool Editor::moveToDocumentEnd() { return moveToParagraph(documentModel()->lastPara(), false); }

bool Editor::moveToPage(int displayNumber) {
    Formatter* f = layout();
    Page* pg = f ? f->pageByDisplayNumber(displayNumber) : nullptr;
    Line* l = pg ? pg->beg_line : nullptr;
    if (!l) {
        errorBeep();
        return false;
    }
    KBL::BufferPointer at(l->start_bp.node, l->start_bp.offset);
    // lineIndexInPage counts from 0, the line number in an Mp from 1.
    setCursor(Mp(l->ptype(), &at, l->para, pg->page_num, f->lineIndexInPage(l) + 1));
    return true;
}

bool Editor::moveToPageLine(Page* pg, int n) {
    if (!pg || !pg->physical_beg_line)
        return false;
    Line* l = pg->physical_beg_line;
    int number = 1;
    while (number < n && l != pg->physical_end_line && l->next_physical_line) {
        l = l->next_physical_line;
        ++number;
    }
    KBL::BufferPointer at(l->start_bp.node, l->start_bp.offset);
    setCursor(Mp(l->ptype(), &at, l->para, pg->page_num, number));
    return true;
}

bool Editor::moveToPreviousPage() {
    Formatter* f = layout();
    Line* l = f ? lineOf(f->sel_beg) : nullptr;
    Page* pg = l && l->page ? f->pages.previousOf(l->page) : nullptr;
    return pg ? moveToPageLine(pg, f->lineIndexInPage(l) + 1) : false;
}

bool Editor::moveToNextPage() {
    Formatter* f = layout();
    // Forward moves count from the end of the selection, so a selection over two pages leads to
    // the page after the second.
    Line* l = f ? lineOf(f->hasSelection() ? f->sel_end : f->sel_beg) : nullptr;
    Page* pg = l && l->page ? f->pages.nextOf(l->page) : nullptr;
    return pg ? moveToPageLine(pg, f->lineIndexInPage(l) + 1) : false;
}

bool Editor::moveToPreviousPageTop() {
    Formatter* f = layout();
    Line* l = f ? lineOf(f->sel_beg) : nullptr;
    Page* pg = l && l->page ? f->pages.previousOf(l->page) : nullptr;
    return pg ? moveToPageLine(pg, 1) : false;
}

bool Editor::moveToNextPageTop() {
    Formatter* f = layout();
    Line* l = f ? lineOf(f->hasSelection() ? f->sel_end : f->sel_beg) : nullptr;
    Page* pg = l && l->page ? f->pages.nextOf(l->page) : nullptr;
    return pg ? moveToPageLine(pg, 1) : false;
}

bool Editor::moveToParagraphStart() {
    Mp first, last;
    documentModel()->getOrderedSelection(layer(), &first, &last);
    KBL::Node* t = edgeTextUnder(documentModel()->layerElement(first.para, layer()), true);
    if (first.ptype == PT_NONE || !t)
        return false;
    KBL::BufferPointer at(t, 0);
    setCursor(Mp(first.ptype, &at, first.para, first.page_num, first.page_line_num));
    return true;
}

bool Editor::moveToParagraphEnd() {
    Mp first, last;
    documentModel()->getOrderedSelection(layer(), &first, &last);
    // With a selection, the paragraph of its later end is meant, not the one where it starts.
    const Mp& later = last.ptype != PT_NONE ? last : first;
    KBL::Node* t = edgeTextUnder(documentModel()->layerElement(later.para, layer()), false);
    if (first.ptype == PT_NONE || !t)
        return false;
    KBL::BufferPointer at(t, t->getNodeValue().length());
    setCursor(Mp(first.ptype, &at, later.para, later.page_num, later.page_line_num));
    return true;
}

bool Editor::moveToLineStart() {
    Formatter* f = layout();
    Line* l = f ? lineOf(f->sel_beg) : nullptr;
    if (!l)
        return false;
    // At offset 0 of a wrapped body line the caret also stands at the end
    // of the line before, so Home goes to that line's start.
    if (l->kind() == Line::kBody && !(l->default_attr & Line::kFirstLine) && f->sel_beg.offset_from_line_top == 0)
        if (Line* prev = f->lines.previousOf(l))
            l = prev;
    const Mp& c = f->sel_beg;
    KBL::BufferPointer at(l->start_bp.node, l->start_bp.offset);
    setCursor(Mp(l->ptype(), &at, l->para, c.page_num, c.page_line_num));
    return true;
}

bool Editor::moveToLineEnd() {
    Formatter* f = layout();
    Line* l = f ? lineOf(f->sel_beg) : nullptr;
    if (!l || !l->end_bp)
        return false;
    KBL::String text = lineText(l);
    KBL::BufferPointer at(l->end_bp->node, l->end_bp->offset);
    // A forced line break ends the line: the caret stops before it.
    if (text.length() > 0 && text.data()[text.length() - 1] == 0x0B && at.offset > 0)
        --at.offset;
    const Mp& c = f->sel_beg;
    setCursor(Mp(l->ptype(), &at, l->para, c.page_num, c.page_line_num));
    return true;
}

bool Editor::moveForward() {
    DocumentModel& m = *documentModel();
    if (m.endMp(layer()).ptype != PT_NONE) {
        // A selection collapses to its end without a further step. The copy keeps the position
        // while setCursor resets the selection in the model.
        Mp end(m.endMp(layer()));
        setCursor(end);
        return true;
    }
    Formatter* f = layout();
    Mp out;
    if (!f || !f->moveForward(out)) {
        errorBeep();
        return false;
    }
    setCursor(out);
    return true;
}

bool Editor::moveBackward() {
    DocumentModel& m = *documentModel();
    if (m.endMp(layer()).ptype != PT_NONE) {
        // The counterpart of moveForward: the caret returns to the beginning recorded in the
        // model.
        Mp anchor(m.begMp(layer()));
        setCursor(anchor);
        return true;
    }
    Formatter* f = layout();
    Mp out;
    if (!f || !f->moveBackward(out)) {
        errorBeep();
        return false;
    }
    setCursor(out);
    return true;
}

namespace {

// The line Up or Down goes to from a line of the given position kind.
Line* verticalTarget(const Formatter& f, Line* l, int ptype, bool up, bool permitHeads) {
    if (ptype == PT_NORMAL && !permitHeads)
        return up ? f.lines.previousOf(l) : f.lines.nextOf(l);
    if (ptype == PT_NORMAL || ptype == PT_HEADER || ptype == PT_FOOTER || ptype == PT_FOLD)
        return up ? l->prev_physical_line : l->next_physical_line;
    return nullptr;
}

} // namespace

bool Editor::moveUp() {
    Formatter* f = layout();
    const EditorSettings& s = owner_->settings();
    Line* l = f ? lineOf(f->sel_beg) : nullptr;
    Line* target = l ? verticalTarget(*f, l, f->sel_beg.ptype, true, s.permitUpToHeader) : nullptr;
    if (!target) {
        errorBeep();
        return false;
    }
    Mp out;
    // The column of the old position is handed on, so the caret stays as near to it as the target
    // line allows.
    f->positionAtColumn(target->page, target, f->sel_beg.column_pos, out);
    setCursor(out);
    return true;
}

bool Editor::moveDown() {
    Formatter* f = layout();
    const EditorSettings& s = owner_->settings();
    // Down leaves from the end of a selection, where Up leaves from its beginning.
    const Ep* from = f ? (f->hasSelection() ? &f->sel_end : &f->sel_beg) : nullptr;
    Line* l = from ? lineOf(*from) : nullptr;
    Line* target = l ? verticalTarget(*f, l, from->ptype, false, s.permitDownToHeader) : nullptr;
    if (!target) {
        errorBeep();
        return false;
    }
    Mp out;
    f->positionAtColumn(target->page, target, from->column_pos, out);
    setCursor(out);
    return true;
}

bool Editor::moveToPreviousParagraph() {
    Formatter* f = layout();
    Line* l = f && f->sel_beg.ptype == PT_NORMAL ? lineOf(f->sel_beg) : nullptr;
    if (!l) {
        errorBeep();
        return false;
    }
    KBL::Element* prev = documentModel()->prevPara(l->para);
    if (!prev)
        return false;
    // Walking backwards, the first line that belongs to prev is its last one, so the caret lands
    // on the line nearest to where it came from.
    for (Line* x = f->lines.previousOf(l); x; x = f->lines.previousOf(x)) {
        if (x->para == prev) {
            Mp out;
            f->positionAtColumn(x->page, x, f->sel_beg.column_pos, out);
            setCursor(out);
            return true;
        }
    }
    errorBeep();
    return false;
}

bool Editor::moveToNextParagraph() {
    Formatter* f = layout();
    const Ep* from = f ? (f->hasSelection() ? &f->sel_end : &f->sel_beg) : nullptr;
    Line* l = from && from->ptype == PT_NORMAL ? lineOf(*from) : nullptr;
    KBL::Element* next = l ? documentModel()->nextPara(l->para) : nullptr;
    // Walking forwards, the first match is the first line of the next paragraph. With no next
    // paragraph the loop does not run and the command ends in the beep.
    for (Line* x = next ? f->lines.nextOf(l) : nullptr; x; x = f->lines.nextOf(x)) {
        if (x->para == next) {
            Mp out;
            f->positionAtColumn(x->page, x, from->column_pos, out);
            setCursor(out);
            return true;
        }
    }
    errorBeep();
    return false;
}

bool Editor::moveToHeader() {
    Formatter* f = layout();
    Line* l = f ? lineOf(f->sel_beg) : nullptr;
    Page* pg = l ? l->page : nullptr;
    // A page has a header only if its first physical line is flagged as one; otherwise that line
    // is ordinary content and the command is refused.
    Line* head = pg ? pg->physical_beg_line : nullptr;
    if (!head || !(head->default_attr & Line::kHeader)) {
        errorBeep();
        return false;
    }
    KBL::BufferPointer at(head->start_bp.node, head->start_bp.offset);
    setCursor(Mp(head->ptype(), &at, head->para, pg->page_num, 1));
    return true;
}

bool Editor::moveToFooter() {
    Formatter* f = layout();
    Line* l = f ? lineOf(f->sel_beg) : nullptr;
    Page* pg = l ? l->page : nullptr;
    Line* foot = pg ? pg->physical_end_line : nullptr;
    if (!foot || !(foot->default_attr & Line::kFooter)) {
        errorBeep();
        return false;
    }
    KBL::BufferPointer at(foot->start_bp.node, foot->start_bp.offset);
    setCursor(Mp(foot->ptype(), &at, foot->para, pg->page_num, f->page_line_num));
    return true;
}

namespace {

// The line after (before) l when it belongs to the same paragraph.
Line* sameParagraphLine(const Formatter& f, Line* l, bool next) {
    // Heads and fold lines stand alone; only body lines continue on another line. This keeps the
    // word moves inside one paragraph.
    if (l->kind() != Line::kBody)
        return nullptr;
    Line* x = next ? f.lines.nextOf(l) : f.lines.previousOf(l);
    return x && x->para == l->para ? x : nullptr;
}

} // namespace

// Skips the rest of the current word, then the blanks and punctuation behind it, and stops at the
// next word. In "ab cd" from 0 the space at 2 ends the word and the caret goes to 3. If the
// paragraph ends first, the caret goes to the end of its last line.
bool Editor::moveToNextWord() {
    Formatter* f = layout();
    if (!f || f->sel_beg.ptype == PT_NONE)
        return false;
    Line* l = lineOf(f->sel_beg);
    if (!l) {
        errorBeep();
        return false;
    }
    KBL::String text = lineText(l);
    int n = static_cast<int>(text.length());
    int i = f->sel_beg.offset_from_line_top;
    if (i >= n) {
        errorBeep();
        return false;
    }
    bool skippingWord = true;
    for (;;) {
        const unsigned char* t = bytesOf(text);
        bool found = false;
        while (i < n) {
            const int b = boundaryWidth(t, i, n);
            if (skippingWord) {
                // The boundary is not consumed here: the next round sees it again and steps over
                // it. A caret already on a boundary therefore skips only blanks.
                if (b)
                    skippingWord = false;
                else
                    i += charWidth(t, i, n);
            } else if (b) {
                i += b;
            } else {
                found = true;
                break;
            }
        }
        if (found)
            break;
        // skippingWord keeps its value across the line change, so a word wrapped over two lines
        // counts as one.
        Line* next = sameParagraphLine(*f, l, true);
        if (!next) {
            i = n;
            break;
        }
        l = next;
        text = lineText(l);
        n = static_cast<int>(text.length());
        i = 0;
        if (n == 0) {
            errorBeep();
            return false;
        }
    }
    Mp out;
    f->positionAtLineOffset(l->page, l, i > n ? n : i, out);
    // positionAtLineOffset reports that it found no place by leaving the kind at PT_NONE.
    if (out.ptype == PT_NONE) {
        errorBeep();
        return false;
    }
    setCursor(out);
    return true;
}

// Goes back over blanks and then over one word, to that word's first byte. In "ab cd" from 5 it
// stops at 3; from 3 it passes the space and the first word and stops at 0.
bool Editor::moveToPreviousWord() {
    Formatter* f = layout();
    if (!f || f->sel_beg.ptype == PT_NONE)
        return false;
    Line* l = lineOf(f->sel_beg);
    int i = f->sel_beg.offset_from_line_top;
    // Offset 0 is the end of the road on the first line of a paragraph and on running heads. On a
    // wrapped line the search can go on in the line before.
    if (!l || (i == 0 && (l->kind() != Line::kBody || (l->default_attr & Line::kFirstLine)))) {
        errorBeep();
        return false;
    }
    KBL::String text = lineText(l);
    bool skippingBlanks = true;
    for (;;) {
        if (i == 0) {
            Line* prev = sameParagraphLine(*f, l, false);
            // The start of the paragraph ends the search, even if only blanks were passed.
            if (!prev)
                break;
            l = prev;
            text = lineText(l);
            i = static_cast<int>(text.length());
            continue;
        }
        const unsigned char* t = bytesOf(text);
        const int n = static_cast<int>(text.length());
        // With "a" 0x82 0xA0 and i = 3, the byte at 1 is a lead byte, so the step goes to 1 and
        // takes the whole character.
        const int j = i >= 2 && isLead(t[i - 2]) ? i - 2 : i - 1;
        const bool boundary = boundaryWidth(t, j, n) != 0;
        if (skippingBlanks) {
            if (boundary)
                i = j;
            else
                skippingBlanks = false;
        } else if (boundary) {
            // i is not moved onto the boundary, so it still marks the first byte of the word.
            break;
        } else {
            i = j;
        }
    }
    Mp out;
    f->positionAtLineOffset(l->page, l, i, out);
    if (out.ptype == PT_NONE) {
        errorBeep();
        return false;
    }
    setCursor(out);
    return true;
}

// Takes a caret out of a running head or fold line to the nearest place in the body. A caret
// already in the body, or none at all, is left as it is.
void Editor::relocateCursor() {
    Formatter* f = layout();
    Mp cursor(documentModel()->begMp(layer()));
    if (!f || cursor.ptype == PT_NONE || cursor.ptype == PT_NORMAL)
        return;
    Mp out;
    f->nearestBodyPosition(cursor, out);
    setCursor(out);
}

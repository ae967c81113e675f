/*
 * Turns typed bytes, deletions and paragraph splits of one layer into changes of the node tree,
 * and runs the corpus correction over all paragraphs. Deletion has one core, deleteSelectedText:
 * deleteChar first extends a selection over the next character, deleteBackward first steps back,
 * and splitParagraph clears the selection with it. The core and the split each open a paragraph
 * undo, change the text nodes, translate, reformat and notify, then close the undo. A two-byte
 * character arrives in two inputChar calls, with pendingLeadByte as the state between them.
 */
#include "editor/engine/editing/Editor.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/model/tree/DocumentModel.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <vector>

// Typing, deleting and splitting paragraphs in a layer, and the corpus
// correction of the whole document.

namespace {

// The Shift_JIS lead bytes. The gap from 0xA1 to 0xDF holds single-byte half-width katakana.
bool isLead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Goes down into child elements, so the base text inside a ruby is found as well, in document
// order.
void textNodesOf(KBL::Node* node, std::vector<KBL::Node*>* out) {
    for (KBL::Node* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            out->push_back(c);
        else if (c->getNodeType() == KBL::Node::ELEMENT_NODE)
            textNodesOf(c, out);
    }
}

KBL::Node* firstText(KBL::Node* node) {
    std::vector<KBL::Node*> texts;
    textNodesOf(node, &texts);
    return texts.empty() ? nullptr : texts.front();
}

KBL::Node* lastText(KBL::Node* node) {
    std::vector<KBL::Node*> texts;
    textNodesOf(node, &texts);
    return texts.empty() ? nullptr : texts.back();
}

// Replaces bytes [from, to) of a text node's value by nothing.
void eraseBytes(KBL::Node* node, unsigned from, unsigned to) {
    const KBL::TString<char>& v = node->getNodeValue();
    const unsigned n = v.length();
    // With the end cut back to the length, a start past the end also falls under the test below
    // and nothing changes. On "abcdef", 2 to 4 leaves "abef".
    if (to > n)
        to = n;
    if (from >= to)
        return;
    KBL::TString<char> kept(v.data(), from);
    kept.append(v.data() + to, n - to);
    node->setNodeValue(kept);
}

// removeChild only detaches the node, so it is deleted here; callers must not use the pointer
// afterwards.
void removeAndDelete(KBL::Node* node) {
    if (KBL::Node* parent = node->getParentNode())
        parent->removeChild(node);
    delete node;
}

// All children of a layer element go; one empty text node stays, so that a
// caret can stand in it.
void emptyLayer(KBL::Element* le) {
    if (!le)
        return;
    while (KBL::Node* c = le->getFirstChild())
        removeAndDelete(c);
    le->appendChild(le->getOwnerDocument()->createTextNode(nullptr));
}

// Holds the document in its long-operation state for one run.
struct LongRun {
    // Tied to a scope, so that the long operation also ends when the loop is left early.
    explicit LongRun(Document* d) : doc(d) { doc->beginLongOperation(); }
    ~LongRun() { doc->endLongOperation(); }
    Document* doc;
};

} // namespace

bool Editor::insertTextUnlessReadOnly(const KBL::TSubString<char>& bytes) {
    if (owner_->isReadOnly())
        return false;
    return insertText(bytes);
}

bool Editor::inputChar(unsigned char c) {
    if (owner_->isReadOnly())
        return false;
    // Only a byte with no lead byte before it can become one. For 0x82 0xA0 the first call stores
    // 0x82 and inserts nothing, and the second inserts both bytes. After a pending lead byte, even
    // a byte in the lead range is taken as the second half.
    if (pendingLeadByte == 0 && isLead(c)) {
        pendingLeadByte = c;
        return true;
    }
    if (c >= 0x20) {
        char bytes[2];
        unsigned n = 0;
        if (pendingLeadByte != 0)
            bytes[n++] = static_cast<char>(pendingLeadByte);
        bytes[n++] = static_cast<char>(c);
        pendingLeadByte = 0;
        return insertText(KBL::TString<char>(bytes, n));
    }
    // A lead byte stays pending across control characters.
    switch (c) {
    case 8:
        return deleteBackward();
    case 9:
        // No tabs in running heads and fold lines.
        if (documentModel()->begMp(layer()).ptype == PT_NORMAL)
            return insertText(KBL::TString<char>("\t", 1));
        errorBeep();
        return false;
    case 13:
        return splitParagraph();
    }
    return inputControlChar(c);
}

// Erases the selected bytes at both ends, removes what lies between, and joins the two paragraphs
// if the selection spans more than one. The caret ends where the selection began. Returns false
// without a beep when nothing is selected.
bool Editor::deleteSelectedText() {
    if (!isSelectionEditable(false)) {
        errorBeep();
        return false;
    }
    DocumentModel& m = *documentModel();
    if (m.endMp(layer()).ptype == PT_NONE)
        return false;
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    const int ptype = first.ptype;
    KBL::Element* p = first.para;
    KBL::Element* q = last.para;
    // The walks below climb from each end to its layer element: an end
    // outside its paragraph's element of this layer would take them past it.
    if (m.enclosingLayerElement(first.bp->node, layer()) != m.layerElement(p, layer()) ||
        m.enclosingLayerElement(last.bp->node, layer()) != m.layerElement(q, layer())) {
        errorBeep();
        return false;
    }
    clearAllSelectionMarks();
    beginParaUndo(ptype, p, q);
    // Only paragraphs that go can take bookmarks with them.
    const bool parasRemoved = p != q;
    // Dissolving a ruby changes the nodes at the ends, so the positions are fetched again before
    // node pointers are taken from them.
    if (unwrapRubyAtSelectionEnds())
        m.getOrderedSelection(layer(), &first, &last);
    KBL::Node* a = first.bp->node;
    KBL::Node* b = last.bp->node;
    const unsigned ao = first.bp->offset;
    const unsigned bo = last.bp->offset;
    // Collected before the join, because the reformatting at the end still passes the layer
    // elements of both paragraphs.
    KBL::Element* pLayers[3];
    KBL::Element* qLayers[3];
    for (int l = 0; l < 3; ++l) {
        pLayers[l] = m.layerElement(p, l);
        qLayers[l] = m.layerElement(q, l);
    }
    bool adjacent = true;
    if (a == b) {
        eraseBytes(a, ao, bo);
    } else {
        // With "ab|cd" in the first node and "w|xyz" in the last, "ab" and "xyz" remain.
        eraseBytes(a, ao, a->getNodeValue().length());
        eraseBytes(b, 0, bo);
        if (p == q) {
            std::vector<KBL::Node*> between;
            KBL::BufferPointer from(a, ao), to(b, bo);
            collectNodesBetween(&between, &from, &to);
            // An element of the collection takes its collected children
            // along; they are deleted with it.
            for (KBL::Node* n : between) {
                bool insideOther = false;
                for (KBL::Node* x = n->getParentNode(); x && !insideOther; x = x->getParentNode())
                    for (KBL::Node* o : between)
                        insideOther = insideOther || o == x;
                if (!insideOther)
                    removeAndDelete(n);
            }
            // The text is joined into a, not b, so that a and ao still name the caret position:
            // "ab" and "xyz" become "abxyz" with the caret at 2.
            if (a->getNextSibling() == b) {
                KBL::TString<char> joined(a->getNodeValue());
                joined.append(b->getNodeValue());
                a->setNodeValue(joined);
                removeAndDelete(b);
            }
        } else {
            KBL::Element* pActive = pLayers[layer()];
            KBL::Element* qActive = qLayers[layer()];
            // The ends are already erased, so an empty first text node means that the selection
            // began at the very start of P; an empty last one means that it reached the end of Q.
            const bool fromStart = a == firstText(pActive) && a->getNodeValue().length() == 0;
            const bool toEnd = b == lastText(qActive) && b->getNodeValue().length() == 0;
            // The ends sit directly in their layer elements once rubies at
            // the ends are dissolved.
            for (KBL::Node* x = a; x && x != pActive; x = x->getParentNode())
                while (KBL::Node* n = x->getNextSibling())
                    removeAndDelete(n);
            for (KBL::Node* x = b; x && x != qActive; x = x->getParentNode())
                while (KBL::Node* n = x->getPreviousSibling())
                    removeAndDelete(n);
            // Each round asks again for the paragraph after p, because mid has just been deleted
            // and cannot lead to its successor.
            for (KBL::Element* mid = m.nextPara(p); mid && mid != q; mid = m.nextPara(p)) {
                adjacent = false;
                removeAndDelete(mid);
            }
            // A selection from the very start of P (to the very end of Q)
            // takes P's (Q's) whole content in every layer.
            for (int l = 0; l < 3; ++l) {
                // The active layer has already lost exactly the selected bytes; only the other
                // layers need emptying.
                if (l == layer())
                    continue;
                if (fromStart)
                    emptyLayer(pLayers[l]);
                if (toEnd)
                    emptyLayer(qLayers[l]);
            }
            joinParagraphs(p, q);
        }
    }
    autoTranslateParagraph(p);
    setSourceAttr(pLayers[layer()]);
    Formatter* f = layout();
    KBL::BufferPointer at(a, ao);
    // Without a layout the raw position is used as it is.
    if (f)
        at = f->normalizedPosition(at);
    m.setCaret(layer(), Mp(ptype, &at, p, first.page_num, first.page_line_num));
    owner_->setModified(true);
    if (parasRemoved)
        owner_->rebuildMarkerMenu();
    syncSelections();
    if (ptype == PT_NORMAL) {
        for (int l = 0; l < 3; ++l) {
            // A layer whose formatter is not a Formatter has no partial reformatting and is
            // formatted whole.
            Formatter* lf = dynamic_cast<Formatter*>(m.formatter(l));
            if (!lf)
                m.formatter(l)->formatAll();
            else if (adjacent)
                lf->reformatJoined(pLayers[l], qLayers[l]);
            else
                lf->formatAll(); // the lines of the paragraphs between go too
        }
    } else if (ptype == PT_HEADER || ptype == PT_FOOTER) {
        formatAllLayers();
    }
    notifySelectionAndRefresh();
    // Only p is left at this point, so it closes the undo range at both ends.
    endParaUndo(ptype, p, p);
    return true;
}

bool Editor::deleteSelection(bool query) {
    if (query)
        return documentModel()->endMp(layer()).ptype != PT_NONE;
    return deleteSelectedText();
}

bool Editor::deleteChar() {
    if (documentModel()->endMp(layer()).ptype == PT_NONE && !extendSelectionForward())
        return false;
    if (!deleteSelectedText()) {
        // Drops the selection made above, so that a refused deletion does not leave a character
        // selected.
        clearSelection();
        return false;
    }
    return true;
}

bool Editor::deleteBackward() {
    if (documentModel()->endMp(layer()).ptype != PT_NONE)
        return deleteSelectedText();
    // Backspace is one step back followed by a forward delete; if the delete is refused, the step
    // is taken back.
    if (!moveBackward())
        return false;
    if (!deleteChar()) {
        moveForward();
        return false;
    }
    return true;
}

bool Editor::splitParagraph() {
    DocumentModel& m = *documentModel();
    if (m.begMp(layer()).ptype != PT_NORMAL || !isSelectionEditable(false)) {
        errorBeep();
        return false;
    }
    // With no selection this returns false, which is no error here. Otherwise it has closed its
    // own undo before the one for the split opens.
    deleteSelectedText();
    clearAllSelectionMarks();
    Mp caret(m.begMp(layer()));
    KBL::Element* p = caret.para;
    beginParaUndo(caret.ptype, p, p);
    // The split point must not lie inside a ruby. When the caret has been moved out, its node and
    // offset are read anew.
    if (moveCaretOutOfRuby())
        caret.assign(m.begMp(layer()));
    KBL::Node* n = caret.bp->node;
    const unsigned o = caret.bp->offset;
    KBL::Element* next = m.nextPara(p);
    // The new paragraph goes in front of the following one, or behind p when p is the last.
    KBL::Element* r = next ? m.insertNewPara(next, false) : m.insertNewPara(p, true);
    if (!r) {
        endParaUndo(caret.ptype, p, p);
        errorBeep();
        return false;
    }
    if (owner_->settings().copyParaAttr) {
        m.copyParaAttributes(r, p);
        // Only the first half of a split paragraph starts a page.
        m.setNewPage(r, false);
    }
    KBL::Element* pLayer = m.layerElement(p, layer());
    KBL::Element* rLayer = m.layerElement(r, layer());
    std::vector<KBL::Node*> texts;
    textNodesOf(pLayer, &texts);
    const bool lastNode = !texts.empty() && texts.back() == n;
    // At the very end of the last text node there is nothing to carry over, and r stays as it was
    // inserted.
    if (!(lastNode && o >= n->getNodeValue().length())) {
        setSourceAttr(pLayer);
        const KBL::TString<char>& v = n->getNodeValue();
        const unsigned from = o < v.length() ? o : v.length();
        // Copied before eraseBytes changes the node that v refers to. Splitting "abcd" at 1 leaves
        // "a" in p and gives "bcd" to r.
        KBL::TString<char> tail(v.data() + from, v.length() - from);
        setSourceAttr(rLayer);
        KBL::Node* target = firstText(rLayer);
        if (!target)
            target = rLayer->appendChild(m.dom()->createTextNode(nullptr));
        KBL::TString<char> filled(target->getNodeValue());
        filled.append(tail);
        target->setNodeValue(filled);
        eraseBytes(n, from, v.length());
        // The nodes behind the split point follow the tail in their old order. The next sibling is
        // read from n each time, since the one just moved now belongs to r.
        while (KBL::Node* s = n->getNextSibling()) {
            s->getParentNode()->removeChild(s);
            rLayer->appendChild(s);
        }
    }
    owner_->setModified(true);
    autoTranslateParagraph(p);
    autoTranslateParagraph(r);
    syncSelections();
    reformatRange(p, next);
    // The split point is now the end of p, so one step forward enters r. Without a layout
    // moveForward cannot work, and r is addressed directly.
    if (layout()) {
        moveForward();
        moveToParagraphStart();
    } else {
        moveToParagraph(r, true);
    }
    notifySelectionAndRefresh();
    endParaUndo(caret.ptype, p, r);
    return true;
}

// Corrects each paragraph in turn under one undo range from the first to the last. Returns false
// for an empty document or a cancelled run.
bool Editor::correctDocumentByCorpus() {
    DocumentModel& m = *documentModel();
    KBL::Element* first = m.firstPara();
    KBL::Element* last = m.lastPara();
    if (!first)
        return false;
    beginParaUndo(PT_NORMAL, first, last);
    int count = 0;
    for (KBL::Element* p = first; p; p = m.nextPara(p))
        ++count;
    ProgressSink* progress = owner_->services().progress;
    EditorView* v = owner_->services().view;
    bool cancelled = false;
    {
        // The enclosing block ends the long operation before the carets are set and the layers
        // formatted.
        LongRun busy(owner_);
        if (progress)
            progress->start(count + 1);
        if (v)
            v->waitCursor(true);
        for (KBL::Element* p = first; p; p = m.nextPara(p)) {
            correctParagraphByCorpus(p);
            // A false step means cancel; the paragraph just corrected is still finished.
            if (progress && !progress->step()) {
                cancelled = true;
                break;
            }
        }
        if (v)
            v->waitCursor(false);
    }
    // The correction sets the layer text anew, so the old caret positions are not kept.
    m.moveCaretsToTop();
    syncSelections();
    formatAllLayers();
    notifySelectionAndRefresh();
    // Closed before a cancelled run is undone, so that the whole range is one complete entry by
    // then.
    endParaUndo(PT_NORMAL, first, last);
    // A cancelled run is taken back whole: no half-corrected document.
    if (cancelled)
        owner_->redoOrUndo(true);
    if (progress)
        progress->finish();
    return !cancelled;
}

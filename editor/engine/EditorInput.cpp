/*
 * Turns typed bytes and delete commands into changes of one layer's text nodes. inputChar gathers
 * Shift_JIS bytes into whole characters, then passes text to replaceSelection, backspace to
 * deleteBackward and return to splitParagraph. Deletion has a single core: deleteBackward only
 * sets a selection, and deleteSelectedText does the tree work, joins paragraphs and sets the new
 * caret. Tree changes run between beginParaUndo and endParaUndo, and the frames nest when one
 * command calls another. A first byte still waiting for its second is kept in the editor between
 * calls.
 */
#include "editor/engine/Editor.h"

#include "editor/engine/Document.h"
#include "editor/model/DocumentModel.h"
#include "editor/model/Mp.h"
#include "editor/model/TreeHelpers.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <memory>
#include <vector>

namespace {

// The gap from 0xA0 to 0xDF holds the single-byte half-width kana, so 0x82 opens a pair but 0xB1
// stands alone.
bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Collects depth first, so the list is in reading order and its front and back are the layer's
// first and last text nodes.
void textNodesOf(KBL::Node* node, std::vector<KBL::Node*>* out) {
    for (KBL::Node* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            out->push_back(c);
        else if (c->getNodeType() == KBL::Node::ELEMENT_NODE)
            textNodesOf(c, out);
    }
}

// The child of container that holds node (node itself when it is one).
KBL::Node* childHolding(KBL::Node* container, KBL::Node* node) {
    // Climbing past the root ends with null, which is the answer when node does not lie under
    // container.
    while (node && node->getParentNode() != container)
        node = node->getParentNode();
    return node;
}

// Offsets count bytes, so callers must pass character boundaries. With "ABCDE", 1 and 3 leave
// "ADE"; an end past the text is cut back to its length.
void eraseBytes(KBL::Node* text, unsigned from, unsigned to) {
    const KBL::TString<char>& v = text->getNodeValue();
    if (to > v.length())
        to = v.length();
    if (from >= to)
        return;
    // Built as a separate string because v refers to the node's own value, which setNodeValue
    // replaces.
    KBL::TString<char> kept(v.data(), from);
    kept.append(v.data() + to, v.length() - to);
    text->setNodeValue(kept);
}

void deleteNode(KBL::Node* n) {
    if (KBL::Node* parent = n->getParentNode())
        parent->removeChild(n);
    delete n;
}

// Puts one empty text node back, so the layer still has a text node after its content is gone.
void emptyLayer(DocumentModel& m, KBL::Element* le) {
    if (!le)
        return;
    while (KBL::Node* c = le->getFirstChild())
        deleteNode(c);
    le->appendChild(m.dom()->createTextNode(nullptr));
}

// A bare caret has only a beginning; its end carries PT_NONE.
bool hasSelectionEnd(Editor& e) { return e.documentModel()->endMp(e.layer()).ptype != PT_NONE; }

// Typing and replacing over a selection take the selection out first; both
// steps are one undo step.
bool replaceSelection(Editor& e, const KBL::TSubString<char>& bytes) {
    // Asked before anything is removed, so a refused replacement leaves the selected text in
    // place.
    if (!e.isSelectionEditable(true)) {
        e.errorBeep();
        return false;
    }
    if (!hasSelectionEnd(e))
        return e.insertText(bytes);
    Mp first, last;
    e.documentModel()->getOrderedSelection(e.layer(), &first, &last);
    KBL::Element* para = first.para;
    int ptype = first.ptype;
    e.beginParaUndo(ptype, para, last.para);
    e.deleteSelectedText();
    bool inserted = e.insertText(bytes);
    // The frame was opened up to the last paragraph but closes on the first alone, because the
    // deletion has merged the others into it.
    e.endParaUndo(ptype, para, para);
    return inserted;
}

} // namespace

// Handles three cases: both ends in one text node, in two nodes of one paragraph, or in two
// paragraphs. The first paragraph and its text node a survive in each, and the caret ends there.
// With no selection it answers false without a beep.
bool Editor::deleteSelectedText() {
    if (!isSelectionEditable(false)) {
        errorBeep();
        return false;
    }
    DocumentModel& m = *documentModel();
    if (!hasSelectionEnd(*this))
        return false;
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    KBL::Element* p = first.para;
    KBL::Element* q = last.para;
    const int kind = first.ptype;
    beginParaUndo(kind, p, q);
    // Unwrapping changes the tree, so the ends are read again before nodes and offsets are taken
    // from them.
    if (unwrapRubyAtSelectionEnds())
        m.getOrderedSelection(layer(), &first, &last);
    KBL::Element* pl = m.layerElement(p, layer());
    KBL::Element* ql = m.layerElement(q, layer());
    KBL::Node* a = first.bp->node;
    KBL::Node* b = last.bp->node;
    const unsigned ao = first.bp->offset, bo = last.bp->offset;
    if (a == b) {
        eraseBytes(a, ao, bo);
    } else {
        // The first node keeps its head and the last its tail: "ABC" cut from 1 and "XYZ" cut up
        // to 2 leave "A" and "Z", which become "AZ" below if the nodes are then neighbours.
        eraseBytes(a, ao, a->getNodeValue().length());
        eraseBytes(b, 0, bo);
        if (p == q) {
            std::vector<KBL::Node*> between;
            collectNodesBetween(&between, first.bp, last.bp);
            // An element goes with its text; what lies inside it is not
            // deleted twice.
            std::vector<KBL::Node*> topmost;
            for (KBL::Node* n : between) {
                bool inside = false;
                for (KBL::Node* up = n->getParentNode(); up && up != pl; up = up->getParentNode())
                    for (KBL::Node* o : between)
                        inside = inside || o == up;
                if (!inside)
                    topmost.push_back(n);
            }
            for (KBL::Node* n : topmost)
                deleteNode(n);
            if (a->getNextSibling() == b) {
                KBL::TString<char> joined(a->getNodeValue());
                joined.append(b->getNodeValue());
                a->setNodeValue(joined);
                deleteNode(b);
            }
        } else {
            KBL::Node* aTop = childHolding(pl, a);
            // The sibling is asked for anew in each round, since the one just handled has been
            // freed.
            while (KBL::Node* n = aTop ? aTop->getNextSibling() : nullptr)
                deleteNode(n);
            KBL::Node* bTop = childHolding(ql, b);
            while (KBL::Node* n = bTop ? bTop->getPreviousSibling() : nullptr)
                deleteNode(n);
            // Always steps from p, never from mid, because mid no longer exists after deleteNode.
            for (KBL::Element* mid = m.nextPara(p); mid && mid != q; mid = m.nextPara(p))
                deleteNode(mid);
            std::vector<KBL::Node*> pTexts, qTexts;
            textNodesOf(pl, &pTexts);
            textNodesOf(ql, &qTexts);
            // A selection from the very start of P or to the very end of Q
            // takes that paragraph's other layers with it.
            bool fromStart = !pTexts.empty() && pTexts.front() == a && a->getNodeValue().length() == 0;
            bool toEnd = !qTexts.empty() && qTexts.back() == b && b->getNodeValue().length() == 0;
            for (int l = 0; l < 3; ++l) {
                if (l == layer())
                    continue;
                if (fromStart)
                    emptyLayer(m, m.layerElement(p, l));
                if (toEnd)
                    emptyLayer(m, m.layerElement(q, l));
            }
            // Comes after the tests and the emptying above, which need p and q as separate
            // paragraphs.
            joinParagraphs(p, q);
        }
    }
    autoTranslateParagraph(p);
    setSourceAttr(pl);
    // ao still fits, because a was cut only from ao onwards and the bytes before it never moved.
    KBL::BufferPointer at(a, ao);
    Mp caret(kind, &at, p, first.page_num, first.page_line_num);
    m.setCaret(layer(), caret);
    owner_->setModified(true);
    syncSelections();
    // Body text needs only its own paragraph laid out again, while a change in a header or footer
    // lays out all layers.
    if (kind == PT_NORMAL)
        reformatRange(p, p);
    else if (kind == PT_HEADER || kind == PT_FOOTER)
        formatAllLayers();
    notifySelectionAndRefresh();
    endParaUndo(kind, p, p);
    return true;
}

bool Editor::deleteBackward() {
    if (hasSelectionEnd(*this))
        return deleteSelectedText();
    DocumentModel& m = *documentModel();
    // A copy, because the selection set further down replaces the caret, and a refusal has to put
    // it back.
    Mp caret = m.begMp(layer());
    if (caret.ptype == PT_NONE || !caret.bp || !caret.para) {
        errorBeep();
        return false;
    }
    KBL::Element* le = m.layerElement(caret.para, layer());
    KBL::TString<char> text;
    getNodeText(le, &text);
    int at = static_cast<int>(layerOffsetOf(le, *caret.bp));
    Mp from;
    if (at > 0) {
        // Steps back one character, not one byte: after a one-byte and a two-byte character the
        // offset goes from 3 to 1, and two bytes are selected.
        std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(le, static_cast<unsigned>(prevCharOffset(text.data(), at))));
        from.set(caret.ptype, bp.get(), caret.para, caret.page_num, caret.page_line_num);
    } else {
        // At a paragraph's start the paragraph joins the one before it.
        KBL::Element* prev = caret.ptype == PT_NORMAL ? m.prevPara(caret.para) : nullptr;
        KBL::Element* ple = prev ? m.layerElement(prev, layer()) : nullptr;
        if (!ple) {
            errorBeep();
            return false;
        }
        KBL::TString<char> prevText;
        getNodeText(ple, &prevText);
        // This selection holds no text but spans two paragraphs. With "AB" before the caret's
        // paragraph it runs from offset 2 there to offset 0 here, so deleteSelectedText erases no
        // bytes at these ends and just joins the two.
        std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(ple, prevText.length()));
        from.set(PT_NORMAL, bp.get(), prev, 0, 0);
    }
    if (!from.bp) {
        errorBeep();
        return false;
    }
    m.setSelection(layer(), from, caret);
    if (deleteSelectedText())
        return true;
    m.setCaret(layer(), caret);
    return false;
}

bool Editor::splitParagraph() {
    DocumentModel& m = *documentModel();
    if (m.begMp(layer()).ptype != PT_NORMAL || !isSelectionEditable(false)) {
        errorBeep();
        return false;
    }
    // The answer is not needed: without a selection it is false, and the split goes on at the
    // caret.
    deleteSelectedText();
    const Mp& start = m.begMp(layer());
    KBL::Element* p = m.enclosingPara(start.bp->node);
    if (!p || p->getParentNode() != m.bodyElement()) {
        errorBeep();
        return false;
    }
    beginParaUndo(PT_NORMAL, p, p);
    moveCaretOutOfRuby();
    // Read only after the caret has left any ruby, so that the split point does not fall inside
    // one.
    Mp caret = m.begMp(layer());
    KBL::Node* n = caret.bp->node;
    const unsigned o = caret.bp->offset;
    // Taken before the new paragraph exists, and used again as the far end of the new layout. It
    // is null when p is the last one.
    KBL::Element* following = m.nextPara(p);
    KBL::Element* r = m.addNewPara(following);
    if (!r) {
        endParaUndo(PT_NORMAL, p, p);
        errorBeep();
        return false;
    }
    KBL::Element* pl = m.layerElement(p, layer());
    KBL::Element* rl = m.layerElement(r, layer());
    std::vector<KBL::Node*> texts;
    textNodesOf(pl, &texts);
    // With the caret at the very end of the paragraph there is nothing to move, and the new
    // paragraph stays as addNewPara made it.
    bool textFollows = !texts.empty() && texts.back() != n;
    if (textFollows || o < n->getNodeValue().length()) {
        setSourceAttr(pl);
        setSourceAttr(rl);
        const KBL::TString<char>& v = n->getNodeValue();
        // Copied before n is shortened. Splitting "ABCD" at 2 puts "CD" in the new paragraph and
        // leaves "AB".
        KBL::TString<char> tail(v.data() + o, v.length() - o);
        KBL::Node* head = firstTextChild(rl);
        head->setNodeValue(tail);
        eraseBytes(n, o, n->getNodeValue().length());
        KBL::Node* top = childHolding(pl, n);
        // Moves what follows the caret's top-level node in order, behind the tail already placed
        // in rl.
        while (KBL::Node* s = top->getNextSibling()) {
            pl->removeChild(s);
            rl->appendChild(s);
        }
        rl->normalize();
    }
    owner_->setModified(true);
    autoTranslateParagraph(p);
    autoTranslateParagraph(r);
    syncSelections();
    reformatRange(p, following);
    // Looked up again, since normalize may have merged or dropped text nodes.
    KBL::BufferPointer at(firstTextChild(rl), 0);
    Mp moved(PT_NORMAL, &at, r, 0, 0);
    m.setCaret(layer(), moved);
    syncSelections();
    notifySelectionAndRefresh();
    // Ends on r, so that the undo step covers the added paragraph too.
    endParaUndo(PT_NORMAL, p, r);
    return true;
}

bool Editor::insertTextUnlessReadOnly(const KBL::TSubString<char>& bytes) {
    if (owner_->isReadOnly())
        return false;
    return replaceSelection(*this, bytes);
}

bool Editor::inputChar(int c) {
    if (owner_->isReadOnly())
        return false;
    const unsigned char byte = static_cast<unsigned char>(c);
    // The first byte is only stored and counts as handled. While one waits, the next byte
    // completes the pair even if it lies in the lead range itself, as in 0x82 0x82.
    if (!pendingLeadByte && isLeadByte(byte)) {
        pendingLeadByte = byte;
        return true;
    }
    if (byte >= 0x20) {
        char bytes[2];
        unsigned n = 0;
        if (pendingLeadByte)
            bytes[n++] = static_cast<char>(pendingLeadByte);
        bytes[n++] = static_cast<char>(byte);
        // Cleared before the insertion, so a refusal does not leave half a character for the next
        // key.
        pendingLeadByte = 0;
        return replaceSelection(*this, KBL::TString<char>(bytes, n));
    }
    switch (byte) {
    case 8:
        return deleteBackward();
    case 9:
        // Tabs belong to body text only.
        if (documentModel()->begMp(layer()).ptype != PT_NORMAL) {
            errorBeep();
            return false;
        }
        return replaceSelection(*this, KBL::TString<char>("\t", 1));
    case 13:
        return splitParagraph();
    default:
        return inputControlChar(byte);
    }
}

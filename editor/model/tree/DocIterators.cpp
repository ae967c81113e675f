/*
 * Cursors over a document tree: over its paragraphs, one layer element per paragraph, marked
 * paragraphs, the text nodes below a root, and the text nodes of one layer across paragraphs. A
 * cursor rests on the item it will hand out next, so next() and prev() both return the current
 * item and then move. After A from A, B, C, a call to prev() therefore gives B, not A. Once a walk
 * has run off either end, both directions answer null until the cursor is placed again.
 */
#include "editor/model/tree/DocIterators.h"

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Element.h"

// ---- ParaIterator

ParaIterator::ParaIterator(const DocumentModel* m) : model(m), paraName(m->name(ModelName::para)) {
    setRange(nullptr, nullptr);
}

ParaIterator::ParaIterator(const DocumentModel* m, KBL::Element* begin, KBL::Element* end)
    : model(m), paraName(m->name(ModelName::para)) {
    setRange(begin, end);
}

ParaIterator::ParaIterator(const DocumentModel* m, KBL::Node* a, KBL::Node* b, FromNodes)
    : model(m), paraName(m->name(ModelName::para)) {
    setRangeFromNodes(a, b);
}

// Both ends are inclusive and either may be null, which leaves that side open to the document's
// first or last paragraph. The order is not checked: begin must not lie after end, or a forward
// walk never meets end and runs on through the document.
void ParaIterator::setRange(KBL::Element* begin, KBL::Element* end) {
    rangeBegin = begin;
    rangeEnd = end;
    cur = begin ? begin : model->firstPara();
}

// The node itself counts, so a paragraph element yields itself. A node outside every paragraph
// yields null, which setRange takes as an open side.
KBL::Element* ParaIterator::enclosingPara(KBL::Node* node) const {
    for (KBL::Node* n = node; n && paraName; n = n->getParentNode())
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName() == paraName)
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

void ParaIterator::setRangeFromNodes(KBL::Node* a, KBL::Node* b) { setRange(enclosingPara(a), enclosingPara(b)); }

void ParaIterator::rewind() { cur = rangeBegin ? rangeBegin : model->firstPara(); }
void ParaIterator::rewindToEnd() { cur = rangeEnd ? rangeEnd : model->lastPara(); }

KBL::Element* ParaIterator::next() {
    KBL::Element* n = cur;
    // The limit is compared with the paragraph being returned, before moving, so the last one is
    // still delivered: a range P2 to P3 gives P2, P3, then null.
    if (n)
        cur = n == rangeEnd ? nullptr : model->nextPara(n);
    return n;
}

KBL::Element* ParaIterator::prev() {
    KBL::Element* n = cur;
    if (n)
        cur = n == rangeBegin ? nullptr : model->prevPara(n);
    return n;
}

// ---- LayerIterator

LayerIterator::LayerIterator(const DocumentModel* m, int layer) : ParaIterator(m) {
    setLayer(layer);
}

LayerIterator::LayerIterator(const DocumentModel* m, int layer, KBL::Node* a, KBL::Node* b, FromNodes tag)
    : ParaIterator(m, a, b, tag) {
    setLayer(layer);
}

LayerIterator::LayerIterator(const DocumentModel* m, int layer, KBL::Element* begin, KBL::Element* end)
    : ParaIterator(m, begin, end) {
    setLayer(layer);
}

void LayerIterator::setLayer(int layer) {
    layerIndex = layer;
    layerName = model->layerNameId(layer);
    update();
}

KBL::Element* LayerIterator::layerElementOf(const KBL::Node* para) const {
    return para ? firstChildElement(para, layerName) : nullptr;
}

KBL::Element* LayerIterator::next() {
    // Taken before the move, because the result belongs to the paragraph being left.
    KBL::Element* r = curLayer;
    ParaIterator::next();
    update();
    return r;
}

KBL::Element* LayerIterator::prev() {
    KBL::Element* r = curLayer;
    ParaIterator::prev();
    update();
    return r;
}

KBL::Element* LayerIterator::rewind() {
    ParaIterator::rewind();
    update();
    return curLayer;
}

KBL::Element* LayerIterator::rewindToEnd() {
    ParaIterator::rewindToEnd();
    update();
    return curLayer;
}

// ---- MarkerIterator

MarkerIterator::MarkerIterator(const DocumentModel* m) : ParaIterator(m), markerName(m->name(ModelName::marker)) {
    seekFirst();
}

// Keeps the cursor on a marked paragraph or null. The step is the base class's own, since this
// class's next() calls back into this function.
void MarkerIterator::skipUnmarked() {
    while (cur && !model->hasAttr(cur, ModelName::marker))
        ParaIterator::next();
}

void MarkerIterator::seekFirst() {
    rewind();
    skipUnmarked();
}

KBL::Element* MarkerIterator::next() {
    KBL::Element* r = cur;
    if (r) {
        ParaIterator::next();
        skipUnmarked();
    }
    return r;
}

// ---- TextNodeIterator

TextNodeIterator::TextNodeIterator(KBL::Node* root) : KBL::NodeIterator(root) { skipToText(); }

bool TextNodeIterator::isText(KBL::Node* n) const { return n && n->getNodeType() == KBL::Node::TEXT_NODE; }

void TextNodeIterator::reset(KBL::Node* root) {
    setRoot(root);
    // Must be cleared before the skip: while it is set, current() answers null and no text would
    // be found.
    ended = false;
    skipToText();
}

// After a backward walk the underlying iterator still stands on a node, so the flag is what hides
// that node from callers.
KBL::Node* TextNodeIterator::current() { return ended ? nullptr : KBL::NodeIterator::current(); }

KBL::Node* TextNodeIterator::skipToText() {
    while (KBL::Node* n = current()) {
        if (isText(n))
            return n;
        KBL::NodeIterator::next();
    }
    return nullptr;
}

KBL::Node* TextNodeIterator::next() {
    KBL::Node* n = current();
    if (n) {
        KBL::NodeIterator::next();
        skipToText();
    }
    return n;
}

// Moves at least one node before testing, so a text node under the cursor is left behind.
void TextNodeIterator::stepBackToText() {
    // The node iterator answers null without moving at its root: that is
    // the beginning, and the walk has ended.
    for (;;) {
        if (!KBL::NodeIterator::prev() || !KBL::NodeIterator::current()) {
            ended = true;
            return;
        }
        if (isText(KBL::NodeIterator::current()))
            return;
    }
}

KBL::Node* TextNodeIterator::prev() {
    KBL::Node* n = current();
    if (n)
        stepBackToText();
    return n;
}

KBL::Node* TextNodeIterator::first() {
    KBL::NodeIterator::first();
    ended = false;
    return skipToText();
}

KBL::Node* TextNodeIterator::toLast() {
    ended = false;
    KBL::Node* n = KBL::NodeIterator::last();
    // Stepping back from a last node that is itself text would lose it.
    if (n && !isText(n))
        stepBackToText();
    return current();
}

// ---- LayerTextIterator

LayerTextIterator::LayerTextIterator(const DocumentModel* m, int layer) : LayerIterator(m, layer), inner(nullptr) {
    // From here on innerPara holds the position and cur stays where it is, so a paragraph range
    // does not limit this walk.
    bindTo(cur, false);
    forwardToText();
}

void LayerTextIterator::bindTo(KBL::Element* para, bool atEnd) {
    innerPara = para;
    inner.reset(layerElementOf(para));
    if (atEnd)
        inner.toLast();
}

// Passes over paragraphs whose layer has no text. With text in P1 and P3 only, leaving P1 binds
// P2, finds nothing, and binds P3. Past the last paragraph innerPara becomes null, which ends the
// loop.
void LayerTextIterator::forwardToText() {
    while (!inner.current() && innerPara)
        bindTo(model->nextPara(innerPara), false);
}

void LayerTextIterator::backToText() {
    // Each earlier paragraph is entered at its last text node; entering at the first would drop
    // the others.
    while (!inner.current() && innerPara)
        bindTo(model->prevPara(innerPara), true);
}

KBL::Node* LayerTextIterator::next() {
    KBL::Node* r = inner.current();
    if (r) {
        inner.next();
        forwardToText();
    }
    return r;
}

KBL::Node* LayerTextIterator::prev() {
    KBL::Node* r = inner.current();
    if (r) {
        // Stepping back from the paragraph's first text node makes inner.current() null, which is
        // what sends backToText() to the paragraph before.
        inner.prev();
        backToText();
    }
    return r;
}

KBL::Node* LayerTextIterator::toLast() {
    bindTo(model->lastPara(), true);
    backToText();
    return inner.current();
}

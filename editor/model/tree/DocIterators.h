#ifndef EDITOR_MODEL_TREE_DOCITERATORS_H
#define EDITOR_MODEL_TREE_DOCITERATORS_H

#include "kbl/base/Element.h"
#include "kbl/base/NodeIterator.h"
#include "kbl/base/TString.h"

class DocumentModel;

namespace KBL {
class Element;
class Node;
} // namespace KBL

// Walks over the body of a document: by paragraph, by one layer element of
// each paragraph, by paragraphs with a bookmark, and by text node. None
// owns anything of the tree; the tree must not lose the node an iterator
// stands on while it is in use.

// The body's paragraphs from a begin to an end paragraph, both included
// (null: the first, the last). `next` compares with the end before it
// steps, so a range whose end lies before its begin runs to the last
// paragraph.
class ParaIterator {
public:
    // Selects the constructors that take their range from nodes anywhere
    // inside paragraphs.
    struct FromNodes {};

    explicit ParaIterator(const DocumentModel* model);
    ParaIterator(const DocumentModel* model, KBL::Element* begin, KBL::Element* end);
    ParaIterator(const DocumentModel* model, KBL::Node* a, KBL::Node* b, FromNodes);

    void setRange(KBL::Element* begin, KBL::Element* end);
    // The enclosing paragraphs of the nodes; a node outside any paragraph
    // counts as none.
    void setRangeFromNodes(KBL::Node* a, KBL::Node* b);
    void rewind();
    void rewindToEnd();
    // Return the current paragraph and step; null once finished.
    KBL::Element* next();
    KBL::Element* prev();
    KBL::Element* current() const { return cur; }
    bool isDone() const { return cur == nullptr; }

protected:
    KBL::Element* enclosingPara(KBL::Node* node) const;

    const DocumentModel* model;
    const KBL::TString<char>* paraName;
    KBL::Element* rangeBegin = nullptr;
    KBL::Element* rangeEnd = nullptr;
    KBL::Element* cur = nullptr;
};

// One layer element (k, h or b) of each paragraph of a range. A paragraph
// without that layer yields null while the walk goes on: test isDone, not
// the element, for the end.
class LayerIterator : public ParaIterator {
public:
    LayerIterator(const DocumentModel* model, int layer);
    LayerIterator(const DocumentModel* model, int layer, KBL::Node* a, KBL::Node* b, FromNodes);
    LayerIterator(const DocumentModel* model, int layer, KBL::Element* begin, KBL::Element* end);

    void setLayer(int layer);
    KBL::Element* layerElementOf(const KBL::Node* para) const;
    KBL::Element* next();
    KBL::Element* prev();
    KBL::Element* rewind();
    KBL::Element* rewindToEnd();
    KBL::Element* currentLayer() const { return curLayer; }
    int layer() const { return layerIndex; }

protected:
    void update() { curLayer = layerElementOf(cur); }

    int layerIndex = 0;
    const KBL::TString<char>* layerName = nullptr;
    KBL::Element* curLayer = nullptr;
};

// The body's paragraphs that carry a bookmark (`marker`).
class MarkerIterator : public ParaIterator {
public:
    explicit MarkerIterator(const DocumentModel* model);

    void seekFirst();
    KBL::Element* next();

private:
    void skipUnmarked();

    const KBL::TString<char>* markerName;
};

// The text nodes of a subtree in document order.
class TextNodeIterator : public KBL::NodeIterator {
public:
    explicit TextNodeIterator(KBL::Node* root);

    void reset(KBL::Node* root);
    KBL::Node* skipToText();
    KBL::Node* current() override;
    KBL::Node* next() override;
    KBL::Node* prev() override;
    KBL::Node* first() override;
    KBL::Node* last() override { return toLast(); }
    KBL::Node* toLast();
    bool isValid() override { return current() != nullptr; }

private:
    bool isText(KBL::Node* n) const;
    // Steps back to the nearest text node before the current one, or ends.
    void stepBackToText();

    bool ended = false; // walked back past the first text node
};

// Every text node of one layer through the whole body, paragraph after
// paragraph; paragraphs whose layer holds no text are passed over.
class LayerTextIterator : public LayerIterator {
public:
    LayerTextIterator(const DocumentModel* model, int layer);

    KBL::Node* current() { return inner.current(); }
    KBL::Node* next();
    KBL::Node* prev();
    KBL::Node* toLast();
    // The paragraph the current text node belongs to.
    KBL::Element* currentPara() const { return innerPara; }

private:
    // Binds the inner walk to a paragraph's layer, at its first (or last)
    // text node.
    void bindTo(KBL::Element* para, bool atEnd);
    void forwardToText();
    void backToText();

    TextNodeIterator inner;
    KBL::Element* innerPara = nullptr;
};

#endif

#ifndef KBL_BASE_NODEITERATOR_H
#define KBL_BASE_NODEITERATOR_H

#include "kbl/base/Collection.h"

namespace KBL {

class Node;

// Walks a subtree in document order (a node before its children, children
// first to last) through the tree's own links: no recursion, no allocation.
// Only elements, text nodes, documents and fragments are accepted as roots;
// any other root gives an empty walk. The iterator does not notice changes
// of the tree: whoever removes the current node rebinds or stops it first.
class NodeIterator : public Iterator<Node> {
public:
    explicit NodeIterator(Node* root);

    // Binds to a new root and rewinds.
    void setRoot(Node* root);

    Node* current() override;
    // Returns the current node and steps to its successor.
    Node* next() override;
    // Returns the current node and steps to its predecessor; null, without
    // moving, at the root or at the end.
    Node* prev() override;
    // Rewinds to the root.
    Node* first() override;
    // The last node of the subtree in document order.
    Node* last() override;
    bool isValid() override;
    // 1-based position of the current node; the node count at the end.
    unsigned index() override;

private:
    Node* successor(Node* n) const;

    Node* root;
    Node* currentNode;
};

} // namespace KBL

#endif

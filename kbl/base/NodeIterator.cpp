/*
 * Walks a subtree over child, sibling and parent links, keeping just the root and the current node
 * as state. A null current node means that the walk has passed its end or has no root. Both next
 * and index step through successor; prev finds its own way back.
 */
#include "kbl/base/NodeIterator.h"

#include "kbl/base/Node.h"

namespace KBL {

// Tests the root only: a comment below an accepted root is still visited.
static bool acceptsAsRoot(const Node* n) {
    switch (n->getNodeType()) {
    case Node::ELEMENT_NODE:
    case Node::TEXT_NODE:
    case Node::DOCUMENT_NODE:
    case Node::DOCUMENT_FRAGMENT_NODE:
        return true;
    default:
        return false;
    }
}

NodeIterator::NodeIterator(Node* r) : root(nullptr), currentNode(nullptr) { setRoot(r); }

void NodeIterator::setRoot(Node* r) {
    root = r && acceptsAsRoot(r) ? r : nullptr;
    currentNode = root;
}

Node* NodeIterator::current() { return currentNode; }

Node* NodeIterator::successor(Node* n) const {
    if (Node* child = n->getFirstChild())
        return child;
    // Climbs until a node has a next sibling; stopping at root keeps the walk out of the root's
    // own siblings.
    for (Node* a = n; a && a != root; a = a->getParentNode())
        if (Node* s = a->getNextSibling())
            return s;
    return nullptr;
}

Node* NodeIterator::next() {
    Node* n = currentNode;
    if (n)
        currentNode = successor(n);
    return n;
}

Node* NodeIterator::prev() {
    Node* n = currentNode;
    if (!n || n == root)
        return nullptr;
    if (Node* p = n->getPreviousSibling()) {
        // The predecessor is the deepest last descendant of the previous sibling.
        while (Node* last = p->getLastChild())
            p = last;
        currentNode = p;
    } else {
        currentNode = n->getParentNode();
    }
    return n;
}

Node* NodeIterator::first() {
    currentNode = root;
    return currentNode;
}

Node* NodeIterator::last() {
    if (!root)
        return nullptr;
    Node* n = root;
    while (Node* l = n->getLastChild())
        n = l;
    currentNode = n;
    return n;
}

bool NodeIterator::isValid() { return currentNode != nullptr; }

unsigned NodeIterator::index() {
    if (!root)
        return 0;
    unsigned count = 0;
    // Recounts from the root on each call. With children A and B, B gives 3, and so does the end.
    for (Node* n = root; n; n = successor(n)) {
        ++count;
        if (n == currentNode)
            return count;
    }
    return count;
}

} // namespace KBL

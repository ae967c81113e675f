/*
 * Carries out the chain operations that walk the nodes or relink several at once. The removals of
 * a stretch come down to dropStretch, which drops one run of nodes and joins what stood on either
 * side. Nodes to be swapped, replaced or removed must already be linked in this chain, as nothing
 * checks it.
 */
#include "kbl/base/NDLinkList.h"

namespace KBL {

unsigned InnerNDChain::size() const {
    unsigned n = 0;
    for (Node* p = head; p; p = nextOf(p))
        ++n;
    return n;
}

void InnerNDChain::drop(Node* n, bool owns) {
    if (owns) {
        delete n;
    } else {
        n->next = nullptr;
        n->previous = nullptr;
    }
}

void InnerNDChain::clear(bool owns) {
    Node* p = head;
    // The ends are reset first, so the chain already reads as empty while element destructors run.
    head = nullptr;
    tail = nullptr;
    while (p) {
        Node* next = nextOf(p); // read before the node may be deleted
        drop(p, owns);
        p = next;
    }
}

bool InnerNDChain::contains(Node* n) const {
    for (Node* p = head; p; p = nextOf(p))
        if (p == n)
            return true;
    return false;
}

InnerNDChain::Node* InnerNDChain::nodeAt(unsigned position) const {
    if (position == 0)
        return nullptr;
    Node* p = head;
    for (unsigned i = 1; i < position && p; ++i)
        p = nextOf(p);
    return p;
}

unsigned InnerNDChain::indexOf(Node* n) const {
    unsigned i = 1;
    for (Node* p = head; p; p = nextOf(p), ++i)
        if (p == n)
            return i;
    return 0;
}

void InnerNDChain::replace(Node* old, Node* n) {
    // Replacing a node by itself would clear the links of a node still in the chain.
    if (old == n)
        return;
    linkBetween(previousOf(old), nextOf(old), n);
    old->next = nullptr;
    old->previous = nullptr;
}

void InnerNDChain::swap(Node* a, Node* b) {
    if (a == b)
        return;
    // Puts neighbours in the order a, b, so that one case below serves both. The general steps
    // would link b to itself, since b is then a's follower.
    if (nextOf(b) == a) {
        Node* t = a;
        a = b;
        b = t;
    }
    Node* aBefore = previousOf(a);
    Node* aAfter = nextOf(a);
    Node* bBefore = previousOf(b);
    Node* bAfter = nextOf(b);
    if (aAfter == b) {
        // Neighbours: ... aBefore, a, b, bAfter ... becomes aBefore, b, a, bAfter.
        linkBetween(aBefore, a, b);
        join(a, bAfter);
        return;
    }
    linkBetween(aBefore, aAfter, b);
    linkBetween(bBefore, bAfter, a);
}

void InnerNDChain::dropStretch(Node* first, Node* last, bool owns) {
    Node* before = previousOf(first);
    Node* after = nextOf(last);
    Node* p = first;
    for (;;) {
        Node* next = nextOf(p); // read before the node may be deleted
        // Compared before the drop, after which p may point to a deleted node.
        const bool done = p == last;
        drop(p, owns);
        if (done)
            break;
        p = next;
    }
    join(before, after);
}

void InnerNDChain::removeBefore(Node* n, bool owns) {
    if (n != head)
        dropStretch(head, previousOf(n), owns);
}

void InnerNDChain::removeAfter(Node* n, bool owns) {
    if (n != tail)
        dropStretch(nextOf(n), tail, owns);
}

void InnerNDChain::removeRange(Node* a, Node* b, bool owns) {
    // The ends may come in either order: in a chain 1 2 3 4, removeRange(4, 2) walks from 4 to the
    // end without meeting 2, so it drops 2 through 4 and leaves 1.
    for (Node* p = a; p; p = nextOf(p)) {
        if (p == b) {
            dropStretch(a, b, owns);
            return;
        }
    }
    dropStretch(b, a, owns);
}

} // namespace KBL

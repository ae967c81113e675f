#include "kbl/base/NDLinkList.h"

namespace KBL {

unsigned InnerNDLinkList::size() const {
    unsigned n = 0;
    for (Node* p = head; p; p = nextOf(p))
        ++n;
    return n;
}

void InnerNDLinkList::drop(Node* n) {
    if (owns) {
        delete n;
    } else {
        n->next = nullptr;
        n->previous = nullptr;
    }
}

void InnerNDLinkList::clear() {
    Node* p = head;
    head = nullptr;
    tail = nullptr;
    while (p) {
        Node* next = nextOf(p); // read before the node may be deleted
        drop(p);
        p = next;
    }
}

bool InnerNDLinkList::contains(Node* n) const {
    for (Node* p = head; p; p = nextOf(p))
        if (p == n)
            return true;
    return false;
}

InnerNDLinkList::Node* InnerNDLinkList::nodeAt(unsigned position) const {
    if (position == 0)
        return nullptr;
    Node* p = head;
    for (unsigned i = 1; i < position && p; ++i)
        p = nextOf(p);
    return p;
}

unsigned InnerNDLinkList::indexOf(Node* n) const {
    unsigned i = 1;
    for (Node* p = head; p; p = nextOf(p), ++i)
        if (p == n)
            return i;
    return 0;
}

void InnerNDLinkList::replace(Node* old, Node* n) {
    if (old == n)
        return;
    linkBetween(previousOf(old), nextOf(old), n);
    old->next = nullptr;
    old->previous = nullptr;
}

void InnerNDLinkList::swap(Node* a, Node* b) {
    if (a == b)
        return;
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

void InnerNDLinkList::dropStretch(Node* first, Node* last) {
    Node* before = previousOf(first);
    Node* after = nextOf(last);
    Node* p = first;
    for (;;) {
        Node* next = nextOf(p); // read before the node may be deleted
        const bool done = p == last;
        drop(p);
        if (done)
            break;
        p = next;
    }
    join(before, after);
}

void InnerNDLinkList::removeBefore(Node* n) {
    if (n != head)
        dropStretch(head, previousOf(n));
}

void InnerNDLinkList::removeAfter(Node* n) {
    if (n != tail)
        dropStretch(nextOf(n), tail);
}

void InnerNDLinkList::removeRange(Node* a, Node* b) {
    for (Node* p = a; p; p = nextOf(p)) {
        if (p == b) {
            dropStretch(a, b);
            return;
        }
    }
    dropStretch(b, a);
}

} // namespace KBL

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

void InnerNDLinkList::prepend(Node* n) {
    n->previous = nullptr;
    n->next = head;
    if (head)
        head->previous = n;
    else
        tail = n;
    head = n;
}

void InnerNDLinkList::append(Node* n) {
    n->previous = tail;
    n->next = nullptr;
    if (tail)
        tail->next = n;
    else
        head = n;
    tail = n;
}

void InnerNDLinkList::linkBefore(Node* target, Node* n) {
    Node* before = previousOf(target);
    n->next = target;
    n->previous = before;
    if (before)
        before->next = n;
    else
        head = n;
    target->previous = n;
}

void InnerNDLinkList::linkAfter(Node* target, Node* n) {
    Node* after = nextOf(target);
    n->previous = target;
    n->next = after;
    if (after)
        after->previous = n;
    else
        tail = n;
    target->next = n;
}

void InnerNDLinkList::unlink(Node* n) {
    Node* before = previousOf(n);
    Node* after = nextOf(n);
    if (before)
        before->next = after;
    else
        head = after;
    if (after)
        after->previous = before;
    else
        tail = before;
    n->next = nullptr;
    n->previous = nullptr;
}

void InnerNDLinkList::replace(Node* old, Node* n) {
    if (old == n)
        return;
    Node* before = previousOf(old);
    Node* after = nextOf(old);
    n->previous = before;
    n->next = after;
    if (before)
        before->next = n;
    else
        head = n;
    if (after)
        after->previous = n;
    else
        tail = n;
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
        b->previous = aBefore;
        b->next = a;
        a->previous = b;
        a->next = bAfter;
        if (aBefore)
            aBefore->next = b;
        else
            head = b;
        if (bAfter)
            bAfter->previous = a;
        else
            tail = a;
        return;
    }
    a->previous = bBefore;
    a->next = bAfter;
    b->previous = aBefore;
    b->next = aAfter;
    if (aBefore)
        aBefore->next = b;
    else
        head = b;
    if (aAfter)
        aAfter->previous = b;
    else
        tail = b;
    if (bBefore)
        bBefore->next = a;
    else
        head = a;
    if (bAfter)
        bAfter->previous = a;
    else
        tail = a;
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
    if (before)
        before->next = after;
    else
        head = after;
    if (after)
        after->previous = before;
    else
        tail = before;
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

/*
 * Keeps element pointers in a circular chain closed by one sentinel node, so linking and unlinking
 * need no special case at either end. Calls that take an element or a position first turn it into
 * a node, null meaning not found, and hand that to a shared helper. Insertions end in linkBetween,
 * single removals in takeOut and removals of several nodes in deleteStretch. Only nodes are
 * created and freed here; the elements themselves are left alone.
 */
#include "kbl/base/DLinkList.h"

namespace KBL {

// The sentinel's null element is what previousOf and nextOf return when they step off either end.
InnerDLinkList::InnerDLinkList() : sentinel(new Node) {
    sentinel->element = nullptr;
    sentinel->next = sentinel;
    sentinel->previous = sentinel;
}

InnerDLinkList::~InnerDLinkList() {
    clear();
    delete sentinel;
}

// a and b must be neighbours, a in front. In an empty list both are the sentinel, whose two links
// then lead to the new node.
void InnerDLinkList::linkBetween(Node* a, Node* b, void* element) {
    Node* n = new Node;
    n->element = element;
    a->next = n;
    n->previous = a;
    b->previous = n;
    n->next = b;
}

// Meeting the sentinel means the list is empty, so removeFirst and removeLast answer null then.
void* InnerDLinkList::takeOut(Node* n) {
    if (n == sentinel)
        return nullptr;
    void* element = n->element;
    n->previous->next = n->next;
    n->next->previous = n->previous;
    delete n;
    return element;
}

// Frees from through to, both included. The stretch must not contain the sentinel, which is why
// clear asks isEmpty first. When every element goes, before and after are both the sentinel, which
// ends up linked to itself.
void InnerDLinkList::deleteStretch(Node* from, Node* to) {
    Node* before = from->previous;
    Node* after = to->next;
    for (Node* p = from; p != after;) {
        Node* next = p->next;
        delete p;
        p = next;
    }
    before->next = after;
    after->previous = before;
}

bool InnerDLinkList::remove(void* element) {
    Node* n = find(element);
    if (!n)
        return false;
    takeOut(n);
    return true;
}

void InnerDLinkList::clear() {
    if (!isEmpty())
        deleteStretch(sentinel->next, sentinel->previous);
}

void* InnerDLinkList::previousOf(void* element) const {
    Node* n = find(element);
    return n ? n->previous->element : nullptr;
}

void* InnerDLinkList::nextOf(void* element) const {
    Node* n = find(element);
    return n ? n->next->element : nullptr;
}

bool InnerDLinkList::linkNear(Node* n, bool after, void* element) {
    if (!n)
        return false;
    if (after)
        linkBetween(n, n->next, element);
    else
        linkBetween(n->previous, n, element);
    return true;
}

bool InnerDLinkList::insertBefore(void* target, void* element) {
    return linkNear(find(target), false, element);
}

bool InnerDLinkList::insertBefore(unsigned position, void* element) {
    return linkNear(nodeAt(position), false, element);
}

bool InnerDLinkList::insertAfter(void* target, void* element) {
    return linkNear(find(target), true, element);
}

bool InnerDLinkList::insertAfter(unsigned position, void* element) {
    return linkNear(nodeAt(position), true, element);
}

bool InnerDLinkList::removeAt(unsigned position) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    takeOut(n);
    return true;
}

bool InnerDLinkList::replace(void* old, void* element) {
    return Run::setElement(find(old), element);
}

bool InnerDLinkList::setAt(unsigned position, void* element) {
    return Run::setElement(nodeAt(position), element);
}

bool InnerDLinkList::swap(unsigned a, unsigned b) {
    return Run::swapElements(nodeAt(a), nodeAt(b));
}

bool InnerDLinkList::swap(void* a, void* b) { return Run::swapElements(find(a), find(b)); }

// True says only that the node was found. With n first in the list nothing is deleted, because
// n->previous would be the sentinel.
bool InnerDLinkList::deleteBefore(Node* n) {
    if (!n)
        return false;
    if (n != sentinel->next)
        deleteStretch(sentinel->next, n->previous);
    return true;
}

bool InnerDLinkList::deleteAfter(Node* n) {
    if (!n)
        return false;
    if (n != sentinel->previous)
        deleteStretch(n->next, sentinel->previous);
    return true;
}

bool InnerDLinkList::removeBefore(void* element) { return deleteBefore(find(element)); }

bool InnerDLinkList::removeBefore(unsigned position) { return deleteBefore(nodeAt(position)); }

bool InnerDLinkList::removeAfter(void* element) { return deleteAfter(find(element)); }

bool InnerDLinkList::removeAfter(unsigned position) { return deleteAfter(nodeAt(position)); }

bool InnerDLinkList::deleteFound(Run::Stretch stretch) {
    if (!stretch.from)
        return false;
    deleteStretch(stretch.from, stretch.to);
    return true;
}

bool InnerDLinkList::removeRange(void* a, void* b) { return deleteFound(run().findPair(a, b)); }

bool InnerDLinkList::removeRange(unsigned a, unsigned b) { return deleteFound(run().pairAt(a, b)); }

unsigned InnerDLinkIterator::index() const { return list->run().positionOf(node); }

} // namespace KBL

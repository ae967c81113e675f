#include "kbl/base/DLinkList.h"

namespace KBL {

InnerDLinkList::InnerDLinkList() : sentinel(new Node) {
    sentinel->element = nullptr;
    sentinel->next = sentinel;
    sentinel->previous = sentinel;
}

InnerDLinkList::~InnerDLinkList() {
    clear();
    delete sentinel;
}

unsigned InnerDLinkList::size() const {
    unsigned n = 0;
    for (Node* p = sentinel->next; p != sentinel; p = p->next)
        ++n;
    return n;
}

InnerDLinkList::Node* InnerDLinkList::find(void* element) const {
    sentinel->element = element;
    Node* p = sentinel->next;
    while (p->element != element)
        p = p->next;
    sentinel->element = nullptr;
    return p == sentinel ? nullptr : p;
}

InnerDLinkList::Node* InnerDLinkList::nodeAt(unsigned position) const {
    if (position == 0)
        return nullptr;
    Node* p = sentinel->next;
    for (unsigned i = 1; i < position && p != sentinel; ++i)
        p = p->next;
    return p == sentinel ? nullptr : p;
}

void InnerDLinkList::linkBetween(Node* a, Node* b, void* element) {
    Node* n = new Node;
    n->element = element;
    a->next = n;
    n->previous = a;
    b->previous = n;
    n->next = b;
}

void* InnerDLinkList::takeOut(Node* n) {
    if (n == sentinel)
        return nullptr;
    void* element = n->element;
    n->previous->next = n->next;
    n->next->previous = n->previous;
    delete n;
    return element;
}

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

void* InnerDLinkList::getAt(unsigned index) const {
    Node* p = sentinel->next;
    for (unsigned i = 0; i < index && p != sentinel; ++i)
        p = p->next;
    return p->element; // the sentinel's element is null
}

unsigned InnerDLinkList::indexOf(void* element) const {
    sentinel->element = element;
    unsigned i = 1;
    Node* p = sentinel->next;
    for (; p->element != element; p = p->next)
        ++i;
    sentinel->element = nullptr;
    return p == sentinel ? 0 : i;
}

void* InnerDLinkList::previousOf(void* element) const {
    Node* n = find(element);
    return n ? n->previous->element : nullptr;
}

void* InnerDLinkList::nextOf(void* element) const {
    Node* n = find(element);
    return n ? n->next->element : nullptr;
}

bool InnerDLinkList::insertBefore(void* target, void* element) {
    Node* n = find(target);
    if (!n)
        return false;
    linkBetween(n->previous, n, element);
    return true;
}

bool InnerDLinkList::insertBefore(unsigned position, void* element) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    linkBetween(n->previous, n, element);
    return true;
}

bool InnerDLinkList::insertAfter(void* target, void* element) {
    Node* n = find(target);
    if (!n)
        return false;
    linkBetween(n, n->next, element);
    return true;
}

bool InnerDLinkList::insertAfter(unsigned position, void* element) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    linkBetween(n, n->next, element);
    return true;
}

bool InnerDLinkList::removeAt(unsigned position) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    takeOut(n);
    return true;
}

bool InnerDLinkList::replace(void* old, void* element) {
    Node* n = find(old);
    if (!n)
        return false;
    n->element = element;
    return true;
}

bool InnerDLinkList::setAt(unsigned position, void* element) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    n->element = element;
    return true;
}

bool InnerDLinkList::swap(unsigned a, unsigned b) {
    Node* na = nodeAt(a);
    Node* nb = nodeAt(b);
    if (!na || !nb)
        return false;
    void* t = na->element;
    na->element = nb->element;
    nb->element = t;
    return true;
}

bool InnerDLinkList::swap(void* a, void* b) {
    Node* na = find(a);
    Node* nb = find(b);
    if (!na || !nb)
        return false;
    na->element = b;
    nb->element = a;
    return true;
}

bool InnerDLinkList::removeBefore(void* element) {
    Node* n = find(element);
    if (!n)
        return false;
    if (n != sentinel->next)
        deleteStretch(sentinel->next, n->previous);
    return true;
}

bool InnerDLinkList::removeBefore(unsigned position) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    if (n != sentinel->next)
        deleteStretch(sentinel->next, n->previous);
    return true;
}

bool InnerDLinkList::removeAfter(void* element) {
    Node* n = find(element);
    if (!n)
        return false;
    if (n != sentinel->previous)
        deleteStretch(n->next, sentinel->previous);
    return true;
}

bool InnerDLinkList::removeAfter(unsigned position) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    if (n != sentinel->previous)
        deleteStretch(n->next, sentinel->previous);
    return true;
}

bool InnerDLinkList::removeRange(void* a, void* b) {
    Node* na = nullptr;
    Node* nb = nullptr;
    Node* firstFound = nullptr;
    for (Node* p = sentinel->next; p != sentinel && !(na && nb); p = p->next) {
        if (!na && p->element == a) {
            na = p;
            if (!firstFound)
                firstFound = p;
        }
        if (!nb && p->element == b) {
            nb = p;
            if (!firstFound)
                firstFound = p;
        }
    }
    if (!na || !nb)
        return false;
    if (firstFound == na)
        deleteStretch(na, nb);
    else
        deleteStretch(nb, na);
    return true;
}

bool InnerDLinkList::removeRange(unsigned a, unsigned b) {
    if (a > b) {
        unsigned t = a;
        a = b;
        b = t;
    }
    Node* from = nodeAt(a);
    Node* to = nodeAt(b);
    if (!from || !to)
        return false;
    deleteStretch(from, to);
    return true;
}

unsigned InnerDLinkIterator::index() const {
    unsigned i = 0;
    for (InnerDLinkList::Node* p = list->sentinel->next; p != list->sentinel; p = p->next) {
        ++i;
        if (p == node)
            return i;
    }
    return i;
}

} // namespace KBL

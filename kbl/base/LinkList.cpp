/*
 * Keeps a singly linked chain whose last node is a sentinel, and the iterators that walk it.
 * Operations by element go through find and those by position through nodeAt; both yield a node
 * that shared helpers then splice, overwrite or free. The helpers take a null node as "not found"
 * and return false. Only nodes are allocated and freed here, so the elements stay the caller's
 * property. Reaching the last element or a predecessor takes a walk from the head.
 */
#include "kbl/base/LinkList.h"

namespace KBL {

namespace {

InnerLinkList::Node* newSentinel() {
    InnerLinkList::Node* s = new InnerLinkList::Node;
    s->element = nullptr;
    // The self-link keeps `next` non-null, so a walk can read p->next even on an empty chain.
    s->next = s;
    return s;
}

void makeSentinel(InnerLinkList::Node* n) {
    n->element = nullptr;
    n->next = n;
}

// Deletes the nodes from `from` up to, not including, `stop`.
void deleteNodes(InnerLinkList::Node* from, InnerLinkList::Node* stop) {
    // `stop` must be reachable from `from`; when the two are equal nothing is deleted.
    while (from != stop) {
        InnerLinkList::Node* next = from->next;
        delete from;
        from = next;
    }
}

} // namespace

// `head` is declared before `tail` in the class, so it is already set when `tail` copies it.
InnerLinkList::InnerLinkList() : head(newSentinel()), tail(head) {}

InnerLinkList::~InnerLinkList() {
    clear();
    // clear() leaves the sentinel as the one remaining node.
    delete tail;
}

unsigned InnerLinkList::size() const { return run().count(); }

// Although const, this writes to the sentinel, so two threads must not search the same chain at
// once. `before` is written only on success, which is why callers set theirs to null first.
InnerLinkList::Node* InnerLinkList::find(void* element, Node** before) const {
    tail->element = element;
    Node* prev = nullptr;
    Node* p = head;
    while (p->element != element) {
        prev = p;
        p = p->next;
    }
    // The sentinel's element has to be null again before any return, because first(), nextOf() and
    // the iterators hand it out as the "nothing here" result.
    tail->element = nullptr;
    if (p == tail)
        return nullptr;
    if (before)
        *before = prev;
    return p;
}

InnerLinkList::Node* InnerLinkList::nodeBefore(Node* n) const {
    Node* prev = nullptr;
    for (Node* p = head; p != n && p != tail; p = p->next)
        prev = p;
    return prev;
}

void InnerLinkList::append(void* element) {
    // The old sentinel becomes the last real node, so an iterator standing
    // at the end now stands on the new element.
    Node* s = newSentinel();
    // The new sentinel is allocated before the chain is touched, so a failed allocation leaves the
    // list as it was.
    tail->element = element;
    tail->next = s;
    tail = s;
}

// `n` must be a real node, not the sentinel. Pulling the successor into `n` avoids a walk to find
// the predecessor: removing B from A, B, C puts C into B's node and frees C's old one.
void InnerLinkList::removeNode(Node* n) {
    Node* s = n->next;
    if (s != tail) {
        n->element = s->element;
        n->next = s->next;
    } else {
        // With the sentinel as successor, copying it would leave `tail` pointing at a freed node,
        // so `n` becomes the sentinel itself.
        makeSentinel(n);
        tail = n;
    }
    delete s;
}

bool InnerLinkList::remove(void* element) {
    Node* n = find(element);
    if (!n)
        return false;
    removeNode(n);
    return true;
}

void InnerLinkList::clear() {
    deleteNodes(head, tail);
    head = tail;
}

bool InnerLinkList::contains(void* element) const { return find(element) != nullptr; }

void* InnerLinkList::getAt(unsigned index) const { return run().elementAt(index); }

unsigned InnerLinkList::indexOf(void* element) const { return run().indexOf(element); }

// Null means either that the element is absent or that it is the first one.
void* InnerLinkList::previousOf(void* element) const {
    Node* before = nullptr;
    if (!find(element, &before) || !before)
        return nullptr;
    return before->element;
}

void* InnerLinkList::nextOf(void* element) const {
    Node* n = find(element);
    return n ? n->next->element : nullptr; // the sentinel's element is null
}

void* InnerLinkList::last() const {
    if (isEmpty())
        return nullptr;
    Node* p = head;
    while (p->next != tail)
        p = p->next;
    return p->element;
}

void InnerLinkList::prepend(void* element) {
    Node* n = new Node;
    n->element = element;
    n->next = head;
    head = n;
}

void* InnerLinkList::removeFirst() {
    if (isEmpty())
        return nullptr;
    Node* n = head;
    void* element = n->element;
    // When the only element goes, `head` becomes the sentinel, which is exactly the empty state.
    head = n->next;
    delete n;
    return element;
}

void* InnerLinkList::removeLast() {
    if (isEmpty())
        return nullptr;
    Node* p = head;
    while (p->next != tail)
        p = p->next;
    void* element = p->element;
    delete tail;
    // The last real node turns into the sentinel, so an iterator on the removed element is now at
    // the end.
    makeSentinel(p);
    tail = p;
    return element;
}

bool InnerLinkList::insertBeforeNode(Node* n, Node* before, void* element) {
    if (!n)
        return false;
    Node* fresh = new Node;
    fresh->element = element;
    fresh->next = n;
    // The head has no predecessor and `before` is null for it, so this test must come before the
    // dereference.
    if (n == head)
        head = fresh;
    else
        before->next = fresh;
    return true;
}

bool InnerLinkList::insertBefore(void* target, void* element) {
    Node* before = nullptr;
    Node* n = find(target, &before);
    return insertBeforeNode(n, before, element);
}

bool InnerLinkList::insertBefore(unsigned position, void* element) {
    Node* n = nodeAt(position);
    return insertBeforeNode(n, n ? nodeBefore(n) : nullptr, element);
}

bool InnerLinkList::insertAfterNode(Node* n, void* element) {
    if (!n)
        return false;
    Node* fresh = new Node;
    fresh->element = element;
    fresh->next = n->next;
    n->next = fresh;
    return true;
}

bool InnerLinkList::insertAfter(void* target, void* element) {
    return insertAfterNode(find(target), element);
}

bool InnerLinkList::insertAfter(unsigned position, void* element) {
    return insertAfterNode(nodeAt(position), element);
}

bool InnerLinkList::removeAt(unsigned position) {
    Node* n = nodeAt(position);
    if (!n)
        return false;
    removeNode(n);
    return true;
}

bool InnerLinkList::replace(void* old, void* element) {
    return Run::setElement(find(old), element);
}

bool InnerLinkList::setAt(unsigned position, void* element) {
    return Run::setElement(nodeAt(position), element);
}

bool InnerLinkList::swap(unsigned a, unsigned b) {
    return Run::swapElements(nodeAt(a), nodeAt(b));
}

bool InnerLinkList::swap(void* a, void* b) { return Run::swapElements(find(a), find(b)); }

// `n` must belong to this chain, since the deletion runs from the head until it meets that node.
bool InnerLinkList::removeNodesBefore(Node* n) {
    if (!n)
        return false;
    deleteNodes(head, n);
    head = n;
    return true;
}

bool InnerLinkList::removeBefore(void* element) { return removeNodesBefore(find(element)); }

bool InnerLinkList::removeBefore(unsigned position) { return removeNodesBefore(nodeAt(position)); }

bool InnerLinkList::removeNodesAfter(Node* n) {
    if (!n)
        return false;
    deleteNodes(n->next, tail);
    n->next = tail;
    return true;
}

bool InnerLinkList::removeAfter(void* element) { return removeNodesAfter(find(element)); }

bool InnerLinkList::removeAfter(unsigned position) { return removeNodesAfter(nodeAt(position)); }

bool InnerLinkList::removeStretch(Run::Stretch stretch) {
    // The nodes after `from` up to `to` go; `from` then takes over the node
    // after `to` as a single removal does.
    Node* from = stretch.from;
    Node* to = stretch.to;
    if (!from)
        return false;
    if (from != to) {
        // Read before the deletion, because `to` is among the nodes freed. Removing B to C from A,
        // B, C, D frees C's node, then removeNode moves D into B's node.
        Node* after = to->next;
        deleteNodes(from->next, after);
        from->next = after;
    }
    removeNode(from);
    return true;
}

bool InnerLinkList::removeRange(void* a, void* b) { return removeStretch(run().findPair(a, b)); }

bool InnerLinkList::removeRange(unsigned a, unsigned b) {
    return removeStretch(run().pairAt(a, b));
}

// Returns the current element and then advances. At the end it returns null and stays put.
void* InnerLinkIterator::next() {
    if (node == list->tail)
        return nullptr;
    void* element = node->element;
    node = node->next;
    return element;
}

// Returns the current element and then steps back by searching from the head, so a full backward
// pass takes quadratic time. From the end it returns null without moving; last() is the way to
// start a backward pass.
void* InnerLinkIterator::prev() {
    if (node == list->tail)
        return nullptr;
    void* element = node->element;
    if (node == list->head) {
        // Stepping back from the first element parks the iterator on the sentinel, which makes
        // isValid() false and ends a backward loop.
        node = list->tail;
        return element;
    }
    InnerLinkList::Node* p = list->head;
    while (p->next != node && p->next != list->tail)
        p = p->next;
    if (p->next != node)
        return nullptr; // the current node is no longer in the chain
    node = p;
    return element;
}

void* InnerLinkIterator::first() {
    node = list->head;
    return node->element;
}

void* InnerLinkIterator::last() {
    InnerLinkList::Node* p = list->head;
    if (p != list->tail) {
        while (p->next != list->tail)
            p = p->next;
    }
    // On an empty chain this is the sentinel, so the result is null and the iterator is not valid.
    node = p;
    return node->element;
}

unsigned InnerLinkIterator::index() const { return list->run().positionOf(node); }

} // namespace KBL

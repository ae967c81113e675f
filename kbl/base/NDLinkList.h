#ifndef KBL_BASE_NDLINKLIST_H
#define KBL_BASE_NDLINKLIST_H

#include "kbl/base/Collection.h"

namespace KBL {

// Intrusive lists: the element objects are themselves the links. An element
// class derives NDLinkListNode<Element> and so carries its next and previous
// links; a node belongs to at most one list at a time.
//
// Who deletes whom: a list constructed as owner deletes, through their
// virtual destructor, the nodes that it drops: on clear, on destruction and
// in the stretch removals (removeBefore, removeAfter, removeRange). Nodes
// taken out one at a time (remove, removeAt, removeFirst, removeLast,
// replace, setAt) are only unlinked and belong to the caller afterwards. A
// list that does not own its nodes only unlinks them, so they end up alive
// and free (both links null).
//
// Operations given a node trust that it is in this list (or, for the
// insertions, in no list); they do not search for it.

class InnerListNode : public Object {
public:
    InnerListNode* next = nullptr; // the following node, null at the tail
};

class InnerNLinkListNode : public InnerListNode {
public:
    InnerNLinkListNode() {}
    // Virtual so that an owning list deletes the whole element object.
    virtual ~InnerNLinkListNode() {}
    InnerNLinkListNode(const InnerNLinkListNode&) = delete;
    InnerNLinkListNode& operator=(const InnerNLinkListNode&) = delete;

    InnerNLinkListNode* previous = nullptr; // null at the head
};

class InnerNDLinkListNode : public InnerNLinkListNode {};

template <class T> class NDLinkListNode : public InnerNDLinkListNode {
public:
    // The neighbours in the list, typed as elements.
    T* nextLink() const {
        return static_cast<T*>(static_cast<InnerNDLinkListNode*>(this->next));
    }
    T* previousLink() const {
        return static_cast<T*>(static_cast<InnerNDLinkListNode*>(this->previous));
    }
};

// The chain inside the list. Invariants: head and tail are both null or both
// set; the head's previous and the tail's next link are null; following next
// links from head reaches tail.
class InnerNDLinkList {
public:
    typedef InnerNDLinkListNode Node;

    explicit InnerNDLinkList(bool ownsNodes) : head(nullptr), owns(ownsNodes), tail(nullptr) {}
    // Drops every node: an owner deletes them, otherwise they are set free.
    ~InnerNDLinkList() { clear(); }
    InnerNDLinkList(const InnerNDLinkList&) = delete;
    InnerNDLinkList& operator=(const InnerNDLinkList&) = delete;

    static Node* nextOf(Node* n) { return static_cast<Node*>(n->next); }
    static Node* previousOf(Node* n) { return static_cast<Node*>(n->previous); }

    unsigned size() const;
    void clear();
    bool contains(Node* n) const;
    Node* nodeAt(unsigned position) const; // 1-based; null for 0 or past the end
    unsigned indexOf(Node* n) const;
    // The linking steps are small and run for every node a tree gains or
    // loses: they are inline.
    void prepend(Node* n) { linkBetween(nullptr, head, n); }
    void append(Node* n) { linkBetween(tail, nullptr, n); }
    void linkBefore(Node* target, Node* n) { linkBetween(previousOf(target), target, n); }
    void linkAfter(Node* target, Node* n) { linkBetween(target, nextOf(target), n); }
    // Takes n out of the chain and clears both its links.
    void unlink(Node* n) {
        join(previousOf(n), nextOf(n));
        n->next = nullptr;
        n->previous = nullptr;
    }
    void replace(Node* old, Node* n);
    void swap(Node* a, Node* b);
    // Moves every node of other, in order, to the end of this chain in one
    // step, touching no node between the two ends; other is left empty.
    void appendAllFrom(InnerNDLinkList& other) {
        if (!other.head || &other == this)
            return;
        if (tail) {
            tail->next = other.head;
            other.head->previous = tail;
        } else {
            head = other.head;
        }
        tail = other.tail;
        other.head = other.tail = nullptr;
    }
    void removeBefore(Node* n);
    void removeAfter(Node* n);
    void removeRange(Node* a, Node* b);

    Node* head;
    bool owns; // true: the nodes dropped in bulk are deleted
    Node* tail;

private:
    // Deletes n when the list owns its nodes, else clears its links; the
    // caller has already taken it out of the chain or is discarding it.
    void drop(Node* n);
    // Drops the nodes from first through last and joins their neighbours.
    void dropStretch(Node* first, Node* last);
    // Makes after follow before; a null before stands for the front (after
    // becomes the head), a null after for the back (before becomes the tail).
    void join(Node* before, Node* after) {
        if (before)
            before->next = after;
        else
            head = after;
        if (after)
            after->previous = before;
        else
            tail = before;
    }
    // Links n in between two neighbours, either of them null at an end.
    void linkBetween(Node* before, Node* after, Node* n) {
        join(before, n);
        join(n, after);
    }
};

template <class T> class NDLinkListIterator : public Iterator<T> {
public:
    explicit NDLinkListIterator(const InnerNDLinkList* chain) : list(chain), node(chain->head) {}

    T* current() override { return cast(node); }
    T* next() override {
        InnerNDLinkListNode* n = node;
        if (n)
            node = InnerNDLinkList::nextOf(n);
        return cast(n);
    }
    T* prev() override {
        InnerNDLinkListNode* n = node;
        if (n)
            node = InnerNDLinkList::previousOf(n);
        return cast(n);
    }
    T* first() override {
        node = list->head;
        return cast(node);
    }
    T* last() override {
        node = list->tail;
        return cast(node);
    }
    bool isValid() override { return node != nullptr; }
    // Counts from head up to the current node; when the walk never meets it
    // (it was unlinked) the count of all nodes.
    unsigned index() override {
        if (!node)
            return 0;
        unsigned i = 0;
        for (InnerNDLinkListNode* p = list->head; p; p = InnerNDLinkList::nextOf(p)) {
            ++i;
            if (p == node)
                return i;
        }
        return i;
    }

    const InnerNDLinkList* list;
    InnerNDLinkListNode* node;

private:
    static T* cast(InnerNDLinkListNode* n) { return static_cast<T*>(n); }
};

template <class T> class NDLinkList : public List<T> {
public:
    explicit NDLinkList(bool ownsNodes) : chain(ownsNodes) {}

    bool isEmpty() const override { return chain.head == nullptr; }
    unsigned size() const override { return chain.size(); }
    // A null node is ignored; the answer is true all the same.
    bool add(T* node) override {
        append(node);
        return true;
    }
    // Only unlinks: the node belongs to the caller afterwards.
    bool remove(T* node) override { return onNode(&InnerNDLinkList::unlink, node); }
    void clear() override { chain.clear(); }
    bool contains(T* node) const override { return node && chain.contains(node); }
    Iterator<T>* iterator() const override { return new NDLinkListIterator<T>(&chain); }

    T* getAt(unsigned index) const override { return cast(chain.nodeAt(index + 1)); }
    unsigned indexOf(T* node) const override { return node ? chain.indexOf(node) : 0; }
    T* previousOf(T* node) const override {
        return node ? cast(InnerNDLinkList::previousOf(node)) : nullptr;
    }
    T* nextOf(T* node) const override {
        return node ? cast(InnerNDLinkList::nextOf(node)) : nullptr;
    }
    T* first() const override { return cast(chain.head); }
    T* last() const override { return cast(chain.tail); }
    void prepend(T* node) override { onNode(&InnerNDLinkList::prepend, node); }
    T* removeFirst() override { return takeOut(chain.head); }
    void append(T* node) override { onNode(&InnerNDLinkList::append, node); }
    T* removeLast() override { return takeOut(chain.tail); }
    bool insertBefore(T* target, T* node) override {
        return onPair(&InnerNDLinkList::linkBefore, target, node);
    }
    bool insertBefore(unsigned position, T* node) override {
        return onPair(&InnerNDLinkList::linkBefore, chain.nodeAt(position), node);
    }
    bool insertAfter(T* target, T* node) override {
        return onPair(&InnerNDLinkList::linkAfter, target, node);
    }
    bool insertAfter(unsigned position, T* node) override {
        return onPair(&InnerNDLinkList::linkAfter, chain.nodeAt(position), node);
    }
    bool removeAt(unsigned position) override { return takeOut(chain.nodeAt(position)) != nullptr; }
    // The old node is unlinked, not deleted.
    bool replace(T* old, T* node) override {
        return onPair(&InnerNDLinkList::replace, old, node);
    }
    bool setAt(unsigned position, T* node) override {
        return onPair(&InnerNDLinkList::replace, chain.nodeAt(position), node);
    }
    bool swap(unsigned a, unsigned b) override {
        return onPair(&InnerNDLinkList::swap, chain.nodeAt(a), chain.nodeAt(b));
    }
    bool swap(T* a, T* b) override { return onPair(&InnerNDLinkList::swap, a, b); }
    bool removeBefore(T* node) override { return onNode(&InnerNDLinkList::removeBefore, node); }
    bool removeBefore(unsigned position) override {
        return onNode(&InnerNDLinkList::removeBefore, chain.nodeAt(position));
    }
    bool removeAfter(T* node) override { return onNode(&InnerNDLinkList::removeAfter, node); }
    bool removeAfter(unsigned position) override {
        return onNode(&InnerNDLinkList::removeAfter, chain.nodeAt(position));
    }
    bool removeRange(T* a, T* b) override { return onPair(&InnerNDLinkList::removeRange, a, b); }
    bool removeRange(unsigned a, unsigned b) override {
        return onPair(&InnerNDLinkList::removeRange, chain.nodeAt(a), chain.nodeAt(b));
    }

    InnerNDLinkList chain;

private:
    typedef InnerNDLinkList::Node Link;
    typedef void (InnerNDLinkList::*NodeOp)(Link*);
    typedef void (InnerNDLinkList::*PairOp)(Link*, Link*);

    static T* cast(Link* n) { return static_cast<T*>(n); }
    // Every operation refuses a null node (one given or one not found) and
    // otherwise hands its nodes to the chain.
    bool onNode(NodeOp op, Link* n) {
        if (!n)
            return false;
        (chain.*op)(n);
        return true;
    }
    bool onPair(PairOp op, Link* a, Link* b) {
        if (!a || !b)
            return false;
        (chain.*op)(a, b);
        return true;
    }
    T* takeOut(Link* n) { return onNode(&InnerNDLinkList::unlink, n) ? cast(n) : nullptr; }
};

} // namespace KBL

#endif

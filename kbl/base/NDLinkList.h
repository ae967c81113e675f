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
// links from head reaches tail. The chain itself has no say over its nodes'
// lives: the operations that drop nodes are told whether to delete them.
class InnerNDChain {
public:
    typedef InnerNDLinkListNode Node;

    InnerNDChain() : head(nullptr), tail(nullptr) {}
    InnerNDChain(const InnerNDChain&) = delete;
    InnerNDChain& operator=(const InnerNDChain&) = delete;

    static Node* nextOf(Node* n) { return static_cast<Node*>(n->next); }
    static Node* previousOf(Node* n) { return static_cast<Node*>(n->previous); }

    unsigned size() const;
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
    void appendAllFrom(InnerNDChain& other) {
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

    // Drop every node, those before n, those after n, or the stretch from a
    // to b: deleted when owns, else set free.
    void clear(bool owns);
    void removeBefore(Node* n, bool owns);
    void removeAfter(Node* n, bool owns);
    void removeRange(Node* a, Node* b, bool owns);

    Node* head;
    Node* tail;

private:
    // Deletes n when owns, else clears its links; the caller has already
    // taken it out of the chain or is discarding it.
    static void drop(Node* n, bool owns);
    // Drops the nodes from first through last and joins their neighbours.
    void dropStretch(Node* first, Node* last, bool owns);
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

// A chain that either owns its nodes or not, as it was made.
class InnerNDLinkList : public InnerNDChain {
public:
    explicit InnerNDLinkList(bool ownsNodes) : owns(ownsNodes) {}
    // Drops every node: an owner deletes them, otherwise they are set free.
    ~InnerNDLinkList() { clear(); }

    void clear() { InnerNDChain::clear(owns); }
    void removeBefore(Node* n) { InnerNDChain::removeBefore(n, owns); }
    void removeAfter(Node* n) { InnerNDChain::removeAfter(n, owns); }
    void removeRange(Node* a, Node* b) { InnerNDChain::removeRange(a, b, owns); }

    bool owns; // true: the nodes dropped in bulk are deleted
};

// A chain that always owns its nodes, two pointers wide: the children of a
// tree node, where a flag beside them would cost a word in every node.
class InnerNDOwningChain : public InnerNDChain {
public:
    ~InnerNDOwningChain() { clear(); }

    void clear() { InnerNDChain::clear(true); }
    void removeBefore(Node* n) { InnerNDChain::removeBefore(n, true); }
    void removeAfter(Node* n) { InnerNDChain::removeAfter(n, true); }
    void removeRange(Node* a, Node* b) { InnerNDChain::removeRange(a, b, true); }
};

template <class T> class NDLinkListIterator : public Iterator<T> {
public:
    explicit NDLinkListIterator(const InnerNDChain* chain) : list(chain), node(chain->head) {}

    T* current() override { return cast(node); }
    T* next() override {
        InnerNDLinkListNode* n = node;
        if (n)
            node = InnerNDChain::nextOf(n);
        return cast(n);
    }
    T* prev() override {
        InnerNDLinkListNode* n = node;
        if (n)
            node = InnerNDChain::previousOf(n);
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
        for (InnerNDLinkListNode* p = list->head; p; p = InnerNDChain::nextOf(p)) {
            ++i;
            if (p == node)
                return i;
        }
        return i;
    }

    const InnerNDChain* list;
    InnerNDLinkListNode* node;

private:
    static T* cast(InnerNDLinkListNode* n) { return static_cast<T*>(n); }
};

// The list operations over a chain that the derived class reaches through
// links(): one held inside the list (NDLinkList), or one held elsewhere.
template <class T, class Chain, class Derived> class NDChainList : public List<T> {
public:
    bool isEmpty() const override { return chainRef().head == nullptr; }
    unsigned size() const override { return chainRef().size(); }
    // A null node is ignored; the answer is true all the same.
    bool add(T* node) override {
        append(node);
        return true;
    }
    // Only unlinks: the node belongs to the caller afterwards.
    bool remove(T* node) override { return onNode(&Chain::unlink, node); }
    void clear() override { chainRef().clear(); }
    bool contains(T* node) const override { return node && chainRef().contains(node); }
    Iterator<T>* iterator() const override { return new NDLinkListIterator<T>(&chainRef()); }

    T* getAt(unsigned index) const override { return cast(chainRef().nodeAt(index + 1)); }
    unsigned indexOf(T* node) const override { return node ? chainRef().indexOf(node) : 0; }
    T* previousOf(T* node) const override {
        return node ? cast(InnerNDChain::previousOf(node)) : nullptr;
    }
    T* nextOf(T* node) const override {
        return node ? cast(InnerNDChain::nextOf(node)) : nullptr;
    }
    T* first() const override { return cast(chainRef().head); }
    T* last() const override { return cast(chainRef().tail); }
    void prepend(T* node) override { onNode(&Chain::prepend, node); }
    T* removeFirst() override { return takeOut(chainRef().head); }
    void append(T* node) override { onNode(&Chain::append, node); }
    T* removeLast() override { return takeOut(chainRef().tail); }
    bool insertBefore(T* target, T* node) override {
        return onPair(&Chain::linkBefore, target, node);
    }
    bool insertBefore(unsigned position, T* node) override {
        return onPair(&Chain::linkBefore, chainRef().nodeAt(position), node);
    }
    bool insertAfter(T* target, T* node) override {
        return onPair(&Chain::linkAfter, target, node);
    }
    bool insertAfter(unsigned position, T* node) override {
        return onPair(&Chain::linkAfter, chainRef().nodeAt(position), node);
    }
    bool removeAt(unsigned position) override { return takeOut(chainRef().nodeAt(position)) != nullptr; }
    // The old node is unlinked, not deleted.
    bool replace(T* old, T* node) override {
        return onPair(&Chain::replace, old, node);
    }
    bool setAt(unsigned position, T* node) override {
        return onPair(&Chain::replace, chainRef().nodeAt(position), node);
    }
    bool swap(unsigned a, unsigned b) override {
        return onPair(&Chain::swap, chainRef().nodeAt(a), chainRef().nodeAt(b));
    }
    bool swap(T* a, T* b) override { return onPair(&Chain::swap, a, b); }
    bool removeBefore(T* node) override { return onNode(&Chain::removeBefore, node); }
    bool removeBefore(unsigned position) override {
        return onNode(&Chain::removeBefore, chainRef().nodeAt(position));
    }
    bool removeAfter(T* node) override { return onNode(&Chain::removeAfter, node); }
    bool removeAfter(unsigned position) override {
        return onNode(&Chain::removeAfter, chainRef().nodeAt(position));
    }
    bool removeRange(T* a, T* b) override { return onPair(&Chain::removeRange, a, b); }
    bool removeRange(unsigned a, unsigned b) override {
        return onPair(&Chain::removeRange, chainRef().nodeAt(a), chainRef().nodeAt(b));
    }

private:
    typedef InnerNDChain::Node Link;
    typedef void (Chain::*NodeOp)(Link*);
    typedef void (Chain::*PairOp)(Link*, Link*);

    Chain& chainRef() const { return static_cast<const Derived*>(this)->links(); }

    static T* cast(Link* n) { return static_cast<T*>(n); }
    // Every operation refuses a null node (one given or one not found) and
    // otherwise hands its nodes to the chain.
    bool onNode(NodeOp op, Link* n) {
        if (!n)
            return false;
        (chainRef().*op)(n);
        return true;
    }
    bool onPair(PairOp op, Link* a, Link* b) {
        if (!a || !b)
            return false;
        (chainRef().*op)(a, b);
        return true;
    }
    T* takeOut(Link* n) { return onNode(&Chain::unlink, n) ? cast(n) : nullptr; }
};

template <class T> class NDLinkList : public NDChainList<T, InnerNDLinkList, NDLinkList<T>> {
public:
    explicit NDLinkList(bool ownsNodes) : chain(ownsNodes) {}

    InnerNDLinkList& links() const { return const_cast<InnerNDLinkList&>(chain); }

    InnerNDLinkList chain;
};

} // namespace KBL

#endif

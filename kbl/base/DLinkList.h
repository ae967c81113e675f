#ifndef KBL_BASE_DLINKLIST_H
#define KBL_BASE_DLINKLIST_H

#include "kbl/base/ChainList.h"
#include "kbl/base/NodeRun.h"

namespace KBL {

// Element pointers in a circular doubly linked chain of small nodes around
// one sentinel. Removing an element unlinks and frees exactly that
// element's node, so iterators on other nodes stay valid. The sentinel is
// the stopper of every search: the searched pointer is stored in it for the
// walk and cleared again before returning.
class InnerDLinkList {
public:
    struct Node {
        void* element;
        Node* next;
        Node* previous;
    };

    InnerDLinkList();
    ~InnerDLinkList();
    InnerDLinkList(const InnerDLinkList&) = delete;
    InnerDLinkList& operator=(const InnerDLinkList&) = delete;

    bool isEmpty() const { return sentinel->next == sentinel; }
    unsigned size() const { return run().count(); }
    bool remove(void* element);
    void clear();
    bool contains(void* element) const { return find(element) != nullptr; }
    void* getAt(unsigned index) const { return run().elementAt(index); }
    unsigned indexOf(void* element) const { return run().indexOf(element); }
    void* previousOf(void* element) const;
    void* nextOf(void* element) const;
    void* first() const { return sentinel->next->element; }
    void* last() const { return sentinel->previous->element; }
    void prepend(void* element) { linkBetween(sentinel, sentinel->next, element); }
    void* removeFirst() { return takeOut(sentinel->next); }
    void append(void* element) { linkBetween(sentinel->previous, sentinel, element); }
    void* removeLast() { return takeOut(sentinel->previous); }
    bool insertBefore(void* target, void* element);
    bool insertBefore(unsigned position, void* element);
    bool insertAfter(void* target, void* element);
    bool insertAfter(unsigned position, void* element);
    bool removeAt(unsigned position);
    bool replace(void* old, void* element);
    bool setAt(unsigned position, void* element);
    bool swap(unsigned a, unsigned b);
    bool swap(void* a, void* b);
    bool removeBefore(void* element);
    bool removeBefore(unsigned position);
    bool removeAfter(void* element);
    bool removeAfter(unsigned position);
    bool removeRange(void* a, void* b);
    bool removeRange(unsigned a, unsigned b);

    Node* sentinel; // next: the first node, previous: the last; itself when empty

    // The walks over the elements' nodes.
    NodeRun<Node> run() const { return {sentinel->next, sentinel}; }

private:
    typedef NodeRun<Node> Run;

    Node* find(void* element) const { return run().find(element); }
    Node* nodeAt(unsigned position) const { return run().at(position); }
    void linkBetween(Node* a, Node* b, void* element);
    // Links a new node for element on one side of n; false for a null n.
    bool linkNear(Node* n, bool after, void* element);
    void* takeOut(Node* n); // null for the sentinel
    void deleteStretch(Node* from, Node* to);
    bool deleteFound(Run::Stretch stretch); // false for a stretch not found
    // Delete the nodes in front of (behind) n; false for a null n.
    bool deleteBefore(Node* n);
    bool deleteAfter(Node* n);
};

// An iterator's state: the list and the current node; at the end when that
// is the sentinel. The chain is circular, so `next` at the end moves on to
// the first element again.
class InnerDLinkIterator {
public:
    explicit InnerDLinkIterator(const InnerDLinkList* l) : list(l), node(l->sentinel->next) {}

    void* current() const { return node->element; }
    void* next() {
        void* element = node->element;
        node = node->next;
        return element;
    }
    void* prev() {
        void* element = node->element;
        node = node->previous;
        return element;
    }
    void* first() {
        node = list->sentinel->next;
        return node->element;
    }
    void* last() {
        node = list->sentinel->previous;
        return node->element;
    }
    bool isValid() const { return node != list->sentinel; }
    unsigned index() const;

    const InnerDLinkList* list;
    InnerDLinkList::Node* node;
};

template <class T>
class DLinkIterator : public ChainIterator<T, InnerDLinkList, InnerDLinkIterator> {
public:
    explicit DLinkIterator(const InnerDLinkList* list)
        : ChainIterator<T, InnerDLinkList, InnerDLinkIterator>(list) {}
};

template <class T>
class DLinkList : public ChainList<T, DLinkList<T>, InnerDLinkList, DLinkIterator<T>> {
public:
    DLinkList() {}

    InnerDLinkList chain;
    static constexpr InnerDLinkList DLinkList::*chainMember = &DLinkList::chain;
};

} // namespace KBL

#endif

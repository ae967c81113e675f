#ifndef KBL_BASE_LINKLIST_H
#define KBL_BASE_LINKLIST_H

#include "kbl/base/ChainList.h"
#include "kbl/base/NodeRun.h"

namespace KBL {

// A singly linked chain of small nodes pointing at the elements, closed by a
// sentinel node that is always present. The chain is a plain structure so
// that code embedding a list member can call it directly; LinkList<T> gives
// it the typed List interface.
//
// The sentinel doubles as the stopper of every search: the searched pointer
// is stored in it for the walk and cleared again before returning, so no
// walk needs a second end test.
//
// Which nodes an operation frees matters to live iterators: removing one
// element moves its successor's element into the removed element's node and
// frees the successor's node (or, for the last element, makes its node the
// new sentinel and frees the old one). An iterator on the removed element
// then stands on what followed it. `removeLast` frees the old sentinel;
// `removeFirst`, `removeBefore`, `removeAfter` and `clear` free exactly the
// nodes of the elements they remove.
class InnerLinkList {
public:
    struct Node {
        void* element;
        Node* next; // never null; only the sentinel points to itself
    };

    InnerLinkList();
    ~InnerLinkList();
    InnerLinkList(const InnerLinkList&) = delete;
    InnerLinkList& operator=(const InnerLinkList&) = delete;

    bool isEmpty() const { return head == tail; }
    unsigned size() const;
    void append(void* element);
    bool remove(void* element);
    void clear();
    bool contains(void* element) const;
    void* getAt(unsigned index) const;
    unsigned indexOf(void* element) const;
    void* previousOf(void* element) const;
    void* nextOf(void* element) const;
    void* first() const { return head->element; }
    void* last() const;
    void prepend(void* element);
    void* removeFirst();
    void* removeLast();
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

    Node* head; // first node; the sentinel when empty
    Node* tail; // the sentinel

    // The walks over the elements' nodes.
    NodeRun<Node> run() const { return {head, tail}; }

private:
    typedef NodeRun<Node> Run;

    // The first node holding element and the node before it (null for the
    // head); null when absent.
    Node* find(void* element, Node** before = nullptr) const;
    Node* nodeAt(unsigned position) const { return run().at(position); }
    // The node in front of node n; null for the head.
    Node* nodeBefore(Node* n) const;
    bool insertBeforeNode(Node* n, Node* before, void* element);
    bool insertAfterNode(Node* n, void* element);
    void removeNode(Node* n);
    bool removeNodesBefore(Node* n);
    bool removeNodesAfter(Node* n);
    // False for a stretch not found.
    bool removeStretch(Run::Stretch stretch);
};

// An iterator's state: the chain and the current node. It reads the sentinel
// through the chain each time, so an iterator at the end moves onto an
// element appended later.
class InnerLinkIterator {
public:
    explicit InnerLinkIterator(const InnerLinkList* chain) : list(chain), node(chain->head) {}

    void* current() const { return node->element; }
    void* next();
    void* prev();
    void* first();
    void* last();
    bool isValid() const { return node != list->tail; }
    unsigned index() const;

    const InnerLinkList* list;
    InnerLinkList::Node* node;
};

template <class T> class LinkIterator : public ChainIterator<T, InnerLinkList, InnerLinkIterator> {
public:
    explicit LinkIterator(const InnerLinkList* chain)
        : ChainIterator<T, InnerLinkList, InnerLinkIterator>(chain) {}
};

template <class T>
class LinkList : public ChainList<T, LinkList<T>, InnerLinkList, LinkIterator<T>> {
public:
    LinkList() {}

    InnerLinkList chain;
    static constexpr InnerLinkList LinkList::*chainMember = &LinkList::chain;
};

} // namespace KBL

#endif

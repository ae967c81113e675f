#ifndef KBL_BASE_NODERUN_H
#define KBL_BASE_NODERUN_H

namespace KBL {

// The walks that the linked element chains (InnerLinkList, InnerDLinkList)
// share: a run of nodes from `first` up to the sentinel `end`, each node
// holding an element pointer in `element` and its successor in `next`. The
// sentinel's element is null except while a search has stored the sought
// pointer in it as the stopper, so the searches need no second end test.
template <class Node> struct NodeRun {
    Node* first;
    Node* end;

    unsigned count() const {
        unsigned n = 0;
        for (Node* p = first; p != end; p = p->next)
            ++n;
        return n;
    }

    // The node at a 1-based position; null for 0 or past the end.
    Node* at(unsigned position) const {
        if (position == 0)
            return nullptr;
        Node* p = first;
        for (unsigned i = 1; i < position && p != end; ++i)
            p = p->next;
        return p == end ? nullptr : p;
    }

    // The element at a 0-based index; null past the end.
    void* elementAt(unsigned index) const {
        Node* p = first;
        for (unsigned i = 0; i < index && p != end; ++i)
            p = p->next;
        return p == end ? nullptr : p->element;
    }

    // The first node holding element; null when absent.
    Node* find(void* element) const {
        end->element = element;
        Node* p = first;
        while (p->element != element)
            p = p->next;
        end->element = nullptr;
        return p == end ? nullptr : p;
    }

    // 1-based position of the first occurrence; 0 when absent.
    unsigned indexOf(void* element) const {
        end->element = element;
        unsigned i = 1;
        Node* p = first;
        for (; p->element != element; p = p->next)
            ++i;
        end->element = nullptr;
        return p == end ? 0 : i;
    }

    // 1-based position of node n; the count of all nodes when n is not in the
    // run (an iterator at the end, or on a node taken out since).
    unsigned positionOf(const Node* n) const {
        unsigned i = 0;
        for (const Node* p = first; p != end; p = p->next) {
            ++i;
            if (p == n)
                return i;
        }
        return i;
    }

    // A stretch of nodes from `from` through `to` in chain order; both null
    // when a bound was not found.
    struct Stretch {
        Node* from;
        Node* to;
    };

    // From the first occurrence of a or b, whichever comes first, through
    // the first occurrence of the other.
    Stretch findPair(void* a, void* b) const {
        Node* na = nullptr;
        Node* nb = nullptr;
        Node* firstFound = nullptr;
        for (Node* p = first; p != end && !(na && nb); p = p->next) {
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
            return {nullptr, nullptr};
        return {firstFound, firstFound == na ? nb : na};
    }

    // Between two 1-based positions given in either order.
    Stretch pairAt(unsigned a, unsigned b) const {
        Node* from = at(a < b ? a : b);
        Node* to = at(a < b ? b : a);
        if (!from || !to)
            return {nullptr, nullptr};
        return {from, to};
    }

    // Stores element in node n; false for a null n.
    static bool setElement(Node* n, void* element) {
        if (!n)
            return false;
        n->element = element;
        return true;
    }

    // Exchanges the elements of a and b; false unless both are set.
    static bool swapElements(Node* a, Node* b) {
        if (!a || !b)
            return false;
        void* t = a->element;
        a->element = b->element;
        b->element = t;
        return true;
    }
};

} // namespace KBL

#endif

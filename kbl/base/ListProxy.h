/*
 * Stands in front of another list and passes each call straight on, keeping no elements or count
 * of its own. The target pointer is the proxy's whole state, so changes made directly on the
 * target show at once through the proxy. Results come back untouched, nulls and failures included.
 * Only get does any arithmetic, turning its position into an index.
 */
#ifndef KBL_BASE_LISTPROXY_H
#define KBL_BASE_LISTPROXY_H

#include "kbl/base/Collection.h"

namespace KBL {

// A list that forwards every operation to another list. The proxy owns its
// target: destroying the proxy deletes the target (and whatever the target
// deletes in turn, e.g. the nodes of an owning intrusive list).
template <class T> class ListProxy : public List<T> {
public:
    // The target must not be null, as the forwarding methods follow the pointer without a check.
    // It must come from new, since the destructor deletes it.
    explicit ListProxy(List<T>* target) : target(target) {}
    ~ListProxy() override { delete target; }
    // A copy would hold the same target, and the second destructor would delete it again.
    ListProxy(const ListProxy&) = delete;
    ListProxy& operator=(const ListProxy&) = delete;

    bool isEmpty() const override { return target->isEmpty(); }
    unsigned size() const override { return target->size(); }
    bool add(T* element) override { return target->add(element); }
    bool remove(T* element) override { return target->remove(element); }
    void clear() override { target->clear(); }
    bool contains(T* element) const override { return target->contains(element); }
    // The iterator is the target's own; one from an NDLinkList points into that list, so it must
    // not be used after the proxy is destroyed.
    Iterator<T>* iterator() const override { return target->iterator(); }
    T* getAt(unsigned index) const override { return target->getAt(index); }
    // Positions count from 1 and getAt counts from 0: get(1) asks for getAt(0). Position 0 wraps
    // to 0xFFFFFFFF, which an NDChainList target turns back into position 0 and answers with null.
    T* get(unsigned position) const override { return target->getAt(position - 1); }
    unsigned indexOf(T* element) const override { return target->indexOf(element); }
    T* previousOf(T* element) const override { return target->previousOf(element); }
    T* nextOf(T* element) const override { return target->nextOf(element); }
    T* first() const override { return target->first(); }
    T* last() const override { return target->last(); }
    void prepend(T* element) override { target->prepend(element); }
    T* removeFirst() override { return target->removeFirst(); }
    void append(T* element) override { target->append(element); }
    T* removeLast() override { return target->removeLast(); }
    bool insertBefore(T* t, T* element) override { return target->insertBefore(t, element); }
    bool insertBefore(unsigned position, T* element) override {
        return target->insertBefore(position, element);
    }
    bool insertAfter(T* t, T* element) override { return target->insertAfter(t, element); }
    bool insertAfter(unsigned position, T* element) override {
        return target->insertAfter(position, element);
    }
    bool removeAt(unsigned position) override { return target->removeAt(position); }
    bool replace(T* old, T* element) override { return target->replace(old, element); }
    bool setAt(unsigned position, T* element) override { return target->setAt(position, element); }
    bool swap(unsigned a, unsigned b) override { return target->swap(a, b); }
    bool swap(T* a, T* b) override { return target->swap(a, b); }
    bool removeBefore(T* element) override { return target->removeBefore(element); }
    bool removeBefore(unsigned position) override { return target->removeBefore(position); }
    bool removeAfter(T* element) override { return target->removeAfter(element); }
    bool removeAfter(unsigned position) override { return target->removeAfter(position); }
    bool removeRange(T* a, T* b) override { return target->removeRange(a, b); }
    bool removeRange(unsigned a, unsigned b) override { return target->removeRange(a, b); }

    List<T>* target; // owned
};

} // namespace KBL

#endif

#ifndef KBL_BASE_CHAINLIST_H
#define KBL_BASE_CHAINLIST_H

#include "kbl/base/Collection.h"

namespace KBL {

// The typed face of the untyped element chains (InnerLinkList,
// InnerDLinkList, InnerArrayList). The chains hold void pointers so that
// their code exists once for every element type; these templates only add
// the casts. The concrete lists derive from them and keep the chain as their
// own public member, under the name their users know.

// An iterator over a chain: Cursor is the chain's untyped iterator state.
template <class T, class Chain, class Cursor> class ChainIterator : public Iterator<T> {
public:
    explicit ChainIterator(const Chain* chain) : inner(chain) {}
    T* current() override { return static_cast<T*>(inner.current()); }
    T* next() override { return static_cast<T*>(inner.next()); }
    T* prev() override { return static_cast<T*>(inner.prev()); }
    T* first() override { return static_cast<T*>(inner.first()); }
    T* last() override { return static_cast<T*>(inner.last()); }
    bool isValid() override { return inner.isValid(); }
    unsigned index() override { return inner.index(); }

    Cursor inner;
};

// A list over a chain, handing out TypedIterator. Self is the concrete list;
// it names its chain member in `Self::chainMember`.
template <class T, class Self, class Chain, class TypedIterator>
class ChainList : public XList<T> {
public:
    using XList<T>::removeRange;

    bool isEmpty() const override { return store().isEmpty(); }
    unsigned size() const override { return store().size(); }
    bool add(T* element) override {
        store().append(element);
        return true;
    }
    bool remove(T* element) override { return store().remove(element); }
    void clear() override { store().clear(); }
    bool contains(T* element) const override { return store().contains(element); }
    Iterator<T>* iterator() const override {
        return new TypedIterator(&store());
    }

    T* getAt(unsigned index) const override { return static_cast<T*>(store().getAt(index)); }
    unsigned indexOf(T* element) const override { return store().indexOf(element); }
    T* previousOf(T* element) const override {
        return static_cast<T*>(store().previousOf(element));
    }
    T* nextOf(T* element) const override { return static_cast<T*>(store().nextOf(element)); }
    T* first() const override { return static_cast<T*>(store().first()); }
    T* last() const override { return static_cast<T*>(store().last()); }
    void prepend(T* element) override { store().prepend(element); }
    T* removeFirst() override { return static_cast<T*>(store().removeFirst()); }
    void append(T* element) override { store().append(element); }
    T* removeLast() override { return static_cast<T*>(store().removeLast()); }
    // The element forms are cast to void* so that they do not pick the
    // position overloads.
    bool insertBefore(T* target, T* element) override {
        return store().insertBefore(static_cast<void*>(target), element);
    }
    bool insertBefore(unsigned position, T* element) override {
        return store().insertBefore(position, element);
    }
    bool insertAfter(T* target, T* element) override {
        return store().insertAfter(static_cast<void*>(target), element);
    }
    bool insertAfter(unsigned position, T* element) override {
        return store().insertAfter(position, element);
    }
    bool removeAt(unsigned position) override { return store().removeAt(position); }
    bool replace(T* old, T* element) override { return store().replace(old, element); }
    bool setAt(unsigned position, T* element) override { return store().setAt(position, element); }
    bool swap(unsigned a, unsigned b) override { return store().swap(a, b); }
    bool swap(T* a, T* b) override {
        return store().swap(static_cast<void*>(a), static_cast<void*>(b));
    }
    bool removeBefore(T* element) override {
        return store().removeBefore(static_cast<void*>(element));
    }
    bool removeBefore(unsigned position) override { return store().removeBefore(position); }
    bool removeAfter(T* element) override {
        return store().removeAfter(static_cast<void*>(element));
    }
    bool removeAfter(unsigned position) override { return store().removeAfter(position); }
    bool removeRange(T* a, T* b) override {
        return store().removeRange(static_cast<void*>(a), static_cast<void*>(b));
    }
    bool removeRange(unsigned a, unsigned b) override { return store().removeRange(a, b); }

private:
    Chain& store() { return static_cast<Self*>(this)->*Self::chainMember; }
    const Chain& store() const { return static_cast<const Self*>(this)->*Self::chainMember; }
};

} // namespace KBL

#endif

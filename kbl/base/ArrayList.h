#ifndef KBL_BASE_ARRAYLIST_H
#define KBL_BASE_ARRAYLIST_H

#include "kbl/base/Collection.h"

namespace KBL {

// Element pointers in one contiguous block from the C heap, for lists that
// are mostly appended to and read by position. The block keeps at least one
// free entry behind the last element: a search stores the searched pointer
// there as its stopper. It grows to count + 12 entries when an insertion
// would leave no free entry, and never shrinks.
class InnerArrayList {
public:
    InnerArrayList() : array(nullptr), capacity(0), count(0) { initArray(); }
    ~InnerArrayList() { freeArray(); }
    InnerArrayList(const InnerArrayList&) = delete;
    InnerArrayList& operator=(const InnerArrayList&) = delete;

    // A fresh block of 10 entries, empty; a block held before is freed.
    void initArray();
    // Frees the block; the elements are not touched. Only initArray may
    // follow.
    void freeArray();

    unsigned size() const { return count; }
    bool remove(void* element);
    bool contains(void* element) const { return find(element) < count; }
    void* getAt(unsigned index) const { return index < count ? array[index] : nullptr; }
    unsigned indexOf(void* element) const;
    void* previousOf(void* element) const;
    void* nextOf(void* element) const;
    void* first() const { return count ? array[0] : nullptr; }
    void* last() const { return count ? array[count - 1] : nullptr; }
    void prepend(void* element) { insertAt(0, element); }
    void* removeFirst();
    void append(void* element) { insertAt(count, element); }
    void* removeLast() { return count ? array[--count] : nullptr; }
    bool insertBefore(void* target, void* element);
    bool insertBefore(unsigned position, void* element);
    bool insertAfter(void* target, void* element);
    // Position 0 is accepted and inserts at the front.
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

    void** array;
    unsigned capacity; // entries in the block; at least count + 1
    unsigned count;

private:
    // Index of the first occurrence; count when absent.
    unsigned find(void* element) const;
    void growForOneMore();
    void insertAt(unsigned index, void* element);
    void eraseAt(unsigned index, unsigned n);
};

// An iterator's state: the list and a 1-based index (0 stands before the
// first element, count + 1 and beyond past the end). Holding an index rather
// than an entry, it stays usable after any change and sees whatever element
// is at its index at each call.
class InnerArrayListIterator {
public:
    explicit InnerArrayListIterator(const InnerArrayList* l) : list(l), position(1) {}

    void* current() const {
        return position >= 1 && position <= list->count ? list->array[position - 1] : nullptr;
    }
    void* next() {
        void* element = current();
        ++position;
        return element;
    }
    void* prev() {
        if (position == 0)
            return nullptr;
        void* element = current();
        --position;
        return element;
    }
    void* first() {
        position = 1;
        return current();
    }
    void* last() {
        position = list->count;
        return current();
    }
    bool isValid() const { return position >= 1 && position <= list->count; }
    unsigned index() const { return position; }

    const InnerArrayList* list;
    unsigned position;
};

template <class T> class ArrayListIterator : public Iterator<T> {
public:
    explicit ArrayListIterator(const InnerArrayList* list) : inner(list) {}
    T* current() override { return static_cast<T*>(inner.current()); }
    T* next() override { return static_cast<T*>(inner.next()); }
    T* prev() override { return static_cast<T*>(inner.prev()); }
    T* first() override { return static_cast<T*>(inner.first()); }
    T* last() override { return static_cast<T*>(inner.last()); }
    bool isValid() override { return inner.isValid(); }
    unsigned index() override { return inner.index(); }

    InnerArrayListIterator inner;
};

template <class T> class ArrayList : public XList<T> {
public:
    using XList<T>::removeRange;

    ArrayList() {}

    bool isEmpty() const override { return inner.count == 0; }
    unsigned size() const override { return inner.count; }
    bool add(T* element) override {
        inner.append(element);
        return true;
    }
    bool remove(T* element) override { return inner.remove(element); }
    void clear() override { inner.count = 0; }
    bool contains(T* element) const override { return inner.contains(element); }
    Iterator<T>* iterator() const override { return new ArrayListIterator<T>(&inner); }

    T* getAt(unsigned index) const override { return static_cast<T*>(inner.getAt(index)); }
    unsigned indexOf(T* element) const override { return inner.indexOf(element); }
    T* previousOf(T* element) const override { return static_cast<T*>(inner.previousOf(element)); }
    T* nextOf(T* element) const override { return static_cast<T*>(inner.nextOf(element)); }
    T* first() const override { return static_cast<T*>(inner.first()); }
    T* last() const override { return static_cast<T*>(inner.last()); }
    void prepend(T* element) override { inner.prepend(element); }
    T* removeFirst() override { return static_cast<T*>(inner.removeFirst()); }
    void append(T* element) override { inner.append(element); }
    T* removeLast() override { return static_cast<T*>(inner.removeLast()); }
    bool insertBefore(T* target, T* element) override {
        return inner.insertBefore(static_cast<void*>(target), element);
    }
    bool insertBefore(unsigned position, T* element) override {
        return inner.insertBefore(position, element);
    }
    bool insertAfter(T* target, T* element) override {
        return inner.insertAfter(static_cast<void*>(target), element);
    }
    bool insertAfter(unsigned position, T* element) override {
        return inner.insertAfter(position, element);
    }
    bool removeAt(unsigned position) override { return inner.removeAt(position); }
    bool replace(T* old, T* element) override { return inner.replace(old, element); }
    bool setAt(unsigned position, T* element) override { return inner.setAt(position, element); }
    bool swap(unsigned a, unsigned b) override { return inner.swap(a, b); }
    bool swap(T* a, T* b) override {
        return inner.swap(static_cast<void*>(a), static_cast<void*>(b));
    }
    bool removeBefore(T* element) override {
        return inner.removeBefore(static_cast<void*>(element));
    }
    bool removeBefore(unsigned position) override { return inner.removeBefore(position); }
    bool removeAfter(T* element) override { return inner.removeAfter(static_cast<void*>(element)); }
    bool removeAfter(unsigned position) override { return inner.removeAfter(position); }
    bool removeRange(T* a, T* b) override {
        return inner.removeRange(static_cast<void*>(a), static_cast<void*>(b));
    }
    bool removeRange(unsigned a, unsigned b) override { return inner.removeRange(a, b); }

    InnerArrayList inner;
};

} // namespace KBL

#endif

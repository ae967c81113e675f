#ifndef KBL_BASE_ARRAYLIST_H
#define KBL_BASE_ARRAYLIST_H

#include "kbl/base/ChainList.h"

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

    bool isEmpty() const { return count == 0; }
    unsigned size() const { return count; }
    // Forgets the elements; the block is kept.
    void clear() { count = 0; }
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

template <class T>
class ArrayListIterator : public ChainIterator<T, InnerArrayList, InnerArrayListIterator> {
public:
    explicit ArrayListIterator(const InnerArrayList* list)
        : ChainIterator<T, InnerArrayList, InnerArrayListIterator>(list) {}
};

template <class T>
class ArrayList : public ChainList<T, ArrayList<T>, InnerArrayList, ArrayListIterator<T>> {
public:
    ArrayList() {}

    InnerArrayList inner;
    static constexpr InnerArrayList ArrayList::*chainMember = &ArrayList::inner;
};

} // namespace KBL

#endif

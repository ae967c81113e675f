#ifndef KBL_BASE_COLLECTION_H
#define KBL_BASE_COLLECTION_H

#include "kbl/base/Object.h"

namespace KBL {

// The interfaces that every container and iterator of the library
// implements. Containers hold plain element pointers; a null pointer is what
// every lookup answers when it finds nothing, so containers are filled with
// non-null pointers. Nothing here throws: misuse is answered with false,
// null or 0.
//
// Who deletes whom: the lists and dictionaries free only their own
// bookkeeping, never an element (the intrusive list built as owner is the
// exception, see NDLinkList.h). An iterator comes from `iterator()` on the
// heap; the caller deletes it, and it must not outlive its container.
//
// List positions are 1-based (position 0 is never an element); only `getAt`
// takes a 0-based index. Operations naming an element by pointer act on its
// first occurrence by identity. Two-bound operations take the bounds in
// either order.

template <class T> class Iterator : public Object {
public:
    virtual ~Iterator() {}
    // The element at the position, null when not on an element.
    virtual T* current() = 0;
    // Returns the element at the position (null when none) and steps forward.
    virtual T* next() = 0;
    // Returns the element at the position and steps back.
    virtual T* prev() = 0;
    virtual T* first() = 0;
    virtual T* last() = 0;
    virtual bool isValid() = 0;
    // 1-based position of the current element; what it reads off an element
    // depends on the container.
    virtual unsigned index() = 0;
    virtual bool isDone() { return !isValid(); }
};

template <class T> class Collection : public Object {
public:
    virtual ~Collection() {}
    virtual bool isEmpty() const = 0;
    virtual unsigned size() const = 0;
    // Lists append and answer true; dictionaries refuse an equal key.
    virtual bool add(T* element) = 0;
    // Lists remove the first occurrence; dictionaries the element with an
    // equal key.
    virtual bool remove(T* element) = 0;
    virtual void clear() = 0;
    virtual bool contains(T* element) const = 0;
    // A new iterator standing on the first element; the caller deletes it.
    virtual Iterator<T>* iterator() const = 0;
};

template <class T> class List : public Collection<T> {
public:
    virtual T* getAt(unsigned index) const = 0;
    // Position 0 wraps to the largest index and so yields null.
    virtual T* get(unsigned position) const { return getAt(position - 1); }
    virtual unsigned indexOf(T* element) const = 0;
    virtual T* previousOf(T* element) const = 0;
    virtual T* nextOf(T* element) const = 0;
    virtual T* first() const = 0;
    virtual T* last() const = 0;
    virtual void prepend(T* element) = 0;
    virtual T* removeFirst() = 0;
    virtual void append(T* element) = 0;
    virtual T* removeLast() = 0;
    virtual bool insertBefore(T* target, T* element) = 0;
    virtual bool insertBefore(unsigned position, T* element) = 0;
    virtual bool insertAfter(T* target, T* element) = 0;
    virtual bool insertAfter(unsigned position, T* element) = 0;
    virtual bool removeAt(unsigned position) = 0;
    virtual bool replace(T* old, T* element) = 0;
    virtual bool setAt(unsigned position, T* element) = 0;
    virtual bool swap(unsigned a, unsigned b) = 0;
    virtual bool swap(T* a, T* b) = 0;
    virtual bool removeBefore(T* element) = 0;
    virtual bool removeBefore(unsigned position) = 0;
    virtual bool removeAfter(T* element) = 0;
    virtual bool removeAfter(unsigned position) = 0;
    virtual bool removeRange(T* a, T* b) = 0;
    virtual bool removeRange(unsigned a, unsigned b) = 0;
};

// A list with bulk operations on another collection, written once on top of
// the single-element operations so that each list's own rules apply. In the
// bounded forms a and b are 1-based positions in other's iteration order;
// a bound of 0 refuses the whole call. `other` must not be this list.
template <class T> class XList : public List<T> {
public:
    using List<T>::removeRange;

    virtual bool addRange(const Collection<T>& other, unsigned a, unsigned b);
    virtual bool addAll(const Collection<T>& other);
    virtual bool prependRange(const Collection<T>& other, unsigned a, unsigned b);
    virtual bool prependAll(const Collection<T>& other);
    virtual bool appendRange(const Collection<T>& other, unsigned a, unsigned b) {
        return addRange(other, a, b);
    }
    virtual bool appendAll(const Collection<T>& other) { return addAll(other); }
    // An absent target passes position 0 on, which each list answers its way.
    virtual bool insertRangeBefore(T* target, const Collection<T>& other, unsigned a, unsigned b) {
        return insertRangeBefore(this->indexOf(target), other, a, b);
    }
    virtual bool insertRangeBefore(unsigned position, const Collection<T>& other, unsigned a,
                                   unsigned b);
    virtual bool insertAllBefore(T* target, const Collection<T>& other);
    virtual bool insertAllBefore(unsigned position, const Collection<T>& other);
    virtual bool insertRangeAfter(T* target, const Collection<T>& other, unsigned a, unsigned b) {
        return insertRangeAfter(this->indexOf(target), other, a, b);
    }
    virtual bool insertRangeAfter(unsigned position, const Collection<T>& other, unsigned a,
                                  unsigned b);
    virtual bool insertAllAfter(T* target, const Collection<T>& other);
    virtual bool insertAllAfter(unsigned position, const Collection<T>& other);
    virtual bool assignRange(const Collection<T>& other, unsigned a, unsigned b) {
        this->clear();
        return addRange(other, a, b);
    }
    virtual bool assignAll(const Collection<T>& other) {
        this->clear();
        return addAll(other);
    }
    virtual void assignReversed(const Collection<T>& other);
    virtual bool removeRange(const Collection<T>& other, unsigned a, unsigned b);
    virtual bool removeAll(const Collection<T>& other);

private:
    // What a bounded walk does with one element at or after the lower bound.
    enum class Step { Add, Prepend, InsertBefore, InsertAfter, Remove };
    bool walkRange(const Collection<T>& other, unsigned a, unsigned b, Step step,
                   unsigned position);
    // The same over every element of other; stops at the first refusal.
    bool walkAll(const Collection<T>& other, Step step, unsigned position);
    bool applyStep(Step step, T* element, unsigned& p, bool firstOfStretch);
};

template <class T> class Set : public Collection<T> {
public:
    // Every element of other is tried, also after a failure; true when every
    // add (remove) succeeded.
    virtual bool addAll(const Collection<T>& other);
    virtual bool removeAll(const Collection<T>& other);
};

// A set keyed by what `keyOf` yields; the concrete dictionary supplies the
// key and its order.
template <class T, class K> class Dict : public Set<T> {
public:
    virtual const K* keyOf(T* element) const = 0;
    // Negative, zero or positive as a sorts before, equal to or after b.
    virtual int compareKeys(const K* a, const K* b) const = 0;
    virtual T* find(const K* key) const = 0;
};

// ---------------------------------------------------------------------------

template <class T>
bool XList<T>::applyStep(Step step, T* element, unsigned& p, bool firstOfStretch) {
    switch (step) {
    case Step::Add:
        this->append(element);
        return true;
    case Step::Prepend:
        // The first element goes to the front, the rest follow it in order.
        if (firstOfStretch) {
            this->prepend(element);
            return true;
        }
        return this->insertAfter(p++, element);
    case Step::InsertBefore:
        return this->insertBefore(p++, element);
    case Step::InsertAfter:
        return this->insertAfter(p++, element);
    case Step::Remove:
        return this->remove(element);
    }
    return false;
}

template <class T>
bool XList<T>::walkRange(const Collection<T>& other, unsigned a, unsigned b, Step step,
                         unsigned position) {
    if (a == 0 || b == 0)
        return false;
    const unsigned lo = a < b ? a : b;
    const unsigned hi = a < b ? b : a;
    Iterator<T>* it = other.iterator();
    bool ok = true;
    unsigned p = position;
    for (unsigned k = 1; k <= hi && it->isValid(); ++k) {
        T* element = it->next();
        if (k >= lo && !applyStep(step, element, p, k == lo)) {
            ok = false;
            break;
        }
    }
    delete it;
    return ok;
}

template <class T>
bool XList<T>::walkAll(const Collection<T>& other, Step step, unsigned position) {
    Iterator<T>* it = other.iterator();
    bool ok = true;
    unsigned p = position;
    for (bool firstOne = true; it->isValid(); firstOne = false) {
        if (!applyStep(step, it->next(), p, firstOne)) {
            ok = false;
            break;
        }
    }
    delete it;
    return ok;
}

template <class T> bool XList<T>::addRange(const Collection<T>& other, unsigned a, unsigned b) {
    return walkRange(other, a, b, Step::Add, 0);
}

template <class T> bool XList<T>::addAll(const Collection<T>& other) {
    return walkAll(other, Step::Add, 0);
}

template <class T>
bool XList<T>::prependRange(const Collection<T>& other, unsigned a, unsigned b) {
    return walkRange(other, a, b, Step::Prepend, 1);
}

template <class T> bool XList<T>::prependAll(const Collection<T>& other) {
    return walkAll(other, Step::Prepend, 1);
}

template <class T>
bool XList<T>::insertRangeBefore(unsigned position, const Collection<T>& other, unsigned a,
                                 unsigned b) {
    return walkRange(other, a, b, Step::InsertBefore, position);
}

template <class T> bool XList<T>::insertAllBefore(T* target, const Collection<T>& other) {
    const unsigned position = this->indexOf(target);
    return position != 0 && insertAllBefore(position, other);
}

template <class T> bool XList<T>::insertAllBefore(unsigned position, const Collection<T>& other) {
    return walkAll(other, Step::InsertBefore, position);
}

template <class T>
bool XList<T>::insertRangeAfter(unsigned position, const Collection<T>& other, unsigned a,
                                unsigned b) {
    return walkRange(other, a, b, Step::InsertAfter, position);
}

template <class T> bool XList<T>::insertAllAfter(T* target, const Collection<T>& other) {
    const unsigned position = this->indexOf(target);
    return position != 0 && insertAllAfter(position, other);
}

template <class T> bool XList<T>::insertAllAfter(unsigned position, const Collection<T>& other) {
    return walkAll(other, Step::InsertAfter, position);
}

template <class T> void XList<T>::assignReversed(const Collection<T>& other) {
    this->clear();
    Iterator<T>* it = other.iterator();
    while (it->isValid())
        this->prepend(it->next());
    delete it;
}

template <class T>
bool XList<T>::removeRange(const Collection<T>& other, unsigned a, unsigned b) {
    return walkRange(other, a, b, Step::Remove, 0);
}

template <class T> bool XList<T>::removeAll(const Collection<T>& other) {
    return walkAll(other, Step::Remove, 0);
}

template <class T> bool Set<T>::addAll(const Collection<T>& other) {
    Iterator<T>* it = other.iterator();
    bool ok = true;
    while (it->isValid())
        ok = this->add(it->next()) && ok;
    delete it;
    return ok;
}

template <class T> bool Set<T>::removeAll(const Collection<T>& other) {
    Iterator<T>* it = other.iterator();
    bool ok = true;
    while (it->isValid())
        ok = this->remove(it->next()) && ok;
    delete it;
    return ok;
}

} // namespace KBL

#endif

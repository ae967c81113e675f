/*
 * Keeps untyped pointers in one heap block and edits them by pointer or by position. The
 * by-pointer methods turn their argument into an index with find, where a result equal to count
 * means absent; the by-position ones check a 1-based number against count. Insertions then go
 * through insertAt, and removals at the front or in the middle through eraseAt, which both trust
 * their index. A search writes to the entry behind the last element, so an insertion must leave
 * one free.
 */
#include "kbl/base/ArrayList.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace KBL {

namespace {

const unsigned kInitialCapacity = 10;
const unsigned kGrowthSlack = 12;

} // namespace

void InnerArrayList::initArray() {
    // The new block is obtained before the old one is freed, so a failed allocation leaves the
    // list as it was.
    void** block = static_cast<void**>(std::malloc(kInitialCapacity * sizeof(void*)));
    if (!block)
        throw std::bad_alloc();
    std::free(array);
    array = block;
    capacity = kInitialCapacity;
    count = 0;
}

void InnerArrayList::freeArray() {
    std::free(array);
    array = nullptr;
    capacity = 0;
    count = 0;
}

unsigned InnerArrayList::find(void* element) const {
    // After freeArray there is no entry to hold the stopper; count is 0 then, so the result still
    // means absent.
    if (!array)
        return count;
    array[count] = element; // the stopper: capacity is at least count + 1
    unsigned i = 0;
    // No bounds test is needed: a real match ends the scan early, otherwise the stopper does at
    // count.
    while (array[i] != element)
        ++i;
    return i;
}

void InnerArrayList::growForOneMore() {
    // Room is needed for the new element and the stopper: with capacity 10, a count of 8 still
    // fits, while 9 grows the block to 21 entries.
    if (count + 2 <= capacity)
        return;
    const unsigned entries = count + kGrowthSlack;
    void** block = static_cast<void**>(std::realloc(array, entries * sizeof(void*)));
    // A failed growth keeps the old block intact and is reported the way a
    // failed `new` is, rather than losing every element.
    if (!block)
        throw std::bad_alloc();
    array = block;
    capacity = entries;
}

void InnerArrayList::insertAt(unsigned index, void* element) {
    growForOneMore();
    // The ranges overlap, hence memmove; an index equal to count moves nothing and appends.
    std::memmove(array + index + 1, array + index, (count - index) * sizeof(void*));
    array[index] = element;
    ++count;
}

void InnerArrayList::eraseAt(unsigned index, unsigned n) {
    // Needs index + n <= count, or the unsigned length wraps around.
    std::memmove(array + index, array + index + n, (count - index - n) * sizeof(void*));
    count -= n;
}

bool InnerArrayList::remove(void* element) {
    const unsigned i = find(element);
    if (i >= count)
        return false;
    eraseAt(i, 1);
    return true;
}

unsigned InnerArrayList::indexOf(void* element) const {
    const unsigned i = find(element);
    return i < count ? i + 1 : 0;
}

void* InnerArrayList::previousOf(void* element) const {
    const unsigned i = find(element);
    return i < count && i > 0 ? array[i - 1] : nullptr;
}

void* InnerArrayList::nextOf(void* element) const {
    const unsigned i = find(element);
    // An absent element gives i == count, so this one test turns away both it and the last
    // element.
    return i + 1 < count ? array[i + 1] : nullptr;
}

void* InnerArrayList::removeFirst() {
    if (!count)
        return nullptr;
    void* element = array[0];
    eraseAt(0, 1);
    return element;
}

bool InnerArrayList::insertBefore(void* target, void* element) {
    const unsigned i = find(target);
    if (i >= count)
        return false;
    insertAt(i, element);
    return true;
}

bool InnerArrayList::insertBefore(unsigned position, void* element) {
    if (position == 0 || position > count)
        return false;
    insertAt(position - 1, element);
    return true;
}

bool InnerArrayList::insertAfter(void* target, void* element) {
    const unsigned i = find(target);
    if (i >= count)
        return false;
    insertAt(i + 1, element);
    return true;
}

bool InnerArrayList::insertAfter(unsigned position, void* element) {
    if (position > count)
        return false;
    // A 1-based position is already the index just behind its element, so nothing is subtracted.
    insertAt(position, element);
    return true;
}

bool InnerArrayList::removeAt(unsigned position) {
    if (position == 0 || position > count)
        return false;
    eraseAt(position - 1, 1);
    return true;
}

bool InnerArrayList::replace(void* old, void* element) {
    const unsigned i = find(old);
    if (i >= count)
        return false;
    array[i] = element;
    return true;
}

bool InnerArrayList::setAt(unsigned position, void* element) {
    if (position == 0 || position > count)
        return false;
    array[position - 1] = element;
    return true;
}

bool InnerArrayList::swap(unsigned a, unsigned b) {
    if (a == 0 || a > count || b == 0 || b > count)
        return false;
    void* t = array[a - 1];
    array[a - 1] = array[b - 1];
    array[b - 1] = t;
    return true;
}

bool InnerArrayList::swap(void* a, void* b) {
    const unsigned i = find(a);
    const unsigned j = find(b);
    // Both searches come before either write, so an absent pointer changes nothing; of duplicates,
    // the first occurrence is used.
    if (i >= count || j >= count)
        return false;
    array[i] = b;
    array[j] = a;
    return true;
}

bool InnerArrayList::removeBefore(void* element) {
    const unsigned i = find(element);
    if (i >= count)
        return false;
    // For the first element i is 0: nothing is erased, yet the result is true.
    eraseAt(0, i);
    return true;
}

bool InnerArrayList::removeBefore(unsigned position) {
    if (position == 0 || position > count)
        return false;
    eraseAt(0, position - 1);
    return true;
}

bool InnerArrayList::removeAfter(void* element) {
    const unsigned i = find(element);
    if (i >= count)
        return false;
    count = i + 1;
    return true;
}

bool InnerArrayList::removeAfter(unsigned position) {
    if (position == 0 || position > count)
        return false;
    count = position;
    return true;
}

bool InnerArrayList::removeRange(void* a, void* b) {
    // An absent pointer becomes position 0, which the overload rejects.
    return removeRange(indexOf(a), indexOf(b));
}

bool InnerArrayList::removeRange(unsigned a, unsigned b) {
    const unsigned lo = a < b ? a : b;
    const unsigned hi = a < b ? b : a;
    if (lo == 0 || hi > count)
        return false;
    // Both ends are removed: 4 and 2 give lo 2 and hi 4, hence eraseAt(1, 3).
    eraseAt(lo - 1, hi - lo + 1);
    return true;
}

} // namespace KBL

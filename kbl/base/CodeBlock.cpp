/*
 * Holds code units either in a heap block it owns or in caller memory it only reads, with the
 * borrowed flag telling which. Capacity is counted in bytes, so a block can be reused at another
 * unit width.
 */
#include "kbl/base/CodeBlock.h"

#include <stdlib.h>
#include <string.h>

#include <new>

namespace KBL {

UnitBlock::UnitBlock(unsigned w) : bytes(0), borrowed(false), capacityBytes(0), count(0), unitWidth(w) {}

UnitBlock::~UnitBlock()
{
    if (!borrowed)
        free(bytes);
}

void UnitBlock::borrow(const void* src, size_t units, unsigned newWidth)
{
    if (!borrowed)
        free(bytes);
    bytes = const_cast<void*>(src);
    borrowed = true;
    capacityBytes = units * newWidth;
    count = units;
    unitWidth = newWidth;
}

void UnitBlock::reserve(size_t units)
{
    size_t need = units * unitWidth;
    // Borrowed memory is replaced even when large enough, because the caller's units must not be
    // written.
    if (need <= capacityBytes && !borrowed)
        return;
    if (borrowed) {
        void* own = malloc(need ? need : 1);
        if (!own)
            throw std::bad_alloc();
        memcpy(own, bytes, count * unitWidth < need ? count * unitWidth : need);
        bytes = own;
        borrowed = false;
        capacityBytes = need;
        return;
    }
    // Here need exceeds capacityBytes, so it is never 0; if realloc fails, bytes still holds the
    // old block.
    void* p = realloc(bytes, need);
    if (!p)
        throw std::bad_alloc();
    bytes = p;
    capacityBytes = need;
}

void UnitBlock::reset(unsigned newWidth, size_t units)
{
    // Count and width are set before reserve, which uses both: 10 units of width 2 ask for 20
    // bytes, and no borrowed units are copied.
    count = 0;
    unitWidth = newWidth;
    reserve(units ? units : 1);
}

void UnitBlock::assign(const void* src, size_t units, unsigned newWidth)
{
    reset(newWidth, units);
    if (units)
        memcpy(bytes, src, units * newWidth);
    count = units;
}

void UnitBlock::swap(UnitBlock& other)
{
    void* b = bytes;
    bytes = other.bytes, other.bytes = b;
    bool o = borrowed;
    // The flag travels with its pointer, so each destructor frees only owned memory.
    borrowed = other.borrowed, other.borrowed = o;
    size_t c = capacityBytes;
    capacityBytes = other.capacityBytes, other.capacityBytes = c;
    c = count;
    count = other.count, other.count = c;
    unsigned w = unitWidth;
    unitWidth = other.unitWidth, other.unitWidth = w;
}

} // namespace KBL

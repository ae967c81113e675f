#include "kbl/base/CodeBlock.h"

#include <stdlib.h>
#include <string.h>

#include <new>

namespace KBL {

UnitBlock::UnitBlock(unsigned w) : bytes(0), capacityBytes(0), count(0), unitWidth(w) {}

UnitBlock::~UnitBlock() { free(bytes); }

void UnitBlock::reserve(size_t units)
{
    size_t need = units * unitWidth;
    if (need <= capacityBytes)
        return;
    void* p = realloc(bytes, need);
    if (!p)
        throw std::bad_alloc();
    bytes = p;
    capacityBytes = need;
}

void UnitBlock::reset(unsigned newWidth, size_t units)
{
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
    size_t c = capacityBytes;
    capacityBytes = other.capacityBytes, other.capacityBytes = c;
    c = count;
    count = other.count, other.count = c;
    unsigned w = unitWidth;
    unitWidth = other.unitWidth, other.unitWidth = w;
}

} // namespace KBL

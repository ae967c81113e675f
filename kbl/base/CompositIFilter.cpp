/*
 * Presents a chain of filters as one filter by forwarding to one of its two ends. Reads and the
 * unitMask() and isReady() queries go to the first list entry, whose source is the next entry, and
 * so on down to the last, which reads the real source; sourceUnitMask() and setSource() go to that
 * last entry. While the chain is empty, reads go straight to the source.
 */
#include "kbl/base/CompositIFilter.h"

namespace KBL {

static const char kUnit[] = "kbl/base/CompositIFilter";

CompositIFilter::CompositIFilter() : IFilter(UNIT_ALL, UNIT_ALL, nullptr) {}

CompositIFilter::~CompositIFilter() { CompositIFilter::clear(); }

unsigned CompositIFilter::unitMask() {
    IFilter* readingEnd = filters.first();
    return readingEnd ? readingEnd->unitMask() : units;
}

unsigned CompositIFilter::sourceUnitMask() {
    IFilter* farEnd = filters.last();
    return farEnd ? farEnd->sourceUnitMask() : sourceUnits;
}

// Every filter and the source are rewound, even after one of them refused.
bool CompositIFilter::rewind() {
    if (source == nullptr)
        return false;
    if (openFlag)
        atStart = true;
    if (filters.isEmpty())
        return source->rewind();
    // Each rewind() stands to the left of && so that an earlier refusal cannot short-circuit it.
    bool all = true;
    Iterator<IFilter>* it = filters.iterator();
    for (; it->isValid(); it->next())
        all = it->current()->rewind() && all;
    delete it;
    return source->rewind() && all;
}

bool CompositIFilter::isReady() {
    if (source == nullptr)
        return false;
    IFilter* readingEnd = filters.first();
    return readingEnd ? readingEnd->isReady() : IFilter::isReady();
}

template <class T> T CompositIFilter::readThrough() {
    if (source == nullptr)
        throw IOException(kUnit, __LINE__, IO_NO_SOURCE);
    IFilter* readingEnd = filters.first();
    T unit = readingEnd ? readingEnd->readUnitOf<T>() : source->readUnitOf<T>();
    // Not reached when the read throws, so atStart still holds for the first unit that does
    // arrive.
    atStart = false;
    return unit;
}

char CompositIFilter::readChar() { return readThrough<char>(); }
unsigned short CompositIFilter::readUShort() { return readThrough<unsigned short>(); }
unsigned int CompositIFilter::readUInt() { return readThrough<unsigned int>(); }

void CompositIFilter::setSource(IFlow* src) {
    IFilter::setSource(src);
    IFilter* farEnd = filters.last();
    if (farEnd)
        farEnd->setSource(src);
}

// Takes ownership of the filter. The first one added gets `source`, possibly still null; it stays
// last in the list, where setSource() finds it later.
void CompositIFilter::add(IFilter* filter) {
    IFilter* readingEnd = filters.first();
    filter->setSource(readingEnd ? static_cast<IFlow*>(readingEnd) : source);
    filters.prepend(filter);
}

void CompositIFilter::clear() {
    while (!filters.isEmpty())
        delete filters.removeFirst();
}

} // namespace KBL

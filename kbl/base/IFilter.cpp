/*
 * Passes reads on to a borrowed source flow, with a typed layer that refuses other widths and a
 * pushback layer that can return units to be read again. Single and block reads in the base go
 * through two forwarding helpers, which demand an attached source and clear atStart once the read
 * succeeds. The pushback layer replaces the single reads so that its stack is emptied before the
 * source is asked.
 */
#include "kbl/base/IFilter.h"

#include <cstring>

namespace KBL {

static const char kIFilterUnit[] = "kbl/base/IFilter";
static const char kTIFilterUnit[] = "kbl/base/TIFilter";
static const char kPushbackUnit[] = "kbl/base/PushbackIFilter";

IFilter::IFilter(unsigned unitMask, unsigned srcUnitMask, IFlow* src)
    : IFlow(src != nullptr, unitMask), source(src), sourceUnits(srcUnitMask) {}

bool IFilter::close() {
    // A second close answers false, since the first one already dropped the pointer.
    if (source == nullptr)
        return false;
    source = nullptr;
    return true;
}

bool IFilter::rewind() {
    if (source == nullptr)
        return false;
    if (openFlag)
        atStart = true;
    return source->rewind();
}

bool IFilter::isReady() {
    // A source that shares no unit width with this filter counts as not ready, whatever it would
    // answer itself.
    if (usableSourceUnits() == 0 || source == nullptr)
        return false;
    return source->isReady();
}

void IFilter::setSource(IFlow* src) {
    source = src;
    openFlag = src != nullptr;
    atStart = openFlag;
}

unsigned IFilter::usableSourceUnits() {
    if (!isOpen())
        return 0;
    // The isOpen test above guards this dereference, as it is true only with a source attached.
    return source->unitMask() & sourceUnits;
}

IFlow* IFilter::attachedSource() {
    if (source == nullptr)
        throw IOException(kIFilterUnit, __LINE__, IO_NO_SOURCE);
    return source;
}

// atStart is cleared only after a read that succeeded.
template <class T> T IFilter::forwardRead() {
    T unit = attachedSource()->readUnitOf<T>();
    atStart = false;
    return unit;
}

template <class T> void IFilter::forwardBlock(unsigned count, T* units, unsigned* got) {
    attachedSource()->read(count, units, got);
    atStart = false;
}

char IFilter::readChar() { return forwardRead<char>(); }
unsigned short IFilter::readUShort() { return forwardRead<unsigned short>(); }
unsigned int IFilter::readUInt() { return forwardRead<unsigned int>(); }

void IFilter::read(unsigned count, char* u, unsigned* got) { forwardBlock(count, u, got); }
void IFilter::read(unsigned count, unsigned short* u, unsigned* got) { forwardBlock(count, u, got); }
void IFilter::read(unsigned count, unsigned int* u, unsigned* got) { forwardBlock(count, u, got); }

// ---- typed input filter

template <class T> template <class U> void TIFilter<T>::blockOf(unsigned count, U* units, unsigned* got) {
    // Tested at run time because each T must compile all three overloads: TIFilter<char> contains
    // the unsigned short read, but raises before the source is touched.
    if (sizeof(U) != sizeof(T))
        throw IOException(kTIFilterUnit, __LINE__, IO_UNSUPPORTED);
    this->forwardBlock(count, units, got);
}

template <class T> void TIFilter<T>::read(unsigned count, char* u, unsigned* got) { blockOf(count, u, got); }
template <class T> void TIFilter<T>::read(unsigned count, unsigned short* u, unsigned* got) { blockOf(count, u, got); }
template <class T> void TIFilter<T>::read(unsigned count, unsigned int* u, unsigned* got) { blockOf(count, u, got); }

template <class T> void TIFilter<T>::readUnits(unsigned count, T* units, unsigned* got) {
    this->forwardBlock(count, units, got);
}

// The template bodies exist only here and the header declares these instances extern, so a further
// width needs a line in both places.
template class TIFilter<char>;
template class TIFilter<unsigned short>;
template class TIFilter<unsigned int>;

// ---- pushback filter

enum { INITIAL_PUSHBACK = 16 };

template <class T>
PushbackIFilter<T>::PushbackIFilter(IFlow* src, unsigned srcUnitMask)
    : TIFilter<T>(srcUnitMask, src), pushback(new T[INITIAL_PUSHBACK]), capacity(INITIAL_PUSHBACK), count(0) {}

template <class T> PushbackIFilter<T>::~PushbackIFilter() { delete[] pushback; }

template <class T> bool PushbackIFilter<T>::rewind() {
    // Pushed-back units belong to the old position and would otherwise be read ahead of the
    // source's first unit.
    count = 0;
    return IFilter::rewind();
}

// Units on the stack leave atStart as it is; units from the source clear it.
template <class T> T PushbackIFilter<T>::popOrRead() {
    if (count > 0)
        return pushback[--count];
    // Callers must have checked that a source is attached; nothing here tests the pointer.
    T unit = this->source->template readUnitOf<T>();
    this->atStart = false;
    return unit;
}

template <class T> template <class U> U PushbackIFilter<T>::singleRead() {
    if (sizeof(U) != sizeof(T))
        throw IOException(kPushbackUnit, __LINE__, IO_UNSUPPORTED);
    // Checked before the stack is looked at, so a detached filter refuses to read even while
    // pushed-back units remain.
    if (!this->isOpen())
        throw IOException(kPushbackUnit, __LINE__, IO_NO_SOURCE);
    // The sizes are equal here; the cast is what lets the refused widths compile.
    return static_cast<U>(popOrRead());
}

template <class T> char PushbackIFilter<T>::readChar() { return singleRead<char>(); }
template <class T> unsigned short PushbackIFilter<T>::readUShort() { return singleRead<unsigned short>(); }
template <class T> unsigned int PushbackIFilter<T>::readUInt() { return singleRead<unsigned int>(); }

template <class T> T PushbackIFilter<T>::readUnit() {
    if (this->source == nullptr)
        throw IOException(kPushbackUnit, __LINE__, IO_NO_SOURCE);
    return popOrRead();
}

template <class T> void PushbackIFilter<T>::unread(T unit) {
    if (count == capacity) {
        // Allocated before the old block is freed, so a failed allocation leaves the stack intact.
        // The 17th unit pushed moves the first 16 into a block of 32.
        T* bigger = new T[2 * capacity];
        std::memcpy(bigger, pushback, capacity * sizeof(T));
        delete[] pushback;
        pushback = bigger;
        capacity *= 2;
    }
    // Last in, first out: to have "ab" read again, push b first and then a.
    pushback[count++] = unit;
}

template class PushbackIFilter<char>;
template class PushbackIFilter<unsigned short>;
template class PushbackIFilter<unsigned int>;

} // namespace KBL

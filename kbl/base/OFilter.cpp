/*
 * Forwards output to a borrowed target flow. The put and write overloads for the three widths all
 * go through putOf or writeOf, which check the unit width, and then reach the virtual putUnit or
 * writeUnits, where a subclass can change what is passed on. Each forwarding call fetches the
 * target through attachedTarget, so a detached filter throws instead of dropping data.
 */
#include "kbl/base/OFilter.h"

namespace KBL {

static const char kOFilterUnit[] = "kbl/base/OFilter";
static const char kTOFilterUnit[] = "kbl/base/TOFilter";

OFilter::OFilter(unsigned unitMask, unsigned targetUnitMask, OFlow* tgt)
    : OFlow(tgt != nullptr, unitMask), target(tgt), targetUnits(targetUnitMask) {}

bool OFilter::close() {
    if (target == nullptr)
        return false;
    target = nullptr;
    return true;
}

// The filter's own start mark is set before the target is asked, so it stays set even when the
// target's rewind returns false.
bool OFilter::rewind() {
    if (target == nullptr)
        return false;
    if (openFlag)
        atStart = true;
    return target->rewind();
}

bool OFilter::isReady() {
    if (!isOpen())
        return false;
    // One shared bit is enough: the target must take at least one of the unit widths this filter
    // may send.
    if ((target->unitMask() & targetUnits) == 0)
        return false;
    return target->isReady();
}

void OFilter::flush() { attachedTarget()->flush(); }

void OFilter::setTarget(OFlow* tgt) {
    target = tgt;
    openFlag = atStart = tgt != nullptr;
}

OFlow* OFilter::attachedTarget() {
    if (target == nullptr)
        throw IOException(kOFilterUnit, __LINE__, IO_NO_TARGET);
    return target;
}

template <class T> template <class U> void TOFilter<T>::putOf(U unit) {
    // The check runs at run time because every instantiation must override all three widths.
    // TOFilter<char> takes put('a') but throws for an unsigned short.
    if (sizeof(U) != sizeof(T))
        throw IOException(kTOFilterUnit, __LINE__, IO_UNSUPPORTED);
    putUnit(static_cast<T>(unit));
}

template <class T> template <class U> void TOFilter<T>::writeOf(unsigned count, const U* units, unsigned* written) {
    if (sizeof(U) != sizeof(T))
        throw IOException(kTOFilterUnit, __LINE__, IO_UNSUPPORTED);
    writeUnits(count, reinterpret_cast<const T*>(units), written);
}

template <class T> void TOFilter<T>::put(char c) { putOf(c); }
template <class T> void TOFilter<T>::put(unsigned short c) { putOf(c); }
template <class T> void TOFilter<T>::put(unsigned int c) { putOf(c); }

template <class T> void TOFilter<T>::write(unsigned count, const char* u, unsigned* written) { writeOf(count, u, written); }
template <class T> void TOFilter<T>::write(unsigned count, const unsigned short* u, unsigned* written) {
    writeOf(count, u, written);
}
template <class T> void TOFilter<T>::write(unsigned count, const unsigned int* u, unsigned* written) {
    writeOf(count, u, written);
}

template <class T> void TOFilter<T>::putUnit(T unit) {
    attachedTarget()->put(unit);
    // Reached only if the target did not throw, so a failed first put leaves the filter at start.
    atStart = false;
}

template <class T> void TOFilter<T>::writeUnits(unsigned count, const T* units, unsigned* written) {
    attachedTarget()->write(count, units, written);
    atStart = false;
}

// The member templates are defined in this source file, so these instantiations, matching the
// header's extern declarations, supply the code for other users.
template class TOFilter<char>;
template class TOFilter<unsigned short>;
template class TOFilter<unsigned int>;

} // namespace KBL

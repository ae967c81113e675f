/*
 * Reads units in the opposite byte order: swappedRead fetches one unit of width T from the source,
 * and SwapTraits reverses its bytes and supplies the name reported in exceptions.
 */
#include "kbl/base/SwapEndianIFilter.h"

namespace KBL {

namespace {

template <class T> struct SwapTraits;
template <> struct SwapTraits<unsigned short> {
    static constexpr const char* unit = "kbl/base/UInt16SwapEndianIFilter";
    static unsigned short swap(unsigned short u) { return static_cast<unsigned short>((u >> 8) | (u << 8)); }
};
template <> struct SwapTraits<unsigned int> {
    static constexpr const char* unit = "kbl/base/UInt32SwapEndianIFilter";
    // 0x12345678 splits into 0x12, 0x3400, 0x560000 and 0x78000000, together 0x78563412.
    static unsigned int swap(unsigned int u) {
        return (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
    }
};

} // namespace

template <class T> T SwapEndianIFilter<T>::swappedRead() {
    if (source == nullptr)
        throw IOException(SwapTraits<T>::unit, __LINE__, IO_NO_SOURCE);
    T unit = source->readUnitOf<T>();
    // Cleared only after the read has succeeded; a source that throws leaves the flag as it was.
    atStart = false;
    return SwapTraits<T>::swap(unit);
}

// The read of width T swaps; the other width is the plain forward.
template <class T> unsigned short SwapEndianIFilter<T>::readUShort() {
    // Both arms are compiled for either T, hence the cast; sizeof(T) fixes which one runs.
    return sizeof(T) == 2 ? static_cast<unsigned short>(swappedRead()) : IFilter::readUShort();
}

template <class T> unsigned int SwapEndianIFilter<T>::readUInt() {
    return sizeof(T) == 4 ? static_cast<unsigned int>(swappedRead()) : IFilter::readUInt();
}

template class SwapEndianIFilter<unsigned short>;
template class SwapEndianIFilter<unsigned int>;

} // namespace KBL

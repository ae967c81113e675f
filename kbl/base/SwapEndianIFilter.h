#ifndef KBL_BASE_SWAPENDIANIFILTER_H
#define KBL_BASE_SWAPENDIANIFILTER_H

#include "kbl/base/IFilter.h"

namespace KBL {

// Reads units of width T from its source and delivers them with their bytes
// reversed: the step between native and big-endian 16- or 32-bit forms. It
// has no pushback stack; reads of the other widths and block reads pass
// through unchanged.
template <class T> class SwapEndianIFilter : public IFilter {
public:
    explicit SwapEndianIFilter(IFlow* source = nullptr) : IFilter(UnitBit<T>::value, UnitBit<T>::value, source) {}

    unsigned short readUShort() override;
    unsigned int readUInt() override;

private:
    T swappedRead();
};

typedef SwapEndianIFilter<unsigned short> UInt16SwapEndianIFilter;
typedef SwapEndianIFilter<unsigned int> UInt32SwapEndianIFilter;

extern template class SwapEndianIFilter<unsigned short>;
extern template class SwapEndianIFilter<unsigned int>;

} // namespace KBL

#endif

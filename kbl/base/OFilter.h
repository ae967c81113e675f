#ifndef KBL_BASE_OFILTER_H
#define KBL_BASE_OFILTER_H

#include "kbl/base/Flow.h"

namespace KBL {

// An output flow that passes units on to a target flow. The target is
// borrowed: closing the filter only detaches it, without a flush.
class OFilter : public OFlow {
public:
    bool close() override;
    bool isOpen() override { return target != nullptr; }
    bool rewind() override;
    bool isReady() override;
    void flush() override;

    // Replaces the target; the filter is open and at start when it is not null.
    virtual void setTarget(OFlow* target);

protected:
    OFilter(unsigned unitMask, unsigned targetUnitMask, OFlow* target);

    // The target or code 7 from this unit.
    OFlow* attachedTarget();

    OFlow* target; // borrowed; null when detached
    unsigned targetUnits;
};

// An output filter that takes units of width T only and forwards them; the
// other widths are refused with code 5.
template <class T> class TOFilter : public OFilter {
public:
    TOFilter(unsigned targetUnitMask, OFlow* target) : OFilter(UnitBit<T>::value, targetUnitMask, target) {}

    using OFlow::put;
    void put(char c) override;
    void put(unsigned short c) override;
    void put(unsigned int c) override;
    using OFlow::write;
    void write(unsigned count, const char* units, unsigned* written) override;
    void write(unsigned count, const unsigned short* units, unsigned* written) override;
    void write(unsigned count, const unsigned int* units, unsigned* written) override;

    virtual void putUnit(T unit);
    virtual void writeUnits(unsigned count, const T* units, unsigned* written);

private:
    template <class U> void putOf(U unit);
    template <class U> void writeOf(unsigned count, const U* units, unsigned* written);
};

extern template class TOFilter<char>;
extern template class TOFilter<unsigned short>;
extern template class TOFilter<unsigned int>;

} // namespace KBL

#endif

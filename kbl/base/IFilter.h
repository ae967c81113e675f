#ifndef KBL_BASE_IFILTER_H
#define KBL_BASE_IFILTER_H

#include "kbl/base/Flow.h"

namespace KBL {

// An input flow that stands in front of a source flow. A plain IFilter
// passes units through unchanged. The source is borrowed: closing the filter
// only detaches it, and deleting the filter leaves it alone.
class IFilter : public IFlow {
public:
    IFilter(unsigned unitMask, unsigned sourceUnitMask, IFlow* source);

    bool close() override;
    bool isOpen() override { return source != nullptr; }
    bool rewind() override;
    bool isReady() override;

    char readChar() override;
    unsigned short readUShort() override;
    unsigned int readUInt() override;
    using IFlow::read;
    void read(unsigned count, char* units, unsigned* got) override;
    void read(unsigned count, unsigned short* units, unsigned* got) override;
    void read(unsigned count, unsigned int* units, unsigned* got) override;

    // Replaces the source; the filter is open and at start when it is not null.
    virtual void setSource(IFlow* source);
    // The widths this filter reads from its source.
    virtual unsigned sourceUnitMask() { return sourceUnits; }
    // The widths both this filter and its source use; 0 when detached.
    virtual unsigned usableSourceUnits();

protected:
    // The source or code 6 from this unit.
    IFlow* attachedSource();
    template <class T> T forwardRead();
    template <class T> void forwardBlock(unsigned count, T* units, unsigned* got);

    IFlow* source; // borrowed; null when detached
    unsigned sourceUnits;
};

// An input filter that delivers units of width T only; its block reads of
// the other widths are refused with code 5.
template <class T> class TIFilter : public IFilter {
public:
    using IFlow::read;
    void read(unsigned count, char* units, unsigned* got) override;
    void read(unsigned count, unsigned short* units, unsigned* got) override;
    void read(unsigned count, unsigned int* units, unsigned* got) override;

    // The next unit of width T.
    virtual T readUnit() = 0;
    // A block of width T, straight from the source.
    virtual void readUnits(unsigned count, T* units, unsigned* got);

protected:
    TIFilter(unsigned srcUnitMask, IFlow* src) : IFilter(UnitBit<T>::value, srcUnitMask, src) {}

private:
    template <class U> void blockOf(unsigned count, U* units, unsigned* got);
};

// A typed input filter with a stack of units pushed back: they are read
// again, last pushed first, before the source is asked.
template <class T> class PushbackIFilter : public TIFilter<T> {
public:
    PushbackIFilter(IFlow* source, unsigned sourceUnitMask);
    ~PushbackIFilter() override;
    PushbackIFilter(const PushbackIFilter&) = delete;
    PushbackIFilter& operator=(const PushbackIFilter&) = delete;

    // Drops the units pushed back, then rewinds the source.
    bool rewind() override;

    char readChar() override;
    unsigned short readUShort() override;
    unsigned int readUInt() override;

    T readUnit() override;
    // Pushes one unit back; the stack doubles when full and has no limit
    // but memory.
    virtual void unread(T unit);

protected:
    T* pushback; // owned
    unsigned capacity;
    unsigned count;

private:
    template <class U> U singleRead();
    T popOrRead();
};

extern template class TIFilter<char>;
extern template class TIFilter<unsigned short>;
extern template class TIFilter<unsigned int>;
extern template class PushbackIFilter<char>;
extern template class PushbackIFilter<unsigned short>;
extern template class PushbackIFilter<unsigned int>;

} // namespace KBL

#endif

#ifndef KBL_BASE_FLOW_H
#define KBL_BASE_FLOW_H

#include "kbl/base/Exception.h"
#include "kbl/base/Object.h"
#include "kbl/base/TString.h"

namespace KBL {

// Unit masks: the widths a flow carries, one bit per width.
enum UnitMask {
    UNIT_8 = 1,  // char
    UNIT_16 = 2, // unsigned short
    UNIT_32 = 4, // unsigned int
    UNIT_ALL = 7
};

// The mask bit of a unit type: 1 for char, 2 for unsigned short, 4 for
// unsigned int (the bit equals the width in bytes).
template <class T> struct UnitBit { enum { value = sizeof(T) }; };

// A stream of code units. Units of 16 and 32 bits are moved as whole values;
// flows that store bytes keep them little-endian. Every failure is an
// IOException; code 1 is the normal end of input.
class Flow : public Object {
public:
    virtual ~Flow() {}

    virtual bool close();
    virtual bool isOpen();
    virtual unsigned unitMask();
    virtual bool hasUnit(unsigned mask);
    virtual bool rewind();
    virtual bool isAtStart();
    virtual bool isReady();

protected:
    Flow(bool isOpenNow, unsigned mask) : openFlag(isOpenNow), units(mask), atStart(isOpenNow) {}

    bool openFlag;  // flows that hold a resource report openness from it instead
    unsigned units; // the unit mask, fixed by the concrete flow
    bool atStart;   // nothing transferred since open or rewind
};

class IFlow : public Flow {
public:
    // Single reads: code 1 at the end of input, code 5 for a width the flow
    // does not carry.
    virtual char readChar() = 0;
    virtual unsigned short readUShort() = 0;
    virtual unsigned int readUInt() = 0;

    // Block reads: by default repeated single reads that stop quietly at the
    // end of input; `got` tells how many units arrived. A flow may instead
    // report the end by code 1 after setting `got`, so callers accept both.
    virtual void read(unsigned count, char* units, unsigned* got);
    virtual void read(unsigned count, unsigned short* units, unsigned* got);
    virtual void read(unsigned count, unsigned int* units, unsigned* got);

    // Reads one line; the line feed ends it and stays in the string, a 0 unit
    // ends it and is dropped. Answers true exactly when the end of input
    // stopped the line.
    virtual bool readLine(TString<unsigned int>& line, bool append);
    virtual bool readLine(TString<unsigned short>& line, bool append);
    virtual bool readLine(TString<char>& line, bool append);

    // One unit of width T through the single read of that width.
    template <class T> T readUnitOf();

protected:
    IFlow(bool isOpenNow, unsigned mask) : Flow(isOpenNow, mask) {}
};

template <> inline char IFlow::readUnitOf<char>() { return readChar(); }
template <> inline unsigned short IFlow::readUnitOf<unsigned short>() { return readUShort(); }
template <> inline unsigned int IFlow::readUnitOf<unsigned int>() { return readUInt(); }

class OFlow : public Flow {
public:
    virtual void flush();

    // Single writes; the base refuses every width with code 5.
    virtual void put(char c);
    virtual void put(unsigned short c);
    virtual void put(unsigned int c);

    // Block writes: by default one put per unit. `written` counts the units
    // that went through, also when a put fails.
    virtual void write(unsigned count, const char* units, unsigned* written);
    virtual void write(unsigned count, const unsigned short* units, unsigned* written);
    virtual void write(unsigned count, const unsigned int* units, unsigned* written);

    // 0-terminated text without its terminator; true when all of it went out.
    virtual bool write(const unsigned int* text);
    virtual bool write(const unsigned short* text);
    virtual bool write(const char* text);

    virtual bool write(const TString<unsigned int>& s);
    virtual bool write(const TString<unsigned short>& s);
    virtual bool write(const TString<char>& s);

protected:
    OFlow(bool isOpenNow, unsigned mask) : Flow(isOpenNow, mask) {}
};

// Accepts every unit of every width and discards it, open or not.
class NullOFlow : public OFlow {
public:
    NullOFlow() : OFlow(true, UNIT_ALL) {}

    using OFlow::put;
    void put(char) override {}
    void put(unsigned short) override {}
    void put(unsigned int) override {}
};

} // namespace KBL

#endif

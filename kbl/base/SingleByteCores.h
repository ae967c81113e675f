#ifndef KBL_BASE_SINGLEBYTECORES_H
#define KBL_BASE_SINGLEBYTECORES_H

#include "kbl/base/CodeTables.h"
#include "kbl/base/ConverterCore.h"

namespace KBL {

// Cores of the single-byte encodings: US-ASCII, the parts of ISO 8859 and
// code page 1252. Widening from US-ASCII is a CopyCore (UnicodeCores.h).

// Units above 0x7F are dropped (UCS-4 to US-ASCII, ISO 8859 to US-ASCII and
// back).
template <class I> struct AsciiOnlyCore : ConverterCoreBase {
    typedef I In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        if (u > 0x7F)
            return;
        atStart = false;
        out.put(u);
    }
};

// ISO 8859 part (index into iso8859DecodingTables) to UCS-2; undefined
// bytes are dropped.
template <int Part> struct Iso8859ToUcs2Core : ConverterCoreBase {
    typedef char In;
    typedef unsigned short Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = iso8859DecodingTables[Part][in.get()];
        if (u == 0xFFFF)
            return;
        atStart = false;
        out.put(u);
    }
};

// UCS-2 to an ISO 8859 part; characters the part lacks are dropped.
template <int Part> struct Ucs2ToIso8859Core : ConverterCoreBase {
    typedef unsigned short In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned r = lookupSparseTable(in.get(), *ucs2To8859Tables[Part]);
        if (r == SPARSE_ABSENT)
            return;
        atStart = false;
        out.put(r);
    }
};

// Code page 1252 to UCS-2: the five undefined bytes give U+FFFF.
struct Cp1252ToUcs2Core : ConverterCoreBase {
    typedef char In;
    typedef unsigned short Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        atStart = false;
        out.put(c < 0x20 || c == 0x7F ? c : lookupSparseTable(c, cp1252ToUcs2Table));
    }
};

} // namespace KBL

#endif

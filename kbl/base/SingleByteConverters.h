/*
 * Gives names to instantiations of CodeConverter, each joining that template to a core that fixes
 * the conversion and its unit types. There is no code here that runs: the behaviour comes from the
 * core and, for the ISO 8859 and code page 1252 converters, from the table chosen by a template
 * argument or built into the core.
 */
#ifndef KBL_BASE_SINGLEBYTECONVERTERS_H
#define KBL_BASE_SINGLEBYTECONVERTERS_H

#include "kbl/base/CodeConverter.h"
#include "kbl/base/JapaneseCores.h"
#include "kbl/base/SingleByteCores.h"
#include "kbl/base/UnicodeCores.h"

namespace KBL {

// The one-step converters of US-ASCII, ISO 8859 and code page 1252. The
// ISO 8859 converters take the part as the index of its tables: 0 to 12 for
// parts 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14 and 15.

typedef CodeConverter<CopyCore<char, unsigned short>> FromUsAsciiToUcs2;
typedef CodeConverter<CopyCore<char, unsigned int>> FromUsAsciiToUcs4;
typedef CodeConverter<AsciiOnlyCore<unsigned int>> FromUcs4ToUsAscii;
// This and the next name are the same type, so a function cannot be overloaded on the two.
typedef CodeConverter<AsciiOnlyCore<char>> From8859_xToUsAscii;
typedef CodeConverter<AsciiOnlyCore<char>> FromUsAsciiTo8859_x;
// Part is the table index, not the ISO part number. The reverse alias takes the same index, so
// both directions of one part must use equal numbers.
template <int Part> using From8859ToUcs2 = CodeConverter<Iso8859ToUcs2Core<Part>>;
template <int Part> using FromUcs2To8859 = CodeConverter<Ucs2ToIso8859Core<Part>>;
typedef From8859ToUcs2<0> From8859_1ToUcs2;
typedef From8859ToUcs2<1> From8859_2ToUcs2;
typedef From8859ToUcs2<2> From8859_3ToUcs2;
typedef From8859ToUcs2<3> From8859_4ToUcs2;
typedef From8859ToUcs2<4> From8859_5ToUcs2;
typedef From8859ToUcs2<5> From8859_6ToUcs2;
typedef From8859ToUcs2<6> From8859_7ToUcs2;
typedef From8859ToUcs2<7> From8859_8ToUcs2;
typedef From8859ToUcs2<8> From8859_9ToUcs2;
typedef From8859ToUcs2<9> From8859_10ToUcs2;
// From here on, index and part number no longer differ by one: index 9 is part 10, but index 10 is
// part 13, because parts 11 and 12 have no entry.
typedef From8859ToUcs2<10> From8859_13ToUcs2;
typedef From8859ToUcs2<11> From8859_14ToUcs2;
typedef From8859ToUcs2<12> From8859_15ToUcs2;
typedef FromUcs2To8859<0> FromUcs2To8859_1;
typedef FromUcs2To8859<1> FromUcs2To8859_2;
typedef FromUcs2To8859<2> FromUcs2To8859_3;
typedef FromUcs2To8859<3> FromUcs2To8859_4;
typedef FromUcs2To8859<4> FromUcs2To8859_5;
typedef FromUcs2To8859<5> FromUcs2To8859_6;
typedef FromUcs2To8859<6> FromUcs2To8859_7;
typedef FromUcs2To8859<7> FromUcs2To8859_8;
typedef FromUcs2To8859<8> FromUcs2To8859_9;
typedef FromUcs2To8859<9> FromUcs2To8859_10;
typedef FromUcs2To8859<10> FromUcs2To8859_13;
typedef FromUcs2To8859<11> FromUcs2To8859_14;
typedef FromUcs2To8859<12> FromUcs2To8859_15;
typedef CodeConverter<Cp1252ToUcs2Core> FromCp1252ToUcs2;
// The table is itself a template argument, so it is bound at compile time and another table would
// make another type.
typedef CodeConverter<Ucs2ToTableCore<ucs2ToCp1252Table>> FromUcs2ToCp1252;

} // namespace KBL

#endif

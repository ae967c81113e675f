#ifndef KBL_BASE_CODETABLES_H
#define KBL_BASE_CODETABLES_H

#include "kbl/base/SparseTable.h"

namespace KBL {

// Constant code tables of the converters, generated into CodeTables.cpp by
// kbl/gen/gen_code_tables.py (the script names its sources).

extern const SparseTable sjisToUcs2Table;      // Shift_JIS code -> UCS-2 (7037 codes)
extern const SparseTable ucs2ToSjisTable;      // its exact inverse
extern const SparseTable ucs2ToJisTable;       // UCS-2 -> JIS X 0208 row/cell 0x2121-0x7426
extern const SparseTable ucs2ToIso2022JpTable; // the above plus JIS-Roman single bytes
extern const SparseTable cp932ToUcs2Table;     // code page 932 code -> UCS-2 (7915 codes)
extern const SparseTable ucs2ToCp932Table;     // inverse; several codes: the highest
extern const SparseTable ucs2ToLatin1Table;    // U+0000-U+00FF to the same byte
extern const SparseTable cp1252ToUcs2Table;
extern const SparseTable ucs2ToCp1252Table;

// ISO 8859 parts 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15 in this order:
// byte -> UCS-2, 0xFFFF for a byte the part leaves undefined, and the inverse.
extern const unsigned short iso8859DecodingTables[13][256];
extern const SparseTable* const ucs2To8859Tables[13];

// Code page 932 vendor rows and their EUC-JP-MS codes (three-byte codes
// carry their 0x8F prefix in bits 16-23). Each array is sorted by `from`.
struct VendorCodePair {
    unsigned from;
    unsigned to;
};
extern const VendorCodePair cp932ToEucJpMsTable[];
extern const unsigned cp932ToEucJpMsCount;
extern const VendorCodePair eucJpMsToCp932Table[];
extern const unsigned eucJpMsToCp932Count;

// The `to` of `code` in a sorted pair table, or 0 when it is not there.
unsigned lookupVendorCode(const VendorCodePair* table, unsigned count, unsigned code);

} // namespace KBL

#endif

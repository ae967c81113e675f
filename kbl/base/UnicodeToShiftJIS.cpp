/*
 * Maps one code point to code page 932 bytes, ASCII directly and the rest through a sparse table.
 */
#include "kbl/base/UnicodeToShiftJIS.h"

#include "kbl/base/CodeTables.h"

namespace KBL {

unsigned shiftJISFromUnicode(unsigned codePoint, char out[2])
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    // Code page 932 has no character beyond the basic plane.
    if (codePoint > 0xFFFF)
        return 0;
    unsigned short code = lookupSparseTable(codePoint, ucs2ToCp932Table);
    if (code == SPARSE_ABSENT)
        return 0;
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    // The lead byte goes first, whatever the machine's byte order: 0x82A0 is stored as 0x82, then
    // 0xA0.
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}

} // namespace KBL

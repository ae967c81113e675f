/*
 * Supplies the table and arithmetic that the inline cores call for each character. A 256-entry
 * table of class flags answers what role a byte can play, four functions convert two-byte codes by
 * arithmetic alone, and a binary search covers the vendor codes that arithmetic cannot place. The
 * arithmetic functions do not check ranges: callers test the lead byte first and drop results
 * containing 0x00.
 */
#include "kbl/base/JapaneseCores.h"

namespace KBL {

namespace {

struct JapaneseByteClasses {
    unsigned char c[256];
    constexpr JapaneseByteClasses() : c()
    {
        for (int b = 0; b < 256; ++b) {
            unsigned char f = 0;
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF))
                f |= JA_SJIS_LEAD;
            if (b >= 0x21 && b <= 0x7E)
                f |= JA_JIS;
            if (b >= 0xA1 && b <= 0xFE)
                f |= JA_EUC;
            if (b >= 0xA1 && b <= 0xDF)
                f |= JA_KATAKANA;
            if (b >= 0x40 && b <= 0xFC)
                f |= JA_SJIS_TRAIL;
            // The flags overlap, so one byte can hold several: 0xB1 gets JA_EUC, JA_KATAKANA and
            // JA_SJIS_TRAIL, 4 + 8 + 16 = 28.
            c[b] = f;
        }
    }
};
constexpr JapaneseByteClasses byteClasses;

} // namespace

const unsigned char japaneseByteClass[256] = {
#define ROW(b) byteClasses.c[b], byteClasses.c[b + 1], byteClasses.c[b + 2], byteClasses.c[b + 3], \
               byteClasses.c[b + 4], byteClasses.c[b + 5], byteClasses.c[b + 6], byteClasses.c[b + 7]
    ROW(0x00), ROW(0x08), ROW(0x10), ROW(0x18), ROW(0x20), ROW(0x28), ROW(0x30), ROW(0x38),
    ROW(0x40), ROW(0x48), ROW(0x50), ROW(0x58), ROW(0x60), ROW(0x68), ROW(0x70), ROW(0x78),
    ROW(0x80), ROW(0x88), ROW(0x90), ROW(0x98), ROW(0xA0), ROW(0xA8), ROW(0xB0), ROW(0xB8),
    ROW(0xC0), ROW(0xC8), ROW(0xD0), ROW(0xD8), ROW(0xE0), ROW(0xE8), ROW(0xF0), ROW(0xF8),
#undef ROW
};

void eucToSjisBytes(unsigned e1, unsigned e2, unsigned* s1, unsigned* s2)
{
    e1 &= 0xFF, e2 &= 0xFF;
    // Two EUC rows share one Shift_JIS lead byte: the odd row takes the trail bytes up to 0x9E,
    // the even row those from 0x9F. So 0xA5 0xA2 gives 0x83 0x41, and 0xA4 0xA2 gives 0x82 0xA0.
    // The 0xE0 test skips trail byte 0x7F, and the 0xDF test jumps the lead from 0x9F to 0xE0.
    if (e1 & 1) {
        *s1 = ((e1 >> 1) + (e1 < 0xDF ? 0x31 : 0x71)) & 0xFF;
        *s2 = (e2 - (e2 < 0xE0 ? 0x61 : 0x60)) & 0xFF;
    } else {
        *s1 = ((e1 >> 1) + (e1 < 0xDF ? 0x30 : 0x70)) & 0xFF;
        *s2 = (e2 - 2) & 0xFF;
    }
}

void jisToSjisBytes(unsigned j1, unsigned j2, unsigned* s1, unsigned* s2)
{
    eucToSjisBytes(j1 | 0x80, j2 | 0x80, s1, s2);
}

void sjisToEucBytes(unsigned s1, unsigned s2, unsigned* e1, unsigned* e2)
{
    s1 &= 0xFF, s2 &= 0xFF;
    // The trail byte tells which row of the pair is meant: 0x82 0xA0 returns to the even row as
    // 0xA4 0xA2.
    if (s2 >= 0x9F) {
        *e1 = (s1 >= 0xE0 ? 2 * (s1 + 0x10) : 2 * s1 - 0x60) & 0xFF;
        *e2 = (s2 + 2) & 0xFF;
    } else {
        *e1 = (s1 >= 0xE0 ? 2 * s1 + 0x1F : 2 * s1 - 0x61) & 0xFF;
        *e2 = (s2 + (s2 >= 0x7F ? 0x60 : 0x61)) & 0xFF;
    }
}

void sjisToJisBytes(unsigned s1, unsigned s2, unsigned* j1, unsigned* j2)
{
    s1 &= 0xFF, s2 &= 0xFF;
    if (s2 >= 0x9F) {
        *j1 = (2 * s1 - (s1 >= 0xE0 ? 0xE0 : 0x60)) & 0x7F;
        *j2 = (s2 - 0x7E) & 0xFF;
    } else {
        *j1 = (2 * s1 - (s1 >= 0xE0 ? 0xE1 : 0x61)) & 0x7F;
        *j2 = (s2 + (s2 < 0x7F ? 0x61 : 0x60)) & 0x7F;
    }
}

// The table must be sorted ascending by `from`. A result of 0 means the code has no entry, so no
// entry can usefully map to 0.
unsigned lookupVendorCode(const VendorCodePair* table, unsigned count, unsigned code)
{
    unsigned lo = 0, hi = count;
    while (lo < hi) {
        unsigned mid = lo + (hi - lo) / 2;
        if (table[mid].from < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    // `lo` equals `count` when the table is empty or each entry is below `code`, so the bound is
    // tested before the entry is read.
    return lo < count && table[lo].from == code ? table[lo].to : 0;
}

} // namespace KBL

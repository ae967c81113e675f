/*
 * Checks the character code tables by looking codes up: how many codes each sparse table maps,
 * chosen single mappings, whether encoding undoes decoding, and the order of the vendor rows. The
 * counting and inverse tests on the sparse tables try all 65536 codes, so they notice gaps and
 * surplus entries as well as wrong values.
 */
#include <gtest/gtest.h>

#include "kbl/base/CodeTables.h"

using namespace KBL;

namespace {

unsigned countEntries(const SparseTable& t)
{
    unsigned n = 0;
    for (unsigned c = 0; c < 0x10000; ++c)
        if (lookupSparseTable(c, t) != SPARSE_ABSENT)
            ++n;
    return n;
}

} // namespace

TEST(CodeTables, SizesOfTheSparseTables)
{
    // Both directions have the same count, as a one-to-one mapping needs; InversesAgree checks the
    // pairs themselves.
    EXPECT_EQ(7037u, countEntries(sjisToUcs2Table));
    EXPECT_EQ(7037u, countEntries(ucs2ToSjisTable));
    EXPECT_EQ(6879u, countEntries(ucs2ToJisTable));
    // This is 95 more than ucs2ToJisTable has. Among them is 0x41, which that table does not map.
    EXPECT_EQ(6974u, countEntries(ucs2ToIso2022JpTable));
    // Larger than the reverse table, because some characters have several codes: 0x81E0 and 0x8790
    // both decode to 0x2252.
    EXPECT_EQ(7915u, countEntries(cp932ToUcs2Table));
    // 7517 characters plus the yen sign and the overline, which code page
    // 932 takes as its 0x5C and 0x7E so that Shift_JIS text keeps them.
    EXPECT_EQ(7519u, countEntries(ucs2ToCp932Table));
    EXPECT_EQ(256u, countEntries(ucs2ToLatin1Table));
    // Five of the 256 bytes have no character, 0x81 among them.
    EXPECT_EQ(251u, countEntries(cp1252ToUcs2Table));
    EXPECT_EQ(251u, countEntries(ucs2ToCp1252Table));
}

TEST(CodeTables, ListedMappings)
{
    struct Case {
        const SparseTable* table;
        unsigned code, value;
    };
    // A value of 0xFFFF means that the code has no mapping. In Shift_JIS 0x5C is the yen sign, so
    // the backslash U+005C is encoded as 0x815F, while code page 932 keeps it at 0x5C.
    const Case cases[] = {
        {&sjisToUcs2Table, 0x5C, 0x00A5},   {&sjisToUcs2Table, 0x7E, 0x203E},
        {&sjisToUcs2Table, 0x815F, 0x005C}, {&sjisToUcs2Table, 0x8160, 0x301C},
        {&sjisToUcs2Table, 0x8161, 0x2016}, {&sjisToUcs2Table, 0x817C, 0x2212},
        {&sjisToUcs2Table, 0x8191, 0x00A2}, {&sjisToUcs2Table, 0x8192, 0x00A3},
        {&sjisToUcs2Table, 0x81CA, 0x00AC}, {&sjisToUcs2Table, 0x82A0, 0x3042},
        {&sjisToUcs2Table, 0xB1, 0xFF71},   {&sjisToUcs2Table, 0x41, 0x41},
        {&sjisToUcs2Table, 0x1F, 0xFFFF},   {&sjisToUcs2Table, 0x7F, 0xFFFF},
        {&sjisToUcs2Table, 0x8740, 0xFFFF}, // NEC row 13 is not JIS X 0208
        {&ucs2ToSjisTable, 0x5C, 0x815F},   {&ucs2ToSjisTable, 0xA5, 0x5C},
        {&ucs2ToSjisTable, 0x203E, 0x7E},   {&ucs2ToSjisTable, 0x7E, 0xFFFF},
        {&ucs2ToJisTable, 0x5C, 0x2140},    {&ucs2ToJisTable, 0x3000, 0x2121},
        {&ucs2ToJisTable, 0x41, 0xFFFF},    {&ucs2ToIso2022JpTable, 0x41, 0x41},
        {&ucs2ToIso2022JpTable, 0x5C, 0x2140}, {&ucs2ToIso2022JpTable, 0xA5, 0x5C},
        {&ucs2ToIso2022JpTable, 0x7E, 0xFFFF}, {&ucs2ToIso2022JpTable, 0x203E, 0x7E},
        {&cp932ToUcs2Table, 0x5C, 0x5C},    {&cp932ToUcs2Table, 0xA1, 0xFF61},
        {&cp932ToUcs2Table, 0x8790, 0x2252}, {&cp932ToUcs2Table, 0x81E0, 0x2252},
        {&cp932ToUcs2Table, 0xF040, 0xFFFF}, {&cp932ToUcs2Table, 0x80, 0xFFFF},
        {&cp932ToUcs2Table, 0xFC4B, 0x9ED1}, {&cp932ToUcs2Table, 0xFC4C, 0xFFFF},
        {&ucs2ToCp932Table, 0x2252, 0x8790}, {&ucs2ToCp932Table, 0x2160, 0xFA4A},
        {&ucs2ToCp932Table, 0x2170, 0xFA40}, {&ucs2ToCp932Table, 0xFFE2, 0xFA54},
        {&ucs2ToCp932Table, 0x5C, 0x5C},    {&ucs2ToCp932Table, 0xA5, 0x5C},
        {&ucs2ToLatin1Table, 0xFF, 0xFF},   {&ucs2ToLatin1Table, 0x100, 0xFFFF},
        {&cp1252ToUcs2Table, 0x80, 0x20AC}, {&cp1252ToUcs2Table, 0x81, 0xFFFF},
        {&ucs2ToCp1252Table, 0x20AC, 0x80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, lookupSparseTable(c.code, *c.table)) << std::hex << c.code;
}

TEST(CodeTables, InversesAgree)
{
    for (unsigned c = 0; c < 0x10000; ++c) {
        unsigned u = lookupSparseTable(c, sjisToUcs2Table);
        if (u != SPARSE_ABSENT) {
            // No two Shift_JIS codes share a character, so encoding must return the very code that
            // was decoded.
            EXPECT_EQ(c, lookupSparseTable(u, ucs2ToSjisTable)) << std::hex << c;
        }
        u = lookupSparseTable(c, cp932ToUcs2Table);
        if (u != SPARSE_ABSENT) {
            unsigned back = lookupSparseTable(u, ucs2ToCp932Table);
            // The code itself may change on the way back, but the character may not: 0x81E0 gives
            // 0x2252, which encodes to 0x8790, which decodes to 0x2252 again.
            EXPECT_EQ(u, lookupSparseTable(back, cp932ToUcs2Table)) << std::hex << c;
            // Of several codes for one character the encoder takes the highest, here 0x8790 rather
            // than 0x81E0.
            EXPECT_GE(back, c) << std::hex << c;
        }
    }
}

TEST(CodeTables, Iso8859)
{
    // The index is a place in the table list and not the ISO 8859 part number: entry 12 has the
    // euro sign at 0xA4, as part 15 does.
    const int undefinedCounts[13] = {0, 0, 7, 0, 0, 45, 6, 38, 0, 0, 0, 0, 0};
    for (int p = 0; p < 13; ++p) {
        int undefined = 0;
        for (int b = 0; b < 256; ++b) {
            unsigned u = iso8859DecodingTables[p][b];
            // Bytes below 0xA0 stand for themselves in all 13 tables, control codes included.
            if (b < 0xA0) {
                EXPECT_EQ(static_cast<unsigned>(b), u);
            }
            // An undefined byte has no character to encode back, so it is counted and the reverse
            // check is skipped.
            if (u == 0xFFFF) {
                ++undefined;
                continue;
            }
            EXPECT_EQ(static_cast<unsigned>(b), lookupSparseTable(u, *ucs2To8859Tables[p])) << p << " " << b;
        }
        EXPECT_EQ(undefinedCounts[p], undefined) << p;
    }
    EXPECT_EQ(0xFFFFu, iso8859DecodingTables[6][0xA4]);
    EXPECT_EQ(0xFFFFu, iso8859DecodingTables[6][0xAA]);
    EXPECT_EQ(0x203Eu, iso8859DecodingTables[7][0xAF]);
    EXPECT_EQ(0xFFFFu, iso8859DecodingTables[7][0xFD]);
    EXPECT_EQ(0x20ACu, iso8859DecodingTables[12][0xA4]);
    EXPECT_EQ(0x0104u, iso8859DecodingTables[1][0xA1]);
}

TEST(CodeTables, VendorRows)
{
    // A three-byte EUC code is held as one number, with its lead byte 0x8F on top.
    EXPECT_EQ(0x8FF3F3u, lookupVendorCode(cp932ToEucJpMsTable, cp932ToEucJpMsCount, 0xFA40));
    EXPECT_EQ(0xF5A1u, lookupVendorCode(cp932ToEucJpMsTable, cp932ToEucJpMsCount, 0xF040));
    // 0 is the answer for a code that has no vendor row.
    EXPECT_EQ(0u, lookupVendorCode(cp932ToEucJpMsTable, cp932ToEucJpMsCount, 0x8140));
    EXPECT_EQ(0xFA40u, lookupVendorCode(eucJpMsToCp932Table, eucJpMsToCp932Count, 0x8FF3F3));
    // Each row is compared with the one before it, hence the start at 1. Strictly rising keys also
    // mean that no code has two rows.
    for (unsigned i = 1; i < cp932ToEucJpMsCount; ++i)
        EXPECT_LT(cp932ToEucJpMsTable[i - 1].from, cp932ToEucJpMsTable[i].from);
    for (unsigned i = 1; i < eucJpMsToCp932Count; ++i)
        EXPECT_LT(eucJpMsToCp932Table[i - 1].from, eucJpMsToCp932Table[i].from);
}

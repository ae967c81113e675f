/*
 * Checks how far a piece of Shift-JIS text moves the column, and which byte values count as lead
 * bytes. A column is counted per byte, so a two-byte character takes two, and a TAB depends on the
 * column it starts from.
 */
#include "editor/model/layout/TextColumns.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ColumnCase {
    int start;
    const char* text;
    int tabUnit;
    int expected;
    const char* note;
};

// "a\tb\t" with unit 4 goes 0, 1, 4, 5, 8. A unit below 1 acts as 1, so a TAB still moves on.
const ColumnCase kColumnCases[] = {
    {0, "abc", 8, 3, "one column per byte"},
    {0, "\x82\xA0\x82\xA2", 8, 4, "two columns per two-byte character"},
    {3, "\t", 8, 8, "TAB to the next multiple"},
    {8, "\t", 8, 16, "TAB on a stop moves a whole unit"},
    {0, "a\tb\t", 4, 8, "two TABs"},
    {5, "\t", 1, 6, "unit 1: one column"},
    {5, "\t", 0, 6, "unit 0 from a file: one column, no division by zero"},
    {5, "\t", -8, 6, "negative unit: one column"},
    {0, "", 8, 0, "nothing"},
};

TEST(TextColumns, ColumnAfter) {
    for (const ColumnCase& c : kColumnCases)
        EXPECT_EQ(TextColumns::columnAfter(c.start, c.text, static_cast<int>(std::strlen(c.text)), c.tabUnit),
                  c.expected)
            << c.note;
}

TEST(TextColumns, LeadBytes) {
    int count = 0;
    for (int b = 0; b < 256; ++b)
        count += TextColumns::isLeadByte(static_cast<unsigned char>(b));
    // 80 to 9F are 32 values and E0 to FC are 29; the total rules out stray lead bytes that the
    // edge checks below would not meet.
    EXPECT_EQ(count, 32 + 29);
    EXPECT_TRUE(TextColumns::isLeadByte(0x80));
    EXPECT_TRUE(TextColumns::isLeadByte(0x9F));
    EXPECT_FALSE(TextColumns::isLeadByte(0xA0));
    EXPECT_FALSE(TextColumns::isLeadByte(0xDF));
    EXPECT_TRUE(TextColumns::isLeadByte(0xE0));
    EXPECT_TRUE(TextColumns::isLeadByte(0xFC));
    EXPECT_FALSE(TextColumns::isLeadByte(0xFD));
}

} // namespace

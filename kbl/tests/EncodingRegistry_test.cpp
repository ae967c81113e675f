/*
 * Checks the encoding tables and the three functions that work on them: name to id, id to unit
 * width, and name comparison. Both tables end in an entry whose id is 0, and id 0 is also the
 * answer for a name that is not found. Tests that look names up use a fixture that builds the
 * dictionaries around each test. The others run without it, and the last one depends on the
 * dictionaries being absent at that point.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kbl/tests/EncodingTestSupport.h"

using namespace KBL;

TEST(EncodingRegistry, TablesHoldSixtyOneNamesAndFortyTwoIds)
{
    int names = 0;
    std::set<int> ids;
    for (const CenDictionaryEntry* e = encodingNameTable; e->id; ++e) {
        ++names;
        ids.insert(e->id);
    }
    EXPECT_EQ(61, names);
    EXPECT_EQ(42u, ids.size());
    // The 61 names fill indexes 0 to 60, so the entry that ends the table sits at index 61.
    EXPECT_EQ(0, encodingNameTable[61].id);
    // Entries are ordered by id without gaps, so id n is at index n - 1.
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(i + 1, encodingInfoTable[i].id);
    EXPECT_EQ(0, encodingInfoTable[42].id);
}

TEST(EncodingRegistry, Widths)
{
    // Each pair is an id and its expected width. Width 0 is expected for several ids of the table,
    // such as 3 and 13, as well as for 43, 0 and -1, which lie outside 1 to 42.
    const int cases[][2] = {{1, 1},  {2, 2},  {3, 0},  {4, 4},  {5, 0},  {7, 1},  {9, 2},  {11, 4}, {13, 0},
                            {14, 2}, {15, 0}, {16, 2}, {17, 0}, {19, 0}, {20, 4}, {23, 1}, {37, 1}, {39, 1},
                            {40, 8}, {42, 8}, {43, 0}, {0, 0},  {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], getEncodingWidth(c[0])) << c[0];
}

TEST(EncodingRegistry, CompareFoldsAsciiLettersOnly)
{
    EXPECT_EQ(0, compareEncodingNames("SHIFT_JIS", "shift_jis"));
    EXPECT_LT(compareEncodingNames("abc", "abd"), 0);
    EXPECT_GT(compareEncodingNames("abc", "ab"), 0);
    // 0x63 - 0xE0 is 99 - 224 = -125; with signed bytes it would be 99 + 32 = 131, and the order
    // would flip.
    EXPECT_EQ('c' - 0xE0, compareEncodingNames("c", "\xE0"));    // bytes compare unsigned
    // These two bytes differ by 0x20, just like an ASCII upper and lower case pair.
    EXPECT_NE(0, compareEncodingNames("\xC0", "\xE0"));          // no folding above ASCII
    // '_' (95) lies between the two letter ranges: against 'a' (97) the result is -2, against an
    // unfolded 'A' (65) it would be 30.
    EXPECT_EQ('_' - 'a', compareEncodingNames("_", "A"));        // folded to a, not kept as A
}

TEST_F(EncodingDictionaries, NamesAreFoundWithoutRegardToCase)
{
    struct Case {
        const char* name;
        int id;
    };
    const Case cases[] = {
        {"UTF-8", 7},        {"utf8", 7},        {"UTF-8N", 8},     {"SHIFT_JIS", 23},     {"shift_jis", 23},
        {"Shift_JIS", 23},   {"SJIS", 23},       {"EUCJP", 22},     {"x-euc-jp", 22},      {"MS932", 37},
        {"sjis-WIN", 37},    {"eucjp-ms", 38},   {"ISO-2022-JP", 21}, {"Windows-1252", 39}, {"UTF-16BE+BOM", 15},
        {"ja-auto", 40},     {"HTML-DETECTOR", 42}, {"x-sjis", 0},  {"", 0},               {" utf-8", 0},
        {"utf-8 ", 0},       {"utf", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, findEncodingId(c.name)) << c.name;
    // Every name of the table, as written and upper-cased.
    for (const CenDictionaryEntry* e = encodingNameTable; e->id; ++e) {
        std::string upper = e->name;
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
        EXPECT_EQ(e->id, findEncodingId(e->name)) << e->name;
        EXPECT_EQ(e->id, findEncodingId(upper.c_str())) << upper;
    }
    // The size equals the number of table rows, so no two names merged into one entry.
    EXPECT_EQ(61u, encodingNames->size());
}

TEST(EncodingRegistryLifecycle, NoNamesBeforeTheHookStarts)
{
    // Holds only while the hook is off, which the fixture ensures by switching it off after each
    // of its tests. The width lookup below still answers, so it does not need the dictionaries.
    EXPECT_EQ(nullptr, encodingNames);
    EXPECT_EQ(0, findEncodingId("utf-8"));
    EXPECT_EQ(2, getEncodingWidth(14));
}

/*
 * Checks the tables that tie half-width katakana in Shift_JIS to braille cells and to full-width
 * characters, and the conversions that go with them. The tables are sorted by key in descending
 * byte order and end in a record of dollar signs. That order puts a longer key ahead of the
 * shorter one it begins with, so a kana with its mark is met before the bare kana. The braille
 * table comes in a converter and a viewer variant, which differ in a few rows.
 */
#include "legacy/brfiles/KanaTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace legacy;

namespace {

// Half-width katakana in Shift_JIS bytes: a 0xB1, i 0xB2, u 0xB3, e 0xB4,
// o 0xB5, ka 0xB6, ki 0xB7, ku 0xB8, ta 0xC0, tsu 0xC2, te 0xC3, to 0xC4,
// ha 0xCA, hi 0xCB, fu 0xCC, ho 0xCE, ri 0xD8, wa 0xDC, n 0xDD, the voiced
// mark 0xDE and the semi-voiced 0xDF; small ya 0xAC, yu 0xAD, yo 0xAE,
// small a 0xA7, small i 0xA8, small tsu 0xAF, the long vowel 0xB0.

int compareUnsigned(const char* a, const char* b) {
    // Katakana bytes lie above 0x7F and are negative where plain char is signed, which would sort
    // them below ASCII. When one key is the beginning of the other, the loop stops at its zero
    // byte and the longer key counts as greater.
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y)
        ++x, ++y;
    return *x - *y;
}

// Compares neighbouring records but leaves out the last one, the terminator, which is no key. The
// test for <= 0 refuses equal keys too. Writing i + 1 < size() avoids size() - 1, which would wrap
// round to a huge limit for an empty table.
template <class Record, class KeyOf> bool descendingBytes(const std::vector<Record>& table, KeyOf key) {
    for (size_t i = 1; i + 1 < table.size(); ++i)
        if (compareUnsigned(key(table[i - 1]), key(table[i])) <= 0)
            return false;
    return true;
}

const char* kanaOf(const KanaCellRecord& r) { return r.kana; }

TEST(KanaTables, SizesAndTerminators) {
    EXPECT_EQ(kanaCellTable().size(), 165u + 1);
    EXPECT_EQ(kanaCellTable(TableVariant::Viewer).size(), 167u + 1);
    EXPECT_EQ(fullWidthTable().size(), 273u + 1);
    EXPECT_EQ(hiraganaTable().size(), 182u + 1);
    EXPECT_STREQ(kanaCellTable().back().kana, "$$$");
    EXPECT_STREQ(kanaCellTable(TableVariant::Viewer).back().kana, "$$$");
    EXPECT_STREQ(fullWidthTable().back().full, "$$");
    EXPECT_STREQ(hiraganaTable().back().half, "$$");
}

TEST(KanaTables, SortedByKeyDescending) {
    EXPECT_TRUE(descendingBytes(kanaCellTable(), kanaOf));
    EXPECT_TRUE(descendingBytes(kanaCellTable(TableVariant::Viewer), kanaOf));
    EXPECT_TRUE(descendingBytes(fullWidthTable(), [](const FullWidthRecord& r) { return r.full; }));
    EXPECT_TRUE(descendingBytes(hiraganaTable(), [](const HiraganaRecord& r) { return r.half; }));
    // The first and last keys of the kana cell table: n and the full stop.
    EXPECT_STREQ(kanaCellTable()[0].kana, "\xdd");
    // Index 164 is the last of the 165 keys; the terminator follows at 165.
    EXPECT_STREQ(kanaCellTable()[164].kana, "\xa1");
}

TEST(KanaTables, TellingRows) {
    struct Case { const char* kana; const char* braille; };
    const Case cases[] = {
        {"\xdd", "0"},          {"\xdc", "'"},          {"\xd8\xae", "@J"},     {"\xce\xdf", ",!"},
        {"\xce\xde", "\"!"},    {"\xcc\xa7", "5U"},     {"\xc3\xa8", "@R"},     {"\xc3\xde\xad", "_N"},
        {"\xb3\xde", "\"c"},    {"\xb3\xa7", "\"6"},    {"\xb0", "3"},          {"\xaf", "1"},
        {"\xa1", "4"},          {"\xa4", ";"},          {"\xa5", "\""},         {"\xa2", "-"},
        {"\xa3", "-"},          {"\xc3\xad", ".N"},
    };
    for (const Case& c : cases) {
        // Without this flag a key missing from the table would pass unnoticed, as the comparison
        // inside the loop would not run.
        bool found = false;
        for (const KanaCellRecord& r : kanaCellTable())
            if (std::strcmp(r.kana, c.kana) == 0) {
                EXPECT_STREQ(r.braille, c.braille) << c.braille;
                found = true;
            }
        EXPECT_TRUE(found) << c.braille;
    }
}

// The viewer's table has the two marks as extra rows in front and a tsu-yu row in place of the
// converter's te-yu, which accounts for 167 keys against 165.
TEST(KanaTables, ViewerCopyDiffers) {
    const std::vector<KanaCellRecord>& v = kanaCellTable(TableVariant::Viewer);
    EXPECT_STREQ(v[0].kana, "\xdf");
    EXPECT_STREQ(v[0].braille, ",");
    EXPECT_STREQ(v[1].kana, "\xde");
    EXPECT_STREQ(v[1].braille, "\"");
    // Indices left at 0 cannot pass by accident: with neither key found, 0 would be compared with
    // 0 + 1.
    size_t tsuVoiced = 0, tsuSmallYu = 0;
    bool teSmallYu = false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (std::strcmp(v[i].kana, "\xc2\xde") == 0)
            tsuVoiced = i;
        if (std::strcmp(v[i].kana, "\xc2\xad") == 0)
            tsuSmallYu = i;
        if (std::strcmp(v[i].kana, "\xc3\xad") == 0)
            teSmallYu = true;
    }
    EXPECT_EQ(tsuSmallYu, tsuVoiced + 1);
    EXPECT_STREQ(v[tsuSmallYu].braille, ".N");
    EXPECT_FALSE(teSmallYu);
    // Row 2 is the first one behind the two marks.
    EXPECT_EQ(kanaCellSearchStart(TableVariant::Viewer), 2u);
    EXPECT_EQ(kanaCellSearchStart(TableVariant::Converter), 0u);
}

// One call converts the kana at the start of the text and returns the bytes it used, so that a
// caller can go on behind them: B7 AC B7 uses 2 and leaves the last byte. A byte without a key
// uses 1.
TEST(KanaTables, KanaToBraille) {
    struct Case { std::string text; std::string braille; size_t used; TableVariant variant; const char* note; };
    const TableVariant C = TableVariant::Converter, V = TableVariant::Viewer;
    const Case cases[] = {
        {"\xb1\xb2", "A", 1, C, "a: one byte of the text"},
        {"\xb7\xac\xb7", "@*", 2, C, "kya before ki: the longer key comes first"},
        {"\xcb\xdf\xae", ".!", 3, C, "pyo, three bytes"},
        {"\xcb\xdf", ",V", 2, C, "pi"},
        {"\xc3\xde\xa8", "^R", 3, C, "di"},
        {"\xa7", "A", 1, C, "a small kana reads as its large one"},
        {"\xde", "\xde", 1, C, "a lone voiced mark: no key, copied"},
        {"\xde", "\"", 1, V, "the viewer's table has the voiced mark"},
        {"\xdf", ",", 1, V, "and the semi-voiced mark"},
        {"\xc2\xad", "N", 1, C, "tsu then small yu: no key tsu-yu here"},
        {"\xc2\xad", ".N", 2, V, "the viewer's tsu-yu"},
        {"\xc3\xad", ".N", 2, C, "te-yu"},
        {"\xc3\xad", "Q", 1, V, "the viewer has no te-yu"},
        {"A", "A", 1, C, "ASCII has no key"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(kanaToBraille(&out, c.text.data(), c.text.size(), c.variant), c.used) << c.note;
        EXPECT_EQ(out, c.braille) << c.note;
    }
    std::string none;
    EXPECT_EQ(kanaToBraille(&none, "", 0), 0u);
    // The key is not read past the length given.
    std::string cut;
    // The second byte would make this kya, "@*", but the length of 1 hides it and the bare ki
    // gives "<".
    EXPECT_EQ(kanaToBraille(&cut, "\xb7\xac", 1), 1u);
    EXPECT_EQ(cut, "<");
}

// A voiced kana becomes two bytes, the kana and its mark: 82 AA gives B6 DE. Hiragana and katakana
// meet in the same half-width byte, as 82 A0 and 83 41 both give B1, so the result no longer tells
// which script it came from.
TEST(KanaTables, FullWidthToHalfWidth) {
    struct Case { std::string in; std::string out; const char* note; };
    const Case cases[] = {
        {"\x82\xa0\x82\xa9\x82\xaa", "\xb1\xb6\xb6\xde", "hiragana a ka ga"},
        {"\x83\x41\x83\x4b\x83\x94", "\xb1\xb6\xde\xb3\xde", "katakana a ga vu"},
        {"\x83\x80\x83\x96", "\xd1\xb9", "mu after the gap in the code page, small ke"},
        {"\x82\xcf\x82\xc1", "\xca\xdf\xaf", "pa, small tsu"},
        {"\x82\x50\x82\x60\x82\x81", "1Aa", "digits and Latin letters"},
        {"\x81\x40\x81\x42\x81\x41\x81\x5b", " \xa1\xa4\xb0", "blank, full stop, comma, long vowel"},
        {"\x81\x75\x81\x76\x81\x69\x81\x8f", "\xa2\xa3(\\", "brackets and the yen sign"},
        {"\x8a\xbf\x8e\x9a", "\x8a\xbf\x8e\x9a", "kanji are copied"},
        {"ab\xb1", "ab\xb1", "single bytes are copied"},
        {"\x81\x65", "\x81\x65", "a symbol left out of the table"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullWidthToHalfWidth(c.in), c.out) << c.note;
}

TEST(KanaTables, FullWidthToHalfWidthMap) {
    std::vector<unsigned short> map;
    // ga, a, kanji, x, digit one.
    std::string out = fullWidthToHalfWidthWithMap("\x82\xaa\x82\xa0\x8a\xbfx\x82\x50", &map);
    EXPECT_EQ(out, "\xb6\xde\xb1\x8a\xbfx1");
    // One entry per input byte, holding the output offset where its character starts. Both bytes
    // of ga point to 0; since ga fills two output bytes, a starts at 2, the kanji at 3, x at 5 and
    // the digit at 6.
    const std::vector<unsigned short> expected = {0, 0, 2, 2, 3, 3, 5, 6, 6};
    EXPECT_EQ(map, expected);
}

// B6 DE has to be taken as one key: read singly, it would give ka followed by the lone mark 81 4A.
TEST(KanaTables, HalfWidthToHiragana) {
    struct Case { std::string in; std::string out; const char* note; };
    const Case cases[] = {
        {"\xb6\xde\xb1", "\x82\xaa\x82\xa0", "ga before ka: the key with its mark first"},
        {"\xca\xdf\xaf", "\x82\xcf\x82\xc1", "pa, small tsu"},
        {"\xb3\xde", "\x83\x94", "vu has no hiragana: katakana"},
        {" \xa1", "\x81\x40\x81\x42", "a blank becomes a full-width blank"},
        {"AB-1", "AB-1", "printable ASCII is copied"},
        {"\x8a\xbf\xb1", "\x8a\xbf\x82\xa0", "double-byte characters are copied"},
        {"\r\n", "\r\n", "line ends have no key"},
        {"\xde", "\x81\x4a", "a lone voiced mark"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(halfWidthToHiragana(c.in), c.out) << c.note;
}

TEST(KanaTables, ConversionsAgree) {
    // Every hiragana goes to half width and back to itself, except the
    // small wa and the old wi and we, which read as wa, i and e.
    for (unsigned code = 0x829F; code <= 0x82F1; ++code) {
        // These three cannot come back as themselves: 82EC, for one, becomes the byte DC, which is
        // read as the ordinary wa.
        if (code == 0x82EC || code == 0x82EE || code == 0x82EF)
            continue;
        // Splits the code into its lead and trail bytes, 82A0 into 82 and A0.
        std::string h = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        EXPECT_EQ(halfWidthToHiragana(fullWidthToHalfWidth(h)), h) << std::hex << code;
    }
}

} // namespace

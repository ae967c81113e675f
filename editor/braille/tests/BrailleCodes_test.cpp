/*
 * Checks the cell conversions with small tables of literal cases, and adds sweeps over whole
 * ranges where two functions must undo each other. The expected Shift_JIS names are spelled as
 * byte escapes, so they do not depend on the encoding of the source.
 */
#include "editor/braille/BrailleCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The last row holds characters outside '!'..'~'; '\xa0' also covers a byte that is negative where
// char is signed.
TEST(BrailleCodes, PatternsOfCells) {
    struct Case { char cell; unsigned dots; };
    const Case cases[] = {
        {'A', 1},    {'a', 1},  // both cases name the same cell
        {' ', 0},    {'=', 63}, // blank and the full cell
        {'!', 46},   {'_', 56},  {'@', 8},  {'`', 8}, // dots 2346, 456, 4
        {'~', 24},   {'#', 60},  // dots 45, 3456
        {'\x7f', 0}, {'\n', 0},  {'\xa0', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nabccToDots(c.cell), c.dots) << c.cell;
}

// Going from pattern to character and back for all 63 patterns also proves that the dot table
// holds no pattern twice.
TEST(BrailleCodes, EveryPatternHasOneUpperCaseCell) {
    for (unsigned p = 1; p < 64; ++p) {
        char c = dotsToNabcc(p);
        ASSERT_GE(c, '!') << p;
        ASSERT_LE(c, '_') << p;
        EXPECT_EQ(nabccToDots(c), p);
        char lower = dotsToNabccLower(p);
        EXPECT_EQ(nabccToDots(lower), p);
        // '_' is left out because its lower-case partner would be 0x7F.
        if (c >= '@' && c <= '^') {
            EXPECT_EQ(lower, c + 0x20);
        } else {
            EXPECT_EQ(lower, c);
        }
    }
    EXPECT_EQ(dotsToNabcc(0), 0);
    // 64 is the first value past the six dots and would read beyond the table if it were let
    // through.
    EXPECT_EQ(dotsToNabcc(64), 0);
    EXPECT_EQ(dotsToNabcc(63), '=');
}

TEST(BrailleCodes, Mirror) {
    // 0x07 is dots 1-2-3 and 0x38 is dots 4-5-6.
    EXPECT_EQ(swapDotColumns(0x07), 0x38);
    EXPECT_EQ(swapDotColumns(0x38), 0x07);
    struct Case { char in, out; };
    const Case cases[] = {
        {'!', 'Z'}, {'a', '@'}, {'A', '@'}, {'=', '='}, {' ', ' '}, {'\x7f', ' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mirrorNabcc(c.in), c.out) << c.in;
    // Stops at '_' because the mirror answers in upper case: 'a' would come back as 'A'.
    for (char c = '!'; c <= '_'; ++c)
        EXPECT_EQ(mirrorNabcc(mirrorNabcc(c)), c) << "mirroring twice gives the cell back";
}

TEST(BrailleCodes, InPlaceConversions) {
    struct Case { const char* in; const char* digits; const char* upper; };
    const Case cases[] = {
        {"120", "ABJ", "120"},
        {"#9a", "#Ia", "#9A"},
        {"`{|}~z", "`{|}~z", "@[\\]^Z"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        // The functions work in place, so each gets a fresh copy of the input. For the empty
        // string, &s[0] is the terminating null, and length 0 leaves it untouched.
        digitsToNumberLetters(&s[0], static_cast<unsigned>(s.size()));
        EXPECT_EQ(s, c.digits);
        s = c.in;
        upcaseNabcc(&s[0], static_cast<unsigned>(s.size()));
        EXPECT_EQ(s, c.upper);
    }
}

// The rows cover each way to a name: a kana entry, the fallback to dots, the blank, which has a
// kana text but no dot name, and a character with neither. For ':' the pattern is 49 = 1 + 16 +
// 32, hence dots 156.
TEST(BrailleCodes, Names) {
    struct Case { char cell; const char* kana; const char* dots; };
    const Case cases[] = {
        {'A', "\x82\xa0", "1\x82\xcc\x93\x5f"},              // あ
        {':', "\x82\xb3", "156\x82\xcc\x93\x5f"},            // さ
        {'#', "3456\x82\xcc\x93\x5f", "3456\x82\xcc\x93\x5f"}, // no kana of its own
        {'!', "\x82\xd9", "2346\x82\xcc\x93\x5f"},           // ほ
        {'1', "\x82\xc1", "2\x82\xcc\x93\x5f"},              // small tsu
        {'a', "1\x82\xcc\x93\x5f", "1\x82\xcc\x93\x5f"},     // lower case has no kana name
        {' ', " ", "\x95\x73\x90\xb3" "NABCC" "\x83\x52\x81\x5b\x83\x68"},
        {'\x7f', "\x95\x73\x90\xb3" "NABCC" "\x83\x52\x81\x5b\x83\x68",
         "\x95\x73\x90\xb3" "NABCC" "\x83\x52\x81\x5b\x83\x68"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(nabccToKanaText(c.cell), c.kana) << c.cell;
        EXPECT_STREQ(nabccDotName(c.cell), c.dots) << c.cell;
    }
}

TEST(BrailleCodes, HeaderCodes) {
    struct Case { unsigned char code; char cell; };
    // 0x4E is 0x20 plus 46, the pattern of '!'; 0x5F is the last code, with all six dots.
    const Case cases[] = {{0x20, ' '}, {0x21, 'A'}, {0x5F, '='}, {0x4E, '!'}};
    for (const Case& c : cases) {
        EXPECT_EQ(headerCodeToNabcc(c.code), c.cell);
        EXPECT_EQ(nabccToHeaderCode(c.cell), c.code);
    }
    EXPECT_EQ(headerCodeToNabcc(0x60), 0);
    EXPECT_EQ(headerCodeToNabcc(0x1F), 0);
    EXPECT_EQ(nabccToHeaderCode('a'), 0) << "only the upper-case forms pair";
    // Runs through all 64 codes, the blank included, so each must have a character of its own.
    for (unsigned code = 0x20; code < 0x60; ++code)
        EXPECT_EQ(nabccToHeaderCode(headerCodeToNabcc(static_cast<unsigned char>(code))), code);
}

// The first row shows the line feed dropped while the carriage return stays; the tab and 0x7F
// become blank cells.
TEST(BrailleCodes, NabccLineToBesCells) {
    struct Case { const char* line; const char* cells; };
    const Case cases[] = {
        {"A B\r\n", "\xA1\xA0\xA3\r"},
        {"=\f\r", "\xDF\f"},             // page end
        {"A\fB", "\xA1\xA0\xA3"},         // a form feed alone is no page end
        {"\t\x7f", "\xA0\xA0"},
        {"", ""},
    };
    // Both columns are C strings, which works because no expected byte is zero: even a blank cell
    // is 0xA0.
    for (const Case& c : cases)
        EXPECT_EQ(nabccLineToBesCells(c.line), std::string(c.cells)) << c.line;
}

} // namespace

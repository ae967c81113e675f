#include <gtest/gtest.h>

#include "kbl/base/UnicodeCores.h"
#include "kbl/tests/ConvertTestSupport.h"

using namespace KBLTest;

namespace {

struct CoreCase {
    int from;
    int to;
    Units in;
    Units out;
    const char* note;
};

const unsigned ESC = 0x1B;

const CoreCase kCases[] = {
    // Unicode forms
    {10, 8, {0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}, "surrogate pair to four bytes"},
    {10, 4, {0xD83D, 0xDE00}, {0x1F600}, "pair joined"},
    {10, 8, {0xD83D, 0x0041}, {}, "unpaired high surrogate drops its follower"},
    {10, 8, {0xDC00, 0x41}, {0xED, 0xB0, 0x80, 0x41}, "lone low surrogate as three bytes"},
    {8, 2, {0xF0, 0x9F, 0x98, 0x80, 0x41}, {0x41}, "four-byte sequence lost towards UCS-2"},
    {7, 10, {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}, "mark dropped, pair kept"},
    {7, 8, {0xEF, 0xBB, 0x41}, {0xEF, 0xBB, 0x41}, "broken mark kept"},
    {7, 8, {0xEF, 0xBB, 0xBF, 0x41}, {0x41}, "mark stripped"},
    {8, 7, {0x41}, {0xEF, 0xBB, 0xBF, 0x41}, "mark prepended"},
    {9, 10, {0xFFFE, 0x4100}, {0x0041}, "reversed mark swaps"},
    {9, 10, {0x4100}, {0x4100}, "no mark, no swap"},
    {10, 9, {}, {0xFEFF}, "empty input gets the mark"},
    {10, 7, {}, {0xEF, 0xBB, 0xBF}, "empty input gets the UTF-8 mark"},
    {2, 6, {'A', '+', 'b'}, {'A', '+', '-', 'b'}, "plus sign outside base64"},
    {2, 6, {0x3042}, {'+', 'M', 'E', 'I', '-'}, "run closed at the end"},
    {2, 6, {0x3042, 'a'}, {'+', 'M', 'E', 'I', '-', 'a'}, "dash before a base64 letter"},
    {2, 6, {0x3042, '.'}, {'+', 'M', 'E', 'I', '.'}, "no dash before a full stop"},
    {2, 6, {'a', 0x3042, 0x3044, 'b'}, {'a', '+', 'M', 'E', 'I', 'w', 'R', 'A', '-', 'b'}, "pending byte"},
    {6, 2, {'+', 'M', 'E', 'I', 'w', 'R', 'A', '-'}, {0x3042, 0x3044}, "two units from eight characters"},
    {6, 2, {'+', '-'}, {'+'}, "plus sign"},
    {6, 2, {'+', 'A', 'G', 'E', ','}, {0x61, ','}, "comma ends the run and is kept"},
    {6, 2, {'+', 'M', 'E', 'I'}, {0x3042}, "run cut by the end of input"},
    {4, 10, {0x110000}, {}, "beyond Unicode dropped"},
    {4, 10, {0xFEFF, 0xFEFF, 0x41, 0xFEFF}, {0x41, 0xFEFF}, "leading marks dropped"},
    {12, 10, {0x1F600, 0xD800, 0x41}, {0xD83D, 0xDE00, 0xD800, 0x41}, "split; surrogate values pass"},
    {4, 2, {0x10000, 0x42}, {0x42}, "narrowing drops"},
    {2, 3, {0x1234}, {0x3412}, "byte swap"},
    {4, 5, {0x12345678}, {0x78563412}, "byte swap 32"},
    {13, 10, {0xFFFE, 0x4100}, {0x41}, "big-endian mark dropped after the swap"},
    {15, 13, {0xFFFE, 0x4100}, {0x4100}, "big-endian mark dropped"},
    {13, 15, {0x4100}, {0xFFFE, 0x4100}, "big-endian mark emitted"},
    {11, 12, {0xFFFE0000, 0x41000000}, {0x41}, "UTF-32 reversed mark"},
    {17, 19, {}, {0xFFFE0000}, "empty UTF-32BE gets the mark"},
    {2, 8, {0xD800, 0x7FF}, {0xED, 0xA0, 0x80, 0xDF, 0xBF}, "UCS-2 units one by one"},
    // Japanese
    {23, 22, {0x82, 0xA0}, {0xA4, 0xA2}, "hiragana a to EUC-JP"},
    {23, 2, {0x82, 0xA0}, {0x3042}, "hiragana a to UCS-2"},
    {22, 23, {0xA1, 0xA1}, {0x81, 0x40}, "ideographic space"},
    {22, 23, {0x8E, 0xB1}, {0xB1}, "half-width katakana"},
    {23, 22, {0xB1}, {0x8E, 0xB1}, "half-width katakana to EUC-JP"},
    {23, 21, {0xB1}, {}, "half-width katakana have no ISO-2022-JP form"},
    {22, 23, {0x8F, 0xB0, 0xA1, 0x41}, {0x41}, "JIS X 0212 dropped"},
    {2, 21, {0x61, 0x3042, 0x62}, {0x61, ESC, 0x24, 0x42, 0x24, 0x22, ESC, 0x28, 0x42, 0x62}, "kanji in"},
    {2, 21, {0x3042}, {ESC, 0x24, 0x42, 0x24, 0x22, ESC, 0x28, 0x42}, "closing escape at the end"},
    {2, 21, {0xA5}, {ESC, 0x28, 0x4A, 0x5C, ESC, 0x28, 0x42}, "yen sign as JIS-Roman"},
    {2, 23, {0x5C}, {0x81, 0x5F}, "reverse solidus is a double-byte code"},
    {2, 23, {0x7E}, {}, "tilde has no Shift_JIS code"},
    {2, 37, {0x5C}, {0x5C}, "reverse solidus in code page 932"},
    {37, 2, {0x87, 0x90, 0x81, 0xE0}, {0x2252, 0x2252}, "two codes for one character"},
    {2, 37, {0x2252}, {0x87, 0x90}, "the highest code wins"},
    {2, 37, {0x2160, 0x2170, 0xFFE2}, {0xFA, 0x4A, 0xFA, 0x40, 0xFA, 0x54}, "the highest code wins"},
    {23, 2, {0x80, 0x41}, {0x41}, "stray byte dropped"},
    {37, 2, {0x80, 0x41}, {0xFFFF}, "stray byte leads an undefined code"},
    {21, 23, {ESC, 0x28, 0x4A, 0x5C}, {0x5C}, "JIS-Roman byte"},
    {21, 23, {ESC, 0x24, 0x42, 0x24, 0x22, ESC, 0x28, 0x42, 0x41}, {0x82, 0xA0, 0x41}, "kanji out"},
    {21, 22, {ESC, 0x24, 0x40, 0x30, 0x21}, {0xB0, 0xA1}, "old JIS kanji to EUC-JP"},
    {22, 21, {0xB0, 0xA1, 0x8E, 0xB1, 0x41}, {ESC, 0x24, 0x42, 0x30, 0x21, ESC, 0x28, 0x42, 0x41}, "EUC-JP in"},
    {23, 21, {0x88, 0x9F, 0x41}, {ESC, 0x24, 0x42, 0x30, 0x21, ESC, 0x28, 0x42, 0x41}, "Shift_JIS in"},
    {2, 22, {0x3042, 0xFF71, 0xA5, 0x203E}, {0xA4, 0xA2, 0x8E, 0xB1, 0x5C, 0x7E}, "UCS-2 to EUC-JP"},
    // Single-byte
    {25, 2, {0xA1}, {0x0104}, "8859-2"},
    {2, 25, {0x0104}, {0xA1}, "8859-2 back"},
    {2, 24, {0x0104}, {}, "not in Latin-1"},
    {28, 2, {0xC0}, {0x0420}, "8859-5"},
    {2, 28, {0xE9}, {}, "not in 8859-5"},
    {30, 2, {0xA4, 0x41}, {0x41}, "8859-7 undefined byte dropped"},
    {36, 2, {0xA4}, {0x20AC}, "8859-15 euro"},
    {31, 2, {0xAF}, {0x203E}, "8859-8 overline"},
    {39, 2, {0x80, 0x81}, {0x20AC, 0xFFFF}, "code page 1252 euro and an undefined byte"},
    {2, 39, {0x20AC, 0x0100, 0x41}, {0x80, 0x41}, "code page 1252 encoder"},
    {1, 2, {0xE9}, {0xE9}, "US-ASCII widened unchecked"},
    {1, 24, {0xE9, 0x41}, {0x41}, "high bytes dropped towards ISO 8859"},
    {4, 1, {0xE9, 0x41}, {0x41}, "high units dropped towards US-ASCII"},
    // Repairs
    {23, 37, {0x61, 0x5C, 0x62, 0x7E}, {0x61, 0x5C, 0x62, 0x7E}, "Shift_JIS yen and overline stay bytes"},
    {22, 23, {0x41, 0xA0, 0x42, 0xFF, 0x43}, {0x41, 0x42, 0x43}, "invalid EUC-JP bytes dropped, no NUL"},
    {22, 21, {0x41, 0x80, 0x42}, {0x41, 0x42}, "invalid EUC-JP byte dropped towards ISO-2022-JP"},
    {23, 21, {0x41, 0x80, 0x42, 0x82, 0x20, 0x43}, {0x41, 0x42, 0x43}, "invalid Shift_JIS dropped"},
    {37, 38, {0xFA, 0x40, 0xED, 0x40, 0xF0, 0x40}, {0x8F, 0xF3, 0xF3, 0x8F, 0xD4, 0xE3, 0xF5, 0xA1}, "vendor rows"},
    {37, 38, {0x87, 0x54, 0x82, 0xA0}, {0xAD, 0xB5, 0xA4, 0xA2}, "NEC row 13 and JIS by arithmetic"},
    {38, 37, {0x8F, 0xF3, 0xF3, 0xF5, 0xA1, 0x8F, 0xB0, 0xA1, 0x41}, {0xFA, 0x40, 0xF0, 0x40, 0x41}, "back"},
};

} // namespace

TEST(ConverterCores, CasesThroughBlockRunner)
{
    for (const CoreCase& c : kCases) {
        Units got = convertBlock(c.from, c.to, c.in);
        EXPECT_EQ(hexOf(c.out), hexOf(got)) << c.from << " -> " << c.to << ": " << c.note;
    }
}

TEST(ConverterCores, Base64Groups)
{
    const unsigned char bytes[3] = {0x30, 0x42, 0x30};
    char chars[4];
    EXPECT_EQ(4u, KBL::encodeBase64Group(bytes, 3, chars));
    EXPECT_EQ(std::string("MEIw"), std::string(chars, 4));
    EXPECT_EQ(3u, KBL::encodeBase64Group(bytes, 2, chars));
    EXPECT_EQ(std::string("MEI"), std::string(chars, 3));
    EXPECT_EQ(0u, KBL::encodeBase64Group(bytes, 0, chars));
    EXPECT_EQ(0u, KBL::encodeBase64Group(bytes, 4, chars));
    unsigned char out[3];
    const unsigned char text[4] = {'M', 'E', 'I', 'w'};
    EXPECT_EQ(3u, KBL::decodeBase64Group(text, 4, out));
    EXPECT_EQ(0x30, out[0]);
    EXPECT_EQ(0x42, out[1]);
    EXPECT_EQ(0x30, out[2]);
    EXPECT_EQ(1u, KBL::decodeBase64Group(text, 2, out));
    EXPECT_EQ(0u, KBL::decodeBase64Group(text, 1, out));
    EXPECT_EQ(0x1F600u, KBL::combineSurrogates(0xD83D, 0xDE00));
    EXPECT_EQ(0u, KBL::combineSurrogates(0xDE00, 0xD83D));
    EXPECT_TRUE(KBL::isUtf7Base64Char('+'));
    EXPECT_FALSE(KBL::isUtf7Base64Char('-'));
    EXPECT_FALSE(KBL::isUtf7Base64Char(0xFF));
}

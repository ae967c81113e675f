#include "editor/print/InkLineEncodings.h"
#include "editor/print/tests/PrintTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Shift_JIS codes used below: 漢 8A BF (JIS 34 41), 字 8E 9A (JIS 3B 7A),
// あ 82 A0 (JIS 24 22), ア 83 41 (JIS 25 22), full-width space 81 40
// (JIS 21 21), 『 81 77, 』 81 78, ガ 83 4B, ぱ 82 CF, ヴ 83 94, ー 81 5B,
// Ａ 82 60, ５ 82 54, 〇 81 5A.

TEST(InkLineEncodings, SjisToJisAtItsEnds) {
    struct Case {
        unsigned sjis, jis;
    };
    const Case kCases[] = {
        {0x8140, 0x2121}, // the first code
        {0x889F, 0x3021}, // 亜, the first kanji: trail above 9E
        {0x8ABF, 0x3441}, // 漢
        {0x8E9A, 0x3B7A}, // 字: trail 80-9E
        {0x829F, 0x2421}, // ぁ
        {0x817E, 0x215F}, // trail 7E
        {0x8180, 0x2160}, // trail 80
        {0x9FFC, 0x5E7E}, // the last code below E0
        {0xE040, 0x5F21}, // the first code from E0
        {0xEAA4, 0x7426}, // the last JIS X 0208 kanji
        {0xEAFC, 0x747E},
        {0xEB9E, 0x757E}, // the last code below the cut-off
        {0xEB9F, 0x2228}, // 7621: outside, the geta mark
        {0xF040, 0x2228}, // user-defined area
        {0xFCFC, 0x2228}, // the last code
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.jis, sjisToJis(static_cast<unsigned char>(c.sjis >> 8), static_cast<unsigned char>(c.sjis)))
            << std::hex << c.sjis;
    // Without the replacement the arithmetic runs on.
    EXPECT_EQ(0x7621u, sjisToJisCode(0xEB, 0x9F));
    EXPECT_EQ(0x7F21u, sjisToJisCode(0xF0, 0x40));
    // And back, for the codes of the character set.
    for (unsigned code : {0x8140u, 0x889Fu, 0x8ABFu, 0x8E9Au, 0x817Eu, 0x8180u, 0x9FFCu, 0xE040u, 0xEAA4u}) {
        const unsigned jis = sjisToJis(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code));
        EXPECT_EQ(code, jisToSjis(static_cast<unsigned char>(jis >> 8), static_cast<unsigned char>(jis))) << std::hex << code;
    }
}

TEST(InkLineEncodings, DogInkShiftsAndEndFlag) {
    struct Case {
        const char* in;
        const char* out;
        bool endsInKanji;
    };
    const Case kCases[] = {
        {"AB\x8A\xBF", "FS . A B FS & <34> <41>", true},
        {"\x8A\xBF\x8E\x9A" "a\r\n", "FS & <34> <41> <3B> <7A> FS . a CR LF", false},
        {"\x8A\xBF\r\n", "FS & <34> <41> CR LF", true},          // the line end keeps the mode
        {"\r\n", "CR LF", false},
        {"A\x88", "FS . A", false},                               // a lead byte without trail ends the text
        {"\xF0\x40", "FS & <22> <28>", true},                     // outside the set: the geta mark
        {"\xB1\xB2", "FS . <B1> <B2>", false},                    // half-width kana are single bytes
    };
    for (const Case& c : kCases) {
        bool kanji = !c.endsInKanji;
        EXPECT_EQ(hexBytes(fromTokens(c.out)), hexBytes(encodeDogInk(c.in, &kanji))) << hexBytes(std::string(c.in));
        EXPECT_EQ(c.endsInKanji, kanji) << hexBytes(std::string(c.in));
    }
}

TEST(InkLineEncodings, Bmp320InkFramesEachCharacter) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"\x8A\xBF\x8E\x9A", "ESC K ESC ENQ <34> <41> ESC ENQ ESC ENQ <3B> <7A> ESC ENQ"},
        {"a\x8A\xBF" "b\r\n", "ESC H a ESC K ESC ENQ <34> <41> ESC ENQ ESC H b CR LF"},
        {"\r\n", "CR LF"},
        {"ab\x88", "ESC H a b"},
        {"\xF0\x40", "ESC K ESC ENQ <7F> <21> ESC ENQ"}, // the plain arithmetic, no replacement
    };
    for (const Case& c : kCases)
        EXPECT_EQ(hexBytes(fromTokens(c.out)), hexBytes(encodeBmp320Ink(c.in))) << hexBytes(std::string(c.in));
}

TEST(InkLineEncodings, HalfWidthKanaWithVoicingMarks) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"\x83\x4B", "<B6> <DE>"},                 // ガ: カ and the voicing mark
        {"\x82\xCF", "<CA> <DF>"},                 // ぱ: ハ and the semi-voicing mark
        {"\x83\x94", "<B3> <DE>"},                 // ヴ
        {"\x82\xA0\x83\x41", "<B1> <B1>"},         // あ ア
        {"\x81\x5B", "<B0>"},                      // ー
        {"\x82\x60\x82\x54", "A 5"},               // Ａ５
        {"\x8A\xBF" "a", "SP a"},                  // 漢: no single-byte form
        {"\x83\x95", "SP"},                        // ヵ: none either
        {"ab\xB6\xDE", "a b <B6> <DE>"},           // single bytes stay
    };
    for (const Case& c : kCases)
        EXPECT_EQ(hexBytes(fromTokens(c.out)), hexBytes(toHalfWidthKana(c.in))) << hexBytes(std::string(c.in));
    EXPECT_TRUE(isVoicedKana(0x82AA) && isVoicedKana(0x8394) && isVoicedKana(0x82DA));
    EXPECT_FALSE(isVoicedKana(0x82A9) || isVoicedKana(0x82CF));
    EXPECT_TRUE(isSemiVoicedKana(0x82CF) && isSemiVoicedKana(0x837C));
    EXPECT_FALSE(isSemiVoicedKana(0x82CE));
}

TEST(InkLineEncodings, WideBracketsAndOtherWideCharacters) {
    EXPECT_EQ(hexBytes(fromTokens("<A2> a <A3> -- b")), hexBytes(replaceWideBrackets("\x81\x77" "a\x81\x78\x8A\xBF" "b")));
}

TEST(InkLineEncodings, TrimAndPad) {
    struct Case {
        const char* in;
        const char* trimmed;
    };
    const Case kCases[] = {
        {"ab  \r\n", "ab\r\n"},
        {"ab\x81\x40 \x81\x40\r\n\f", "ab\r\n\f"},
        {"\x82\x81\x40\r\n", "\x82\x81\x40\r\n"}, // 81 is a trail byte here, so 40 is no space
        {"   ", ""},
        {"a b", "a b"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        std::string t = c.in;
        trimLineEnd(t);
        EXPECT_EQ(hexBytes(std::string(c.trimmed)), hexBytes(t)) << hexBytes(std::string(c.in));
    }
    const char* const kPad[][2] = {{"\r\n", "  \r\n"}, {"\f", "  \f"}, {"\n", "\n"}, {"a\r\n", "a\r\n"}, {"", ""}};
    for (const auto& p : kPad) {
        std::string t = p[0];
        padEmptyLine(t);
        EXPECT_EQ(p[1], t);
    }
    EXPECT_EQ(4u, countChars("a\x8A\xBF" "b\x81"));
}

TEST(InkLineEncodings, Bt201FittingToThirtyThreeCharacters) {
    const std::string forty = "0123456789012345678901234567890123456789";
    EXPECT_EQ(forty.substr(0, 33), fitBt201Ink(forty));
    // Pairs of blanks become full-width spaces first.
    EXPECT_EQ("a\x81\x40 b\x81\x40\x81\x40", fitBt201Ink("a   b    "));
    // A run of 8 blanks (4 full-width spaces) shrinks to one before the cut.
    const std::string spaced = std::string(20, 'x') + "        " + std::string(20, 'y');
    EXPECT_EQ(std::string(20, 'x') + "\x81\x40" + std::string(12, 'y'), fitBt201Ink(spaced));
    // Short enough: only the blanks change.
    EXPECT_EQ("ab\x81\x40" "c", fitBt201Ink("ab  c"));
    // Double-byte characters count one each.
    std::string kanji;
    for (int i = 0; i < 40; ++i)
        kanji += "\x8A\xBF";
    EXPECT_EQ(kanji.substr(0, 66), fitBt201Ink(kanji));
}

TEST(InkLineEncodings, RemoveOneSpaceFromTheLongestRun) {
    struct Case {
        const char* in;
        const char* out;
        bool removed;
    };
    const Case kCases[] = {
        {"a  b   c", "a  b  c", true},                         // the longer run
        {"a  b  c", "a b  c", true},                           // the first of equal runs
        {"a\x81\x40\x81\x40" "b", "a\x81\x40" "b", true},      // a full-width space goes whole
        {"a \x81\x40" "b", "a b", true},                       // mixed runs count both kinds
        {"a b c", "a b c", false},
        {"", "", false},
    };
    for (const Case& c : kCases) {
        std::string t = c.in;
        EXPECT_EQ(c.removed, removeOneSpace(t)) << c.in;
        EXPECT_EQ(hexBytes(std::string(c.out)), hexBytes(t)) << c.in;
    }
}

} // namespace

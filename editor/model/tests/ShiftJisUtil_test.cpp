/*
 * Runs the Shift-JIS kana and width converters over byte strings spelt in hex and compares the
 * bytes and the returned length. The converters share one signature, so a table can name the
 * function to call and one helper can run them. Beyond the table, the tests walk the whole
 * half-width kana range there and back, compare the full-width ASCII forms with the library's own
 * code page table, and pin how the output buffer grows. Expected bytes are written in hex because
 * a trail byte can look like an ASCII character or a kana.
 */
#include "editor/model/common/ShiftJisUtil.h"

#include "editor/testsupport/HexBytes.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/Modules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef unsigned (*Converter)(const char*, KBL::Buffer*);

// Converts with a buffer of one byte, so that nearly every case also has to grow it. The returned
// count leaves out the terminating 0, which is checked at that position. The input goes in as a C
// string, so it ends at its first 0 byte.
std::string run(Converter convert, const std::string& in, unsigned* length = nullptr) {
    KBL::Buffer out(1);
    unsigned n = convert(in.c_str(), &out);
    if (length)
        *length = n;
    EXPECT_EQ(out.block[n], 0) << "terminated";
    return std::string(reinterpret_cast<const char*>(out.block), n);
}

struct Case {
    Converter convert;
    const char* in;
    const char* out;
    const char* note;
};

// The hex is read byte by byte, and spaces only group it. In "89B6 DE" the B6 belongs to the
// character led by 89, so DE finds no kana to merge with and becomes 814A on its own; reading B6
// as a kana would give a voiced letter instead.
const Case kCases[] = {
    {halfKanaToHiragana, "B6DE B7DE B8DE", "82AA 82AC 82AE", "ｶﾞｷﾞｸﾞ -> がぎぐ"},
    {halfKanaToHiragana, "CADF CBDE CC", "82CF 82D1 82D3", "ﾊﾟﾋﾞﾌ -> ぱびふ"},
    {halfKanaToHiragana, "B3DE", "82A4 814A", "ｳﾞ has no hiragana letter: う゛"},
    {halfKanaToKatakana, "B3DE", "8394", "ｳﾞ -> ヴ"},
    {halfKanaToKatakana, "B6DE CEDF C4DE", "834B 837C 8368", "ガポド"},
    {halfKanaToHiragana, "DE", "814A", "a lone ﾞ at the start"},
    {halfKanaToHiragana, "C5DE", "82C8 814A", "ﾅ has no voiced form: な゛"},
    {halfKanaToHiragana, "B6DF", "82A9 814B", "ｶ has no semi-voiced form: か゜"},
    {halfKanaToKatakana, "B6", "834A", "ends right after a letter that could merge"},
    {halfKanaToHiragana, "A1 A2 A3 A4 A5 A6 A7 B0 DD", "8142 8175 8176 8141 8145 82F0 829F 815B 82F1",
     "punctuation, ｦ, ｧ, ｰ, ﾝ"},
    {halfKanaToKatakana, "A6 AF DC", "8392 8362 838F", "ヲッワ"},
    {halfKanaToHiragana, "41 82", "41", "a dangling lead byte is dropped"},
    {halfKanaToHiragana, "955C B1", "955C 82A0", "trail byte 0x5C stays with its lead byte"},
    {halfKanaToHiragana, "89B6 DE", "89B6 814A", "a trail byte in the kana range is not a kana"},
    {halfKanaToHiragana, "80B1", "80B1", "0x80 leads a two-byte character"},
    {halfKanaToKatakana, "61 31 21", "61 31 21", "no widening of ASCII"},
    {halfToFullWidth, "41 42 43 31 32 33 20 B1", "8260 8261 8262 8250 8251 8252 20 82A0",
     "ABC123 ｱ: letters and digits widen, the space stays"},
    {halfToFullWidth, "7A 30 2D 21 5C 7E", "829A 824F 2D 21 5C 7E", "other ASCII is copied"},
    {halfToFullWidth, "CADE", "82CE", "voiced letters merge as in hiragana"},
    {fullKanaToHalfWidth, "8374 8348", "CC AB", "フォ -> ﾌｫ"},
    {fullKanaToHalfWidth, "8394 8340", "B3DE A7", "ヴァ -> ｳﾞｧ"},
    {fullKanaToHalfWidth, "8ABF 8E9A", "8ABF 8E9A", "漢字 stays"},
    {fullKanaToHalfWidth, "82D4 837C", "CCDE CEDF", "ぶ ポ -> two bytes each"},
    {fullKanaToHalfWidth, "82EC 838E", "DC DC", "ゎ and ヮ -> ﾜ"},
    {fullKanaToHalfWidth, "8395 8396", "8395 8396", "ヵ and ヶ have no pair"},
    {fullKanaToHalfWidth, "82EE 8390", "82EE 8390", "ゐ and ヰ have no pair"},
    {fullKanaToHalfWidth, "835C 955C", "BF 955C", "ソ (trail 0x5C) narrows, 表 stays"},
    {fullKanaToHalfWidth, "8141 8142 8145 814A 814B 815B 8175 8176", "A4 A1 A5 DE DF B0 A2 A3",
     "、。・゛゜ー「」"},
    {fullKanaToHalfWidth, "8260 8261", "8260 8261", "full-width ASCII stays here"},
    {fullKanaToHalfWidth, "41 82A0 82", "41 B1", "a dangling lead byte is dropped"},
    {fullToHalfWidthKana, "8260 8261 815E 8149", "41 42 2F 21", "ＡＢ／！ -> AB/!"},
    {fullToHalfWidthKana, "8140 8168 8166 818F 8165 8160", "20 22 27 5C 60 7E", "　”’￥‘～"},
    {fullToHalfWidthKana, "82A0 8ABF", "B1 8ABF", "kana first, kanji stays"},
    {halfKanaToHiragana, "", "", "empty"},
    {fullToHalfWidthKana, "", "", "empty"},
};

} // namespace

TEST(ShiftJisUtil, ConvertsTableOfCases) {
    for (const Case& c : kCases) {
        // 99 matches no expected length, so a converter run that reports nothing is noticed.
        unsigned length = 99;
        std::string got = run(c.convert, fromHex(c.in), &length);
        EXPECT_EQ(hexBytes(got), hexBytes(fromHex(c.out))) << c.note;
        EXPECT_EQ(length, fromHex(c.out).size()) << c.note;
    }
}

TEST(ShiftJisUtil, ClassifiesBytesAndPairs) {
    struct ByteCase { unsigned char c; bool kana; };
    // The half-width kana are exactly A1 to DF; both ends are tested together with their outer
    // neighbours.
    const ByteCase kBytes[] = {{0xA0, false}, {0xA1, true}, {0xDF, true}, {0xE0, false}, {0x41, false}};
    for (const ByteCase& b : kBytes)
        EXPECT_EQ(isHalfWidthKana(b.c), b.kana) << int(b.c);

    struct PairCase { unsigned char a, b; bool voiced; const char* note; };
    // DE voices the letters that have a voiced form, DF just the ones like CA that have a
    // semi-voiced form too. B3 DE is answered with false although katakana has a letter for it,
    // because hiragana has none.
    const PairCase kPairs[] = {
        {0xB6, 0xDE, true, "ｶﾞ"},  {0xC4, 0xDE, true, "ﾄﾞ"},  {0xC5, 0xDE, false, "ﾅﾞ"},
        {0xB6, 0xDF, false, "ｶﾟ"}, {0xCA, 0xDF, true, "ﾊﾟ"},  {0xCE, 0xDE, true, "ﾎﾞ"},
        {0xCF, 0xDF, false, "ﾏﾟ"}, {0xB3, 0xDE, false, "ｳﾞ is not one"}, {0xCA, 0xB1, false, "ﾊｱ"},
    };
    for (const PairCase& p : kPairs)
        EXPECT_EQ(isVoicedHalfKanaPair(p.a, p.b), p.voiced) << p.note;
}

// Every half-width kana and every voiced pair widens into katakana and
// narrows back to the same bytes; hiragana too, except the pair only
// katakana can merge.
TEST(ShiftJisUtil, HalfWidthKanaSurvivesTheRoundTrip) {
    for (Converter widen : {halfKanaToHiragana, halfKanaToKatakana}) {
        for (unsigned c = 0xA1; c <= 0xDF; ++c) {
            std::string one(1, static_cast<char>(c));
            std::string full = run(widen, one);
            EXPECT_EQ(full.size(), 2u) << c;
            EXPECT_EQ(hexBytes(run(fullKanaToHalfWidth, full)), hexBytes(one)) << c;
            // Both marks are put behind each kana, even where they make no sense, since an
            // unmerged mark must survive as a character of its own.
            for (unsigned mark : {0xDEu, 0xDFu}) {
                std::string pair = one + static_cast<char>(mark);
                // B3 DE has to be added by hand for katakana, where it becomes the one character
                // 8394; the pair test says false for it.
                bool merges = isVoicedHalfKanaPair(static_cast<unsigned char>(c), static_cast<unsigned char>(mark)) ||
                              (widen == halfKanaToKatakana && c == 0xB3 && mark == 0xDE);
                std::string wide = run(widen, pair);
                // A merged pair is one two-byte character; otherwise the letter and the mark take
                // two bytes each, 4 in total. Both shapes must narrow back to the same two bytes.
                EXPECT_EQ(wide.size(), merges ? 2u : 4u) << c << " " << mark;
                EXPECT_EQ(hexBytes(run(fullKanaToHalfWidth, wide)), hexBytes(pair)) << c << " " << mark;
            }
        }
    }
}

// The full-width ASCII forms are checked against the foundation library's
// own code page 932 table: U+FF01..U+FF5E narrow to 0x21..0x7E, except the
// forms Japanese text writes with other characters.
TEST(ShiftJisUtil, FullWidthAsciiAgreesWithCodePage932) {
    ASSERT_TRUE(KBL::initializeModules());
    for (unsigned c = 0x21; c <= 0x7E; ++c) {
        // The full-width forms lie in ASCII order: 0x41 gives 0xFF01 + 0x20 = 0xFF21.
        unsigned short unit = static_cast<unsigned short>(0xFF01 + c - 0x21);
        // These four narrow from other characters, 8168, 8166, 818F and 8165, which the table of
        // cases covers.
        if (c == '"' || c == '\'' || c == '\\' || c == '`')
            continue;
        KBL::TString<unsigned short> wide(&unit, 1);
        KBL::TString<char> sjis;
        ASSERT_TRUE(KBL::convertText16To8(10, 37, &wide, &sjis)) << c;
        ASSERT_EQ(sjis.length(), 2u) << c;
        std::string full(sjis.data(), 2);
        EXPECT_EQ(hexBytes(run(fullToHalfWidthKana, full)), hexBytes(std::string(1, static_cast<char>(c)))) << c;
        // Widening is not the mirror of narrowing: 8149 narrows to 21, but 21 stays 21 when
        // widened, as only letters and digits change.
        bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        std::string ascii(1, static_cast<char>(c));
        EXPECT_EQ(hexBytes(run(halfToFullWidth, ascii)), hexBytes(alnum ? full : ascii)) << c;
    }
}

TEST(ShiftJisUtil, DoublesTheBufferAsNeeded) {
    KBL::Buffer out(3);
    EXPECT_EQ(halfKanaToKatakana(fromHex("B1 B2 B3").c_str(), &out), 6u);
    // Before the letters 0, 2 and 4 bytes are used: 0 + 4 exceeds 3 and doubles it to 6, 2 + 4
    // still fits, 4 + 4 exceeds 6 and doubles it to 12.
    EXPECT_EQ(out.blockSize, 12u) << "3 -> 6 -> 12: room for 4 more before the last letter";
    KBL::Buffer narrow(1);
    EXPECT_EQ(fullKanaToHalfWidth(fromHex("82AA 82AC").c_str(), &narrow), 4u);
    // Two voiced letters give 4 bytes, and the terminating 0 makes 5, so doubling from 1 passes 4
    // and ends at 8.
    EXPECT_EQ(narrow.blockSize, 8u);
    EXPECT_EQ(hexBytes(std::string(reinterpret_cast<char*>(narrow.block), 4)), "B6 DE B7 DE");
}

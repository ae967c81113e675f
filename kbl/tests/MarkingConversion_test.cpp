#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "kbl/base/Buffer.h"
#include "kbl/base/MarkingConversion.h"
#include "kbl/tests/EncodingTestSupport.h"

using namespace KBL;

typedef EncodingDictionaries MarkingConversion;

namespace {

void fill(Buffer* b, const std::string& bytes)
{
    b->reserve(static_cast<unsigned>(bytes.size()) + 1);
    if (!bytes.empty())
        std::memcpy(b->block, bytes.data(), bytes.size());
    b->used = static_cast<unsigned>(bytes.size());
}

std::string text(const Buffer& b) { return std::string(reinterpret_cast<const char*>(b.block), b.used); }

std::string converted(int from, const std::string& utf8)
{
    Buffer raw(16), out(16);
    fill(&raw, utf8);
    EXPECT_TRUE(convertToCp932Marking(from, raw, &out));
    return text(out);
}

std::string convertedInPlace(int from, const std::string& utf8)
{
    Buffer raw(16);
    fill(&raw, utf8);
    EXPECT_TRUE(convertToCp932MarkingInPlace(from, &raw));
    return text(raw);
}

struct Case {
    const char* what;
    int from;
    std::string utf8;
    std::string cp932;
};

} // namespace

// The conversion over the text itself must give the very bytes the
// conversion into a second block gives, wherever the output falls behind
// the input: after characters that shrink, inside and across the runs of
// ASCII taken eight bytes at a time.
TEST_F(MarkingConversion, InPlaceGivesTheSameText)
{
    const std::string nichi("\xE6\x97\xA5"); // U+65E5, 0x93 0xFA in code page 932
    const Case cases[] = {
        {"ASCII run longer than a word", ENC_UTF8N, "abcdefghijklmnopq", "abcdefghijklmnopq"},
        {"kanji between ASCII runs", ENC_UTF8N, "abcdefghij" + nichi + "12345678" + nichi + "z",
         "abcdefghij\x93\xFA" "12345678\x93\xFAz"},
        {"mark stripped from UTF-8", ENC_UTF8, "\xEF\xBB\xBF" "a" + nichi, "a\x93\xFA"},
        {"leading U+FEFF dropped", ENC_UTF8N, "\xEF\xBB\xBF" "ab", "ab"},
        {"overlong NUL dropped, NUL kept", ENC_UTF8N, std::string("a\xC0\x80" "b\0c", 6),
         std::string("ab\0c", 4)},
        {"overlong NUL does not count as the first character", ENC_UTF8N,
         "\xC0\x80\xEF\xBB\xBF" "abcdefghi", "abcdefghi"},
        {"four-byte sequence marked", ENC_UTF8N, "x\xF0\x9F\x98\x80y", "x\x81\xACy"},
        {"unmapped character marked", ENC_UTF8N, "\xC3\xA9" "abcdefgh", "\x81\xAC" "abcdefgh"},
        {"sequence cut short at the end", ENC_UTF8N, "a" + nichi + "\xE6\x97", "a\x93\xFA"},
        {"empty", ENC_UTF8, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cp932, converted(c.from, c.utf8)) << c.what;
        EXPECT_EQ(c.cp932, convertedInPlace(c.from, c.utf8)) << c.what;
    }
}

TEST_F(MarkingConversion, InPlaceAgreesOnMixedText)
{
    // Pieces that shrink (kanji, cut and overlong sequences), keep their
    // size (ASCII, two-byte letters) or turn into the mark, in random order.
    const char* pieces[] = {"a", "<para id=\"1\">", "\xE6\x97\xA5", "\xE3\x81\x82", "\xC3\xA9",
                            "\xCE\xB1", "\xF0\x9F\x98\x80", "\xC0\x80", "\xEF\xBB\xBF", "0123456789"};
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string utf8;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            utf8 += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        if (random() % 4 == 0 && !utf8.empty())
            utf8.pop_back();
        const int from = round % 2 ? ENC_UTF8 : ENC_UTF8N;
        ASSERT_EQ(converted(from, utf8), convertedInPlace(from, utf8)) << "round " << round;
    }
}

TEST_F(MarkingConversion, InPlaceLeavesOtherEncodingsAlone)
{
    Buffer raw(16);
    fill(&raw, "\x82\xA0");
    EXPECT_FALSE(convertToCp932MarkingInPlace(ENC_SJIS, &raw));
    EXPECT_EQ("\x82\xA0", text(raw));
}

#include "editor/app/userdic/UserDicText.h"

#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

using namespace userdic;

TEST(UserDicText, ReadingsAreCleanedIntoHalfWidth) {
    struct Case {
        const char* in;
        ReadingSource source;
        bool valid;
        const char* out;
        const char* note;
    } cases[] = {
        // やま　だ: hiragana with a full-width space
        {"82 E2 82 DC 81 40 82 BE", ReadingSource::Typed, true, "D4 CF 7E C0 DE", "hiragana and a full-width space"},
        // ヤマダ
        {"83 84 83 7D 83 5F", ReadingSource::Typed, true, "D4 CF C0 DE", "katakana"},
        // ヴ and ー
        {"83 94 81 5B", ReadingSource::Typed, true, "B3 DE B0", "vu and the long mark"},
        // ゛ ゜ alone
        {"81 4A 81 4B", ReadingSource::Typed, true, "DE DF", "voiced marks alone"},
        // ～ and a blank become word marks
        {"82 A0 81 60 82 A2 20 82 A4", ReadingSource::Typed, true, "B1 7E B2 7E B3", "tilde and blank"},
        // full-width digits become digits
        {"82 50 82 58", ReadingSource::Typed, true, "31 39", "full-width digits"},
        // half-width kana and the reading symbols stay
        {"B1 A4 A5 2D 2F 5C 2C 41 7A 30", ReadingSource::Typed, true, "B1 A4 A5 2D 2F 5C 2C 41 7A 30",
         "reading characters"},
        // ! . ｡ ｢ are no reading characters and go
        {"B1 21 2E A1 A2 B2", ReadingSource::Typed, true, "B1 B2", "other single bytes go"},
        // ヵ has no half-width form and stays as it is
        {"83 95", ReadingSource::Typed, true, "83 95", "small ka"},
        // 山 in a typed reading refuses it; from the file it is dropped
        {"82 E2 8E 52", ReadingSource::Typed, false, "", "a kanji typed"},
        {"82 E2 8E 52", ReadingSource::File, true, "D4", "a kanji from the file"},
        // Ａ (full-width letter) is no reading character
        {"82 60", ReadingSource::Typed, false, "", "a full-width letter"},
        {"82 E2 82", ReadingSource::Typed, true, "D4", "a lead byte at the end"},
    };
    for (const auto& c : cases) {
        std::string out = "unchanged";
        bool valid = normalizeReading(fromHex(c.in), c.source, &out);
        EXPECT_EQ(valid, c.valid) << c.note;
        if (c.valid) {
            EXPECT_EQ(hexBytes(out), c.out) << c.note;
        }
    }
}

TEST(UserDicText, StoredAndShownReadings) {
    EXPECT_EQ(storedReading("\xd4\xcf"), "~\xd4\xcf");
    EXPECT_EQ(storedReading("~\xd4\xcf"), "~\xd4\xcf");
    EXPECT_EQ(storedReading(std::string(31, '\xb1')).size(), 32u);
    EXPECT_EQ(storedReading(std::string(32, '\xb1')), "") << "33 bytes with its mark: refused, not cut";
    EXPECT_EQ(storedReading("~" + std::string(31, '\xb1')).size(), 32u);

    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"7E D4 CF 7E C0 DE", "82 E2 82 DC 81 40 82 BE"}, // ~ﾔﾏ~ﾀﾞ: やま　だ
        {"7E 31 41 2D", "82 50 82 60 2D"},                // ~1A-: １Ａ-
        {"D4", "82 E2"},                                  // no leading mark
        {"7E 83 95", "83 95"},                            // ヵ stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexBytes(displayReading(fromHex(c.stored))), c.shown) << c.stored;
}

TEST(UserDicText, TextOrderAndTypedFields) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"8E 52", "82 A0", 1},        // a kanji after a kana
        {"8E 52", "8E 52 93 63", -1}, // the end counts as 0
        {"7E D4", "7E D4", 0},
        {"7E D4", "7E B1", 1},
        {"7E", "7E 82 A0", -1},
    };
    for (const auto& c : cases) {
        int r = compareDicText(fromHex(c.a), fromHex(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }

    // Control characters go, tabs and full-width spaces become blanks, the
    // ends are trimmed; a word keeps its two-byte characters only.
    EXPECT_EQ(hexBytes(cleanTypedField(fromHex("20 09 81 40 8E 52 01 20 93 63 0D 0A 81 40"))), "8E 52 20 93 63");
    EXPECT_EQ(cleanTypedField(fromHex("09 81 40 20")), "");
    EXPECT_EQ(fullWidthOnly("abc"), "");
    EXPECT_EQ(hexBytes(fullWidthOnly(fromHex("61 8E 52 20 62 93 63"))), "8E 52 93 63");
    EXPECT_EQ(hexBytes(headOf(fromHex("8E 52 93 63 61"), 3)), "8E 52");
}

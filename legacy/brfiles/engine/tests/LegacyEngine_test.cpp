#include "legacy/brfiles/engine/LegacyEngine.h"

#include <gtest/gtest.h>

#include <string>

// The stand-in engine's journal of the values its callers passed.
extern "C" {
void StandinJournalStart();
int StandinJournalTake(char* out, int capacity);
}

using namespace legacy;

namespace {

std::string journal() {
    char text[4096];
    StandinJournalTake(text, sizeof text);
    return text;
}

class LegacyEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEngine());
        StandinJournalStart();
    }
};

TEST_F(LegacyEngine, StartsWithThreeCalls) {
    EXPECT_TRUE(startEngine());
    // The query, the fetch of the engine's name and the second query.
    EXPECT_EQ(journal(), "kydll 1 1 0 0\nkydll 1 2 0 0\nkydll 33 1 0 0\n");
}

TEST_F(LegacyEngine, LanguageAndCodeValuesOfEachBrailleCode) {
    struct Case { int code; const char* plain; const char* mapped; };
    const Case cases[] = {
        {0, "1 65 17 33", "1 1 17 17"},  {1, "1 65 0 0", "1 65 0 0"},    {2, "1 65 1 0", "1 65 1 0"},
        {3, "65 65 0 17", "65 65 0 17"}, {4, "65 65 17 0", "65 65 17 0"}, {5, "65 1 0 17", "65 1 0 17"},
        {6, "1 65 17 0", "1 65 17 0"},   {7, "65 1 0 0", "65 1 0 0"},     {8, "65 1 0 1", "65 1 0 1"},
        {9, "65 1 0 0", "65 1 0 0"},
    };
    for (const Case& c : cases) {
        PositionMap map;
        hanToBr("\xb1", c.code);
        rawHanToBr("\xb1", c.code, &map);
        rawZenToBr("\x82\xa0", c.code, &map);
        EXPECT_EQ(journal(), std::string("HanToBr ") + c.plain + "\nRawHanToBr " + c.mapped + "\nRawZenToBr " +
                                 c.mapped + "\n")
            << c.code;
    }
}

TEST_F(LegacyEngine, TranslatesKanaAndText) {
    // a i u in hiragana, to half-width kana and to braille.
    EXPECT_EQ(zenToHan("\x82\xa0\x82\xa2\x82\xa4"), "\xb1\xb2\xb3");
    EXPECT_EQ(hanToBr("\xb1\xb2\xb3", 8), "ABC");
    PositionMap map;
    // ka ga: the voiced kana takes two cells.
    EXPECT_EQ(rawHanToBr("\xb6\xb6\xde", 8, &map), "*\"*");
    const PositionMap expected = {0, 1, 1};
    EXPECT_EQ(map, expected);
    EXPECT_EQ(rawZenToBr("\x82\xa9\x82\xaa", 8, &map), "*\"*");
    const PositionMap twoBytesEach = {0, 0, 1, 1};
    EXPECT_EQ(map, twoBytesEach);
}

} // namespace

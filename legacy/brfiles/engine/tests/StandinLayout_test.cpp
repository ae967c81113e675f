// The batch converter's layout of braille translated by the stand-in
// engine: kana text to braille cells through the engine binding, then
// into pages of a braille file, kana lines beside the braille, and the
// dyx information records.

#include "legacy/brfiles/engine/LegacyEngine.h"

#include "legacy/brfiles/EmbosserModels.h"
#include "legacy/brfiles/PageLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace legacy;

namespace {

class StandinLayout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startEngine()); }
};

// Hiragana a i u, e o, ka ki ku ke ko in Shift_JIS; their half-width
// katakana; and their braille: A B C, F I, * < % $ [.
const char kText[] = "\x82\xa0\x82\xa2\x82\xa4 \x82\xa6\x82\xa8 \x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1";
const char kKana[] = "\xb1\xb2\xb3 \xb4\xb5 \xb6\xb7\xb8\xb9\xba";
const char kBraille[] = "ABC FI *<%$[";

TEST_F(StandinLayout, TextIntoBase) {
    JobSettings s;
    s.outputType = BaseFile;
    s.layout.charsPerLine = 10;
    s.linesPerPage = 3;
    s.startPage = 1;
    StringSink sink;
    OutputWriter writer(s, &sink);
    PageLayout layout(s, writer);
    ASSERT_TRUE(writer.writeHeader({2026, 3, 4}));
    layout.startPass(false);
    std::string kana = zenToHan(kText);
    EXPECT_EQ(kana, kKana);
    std::string braille = hanToBr(kana, s.brailleCode);
    EXPECT_EQ(braille, kBraille);
    ASSERT_TRUE(layout.layoutText(braille + "\n"));
    int pages = layout.finishPass();
    ASSERT_TRUE(writer.finishOutput(layout.lineNumber(), false));
    ASSERT_TRUE(writer.writePageCount(pages));
    // Wrapped after the blank before the width; the page is full.
    EXPECT_EQ(sink.bytes, std::string(504, ' ') + "0001" + "10 3\r\n" + "     #A\r\nABC FI \r\n*<%$[\r\n\x1a");
}

TEST_F(StandinLayout, KanaLinesOfModel15) {
    JobSettings s;
    s.outputType = PrinterOutput;
    s.inputType = KatakanaText;
    s.model = kKanaLineModel;
    s.layout.charsPerLine = 10;
    s.linesPerPage = 4;
    s.startPage = 1;
    StringSink sink;
    OutputWriter writer(s, &sink);
    PageLayout layout(s, writer);
    layout.startPass(false);
    PositionMap map;
    std::string braille = rawHanToBr(kKana, s.brailleCode, &map);
    ASSERT_EQ(braille, kBraille);
    ASSERT_TRUE(layout.layoutWithKana(braille, map, kKana));
    const std::string on = "\x1bP\x1bl\x19", off = "\x1b" "B\x1blA";
    EXPECT_EQ(sink.bytes, on + "     #1\r\n" + off + "     #A\r\n" + on + "\xb1\xb2\xb3 \xb4\xb5\r\n" + off +
                              "ABC FI\r\n" + on + "\xb6\xb7\xb8\xb9\xba\r\n" + off + "*<%$[\r\n");
}

TEST_F(StandinLayout, InformationRecordsOfText) {
    JobSettings s;
    s.outputType = BesFile;
    s.layout.charsPerLine = 10;
    s.linesPerPage = 3;
    s.startPage = 1;
    StringSink bes, info;
    OutputWriter writer(s, &bes);
    PageLayout layout(s, writer);
    layout.setInfoOutput(&info);
    layout.startPass(false);
    PositionMap map;
    std::string braille = rawZenToBr(kText, s.brailleCode, &map);
    ASSERT_EQ(braille, kBraille);
    // Two entries for each double-byte character; the engine gives a
    // blank of the text the cells of the word after it.
    const PositionMap expected = {0, 0, 1, 1, 2, 2, 4, 4, 4, 5, 5, 7, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11};
    EXPECT_EQ(map, expected);
    ASSERT_TRUE(layout.layoutWithInfo(braille + "\n", map, kText));
    // Each line's text is the part of the input its braille came from:
    // the cut falls where the second word of the braille line begins.
    EXPECT_EQ(info.bytes, "T     1\nC\x82\xa0\x82\xa2\x82\xa4 \x82\xa6\x82\xa8\n"
                          "R \x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1\n");
}

} // namespace

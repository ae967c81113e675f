/*
 * Exercises the viewer's tables directly, with offsets made up for the purpose instead of a loaded
 * file. It covers the limits on lines and pages, the conversions in both directions, and the two
 * text helpers at the edges of their ranges.
 */
#include "legacy/vrnview/core/ViewerTables.h"

#include <gtest/gtest.h>

using legacy::ViewerTables;

TEST(ViewerTables, TheLineTableRefusesLinesBeyondItsSize) {
    ViewerTables t;
    t.reset(2, 3); // room for (2 + 1) × 3 lines
    EXPECT_EQ(t.lineCapacity(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_TRUE(t.addLine(i * 10, i * 20));
    // The refused line must leave no trace, which the unchanged count of 9 on the next line
    // confirms.
    EXPECT_FALSE(t.addLine(90, 180));
    EXPECT_EQ(t.lines(), 9u);
    EXPECT_TRUE(t.startPage(0, "a"));
    EXPECT_TRUE(t.startPage(3, "b"));
    EXPECT_TRUE(t.startPage(6, "c"));
    // Two pages plus the spare one make three, so the fourth is refused.
    EXPECT_FALSE(t.startPage(9, "d"));
}

TEST(ViewerTables, AFileWithoutPageCountGetsTheTextBound) {
    ViewerTables t;
    t.reset(0, 0);
    EXPECT_EQ(t.lineCapacity(), ViewerTables::kMaxTextLines);
}

TEST(ViewerTables, PositionsAndOffsetsOfPagesAndLines) {
    ViewerTables t;
    t.reset(2, 2);
    // Two pages of two lines; braille lines 10 bytes, kana 20.
    for (size_t i = 0; i < 4; ++i)
        t.addLine(i * 10, i * 20);
    t.startPage(0, "p1");
    t.startPage(2, "p2");
    int page = 0, line = 0;
    // Braille lines begin at 0, 10, 20 and 30. Offset 25 lies in the line at index 2, the first of
    // the second page.
    t.positionOf(25, false, &page, &line);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(line, 1);
    // One byte before the kana line at 40, so it still belongs to index 1, the second line of page
    // 1.
    t.positionOf(39, true, &page, &line); // kana offsets are 0, 20, 40, 60
    EXPECT_EQ(page, 1);
    EXPECT_EQ(line, 2);
    t.positionOfLine(3, &page, &line);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(line, 2);
    size_t offset = 0;
    EXPECT_TRUE(t.offsetOf(2, 2, true, &offset));
    EXPECT_EQ(offset, 60u);
    EXPECT_FALSE(t.offsetOf(2, 3, false, &offset)); // beyond the page's lines
    // The table has room for a third page, but only two were started, and those started are what
    // counts.
    EXPECT_FALSE(t.offsetOf(3, 1, false, &offset)); // beyond the pages
    EXPECT_FALSE(t.offsetOf(0, 1, false, &offset));
}

TEST(ViewerTables, TitlesAreBoundedAndCleaned) {
    // The form feed and line end are dropped while spaces stay, including the leading ones.
    EXPECT_EQ(legacy::pageTitle("\f  #A  TITLE\r\n"), "  #A  TITLE");
    EXPECT_EQ(legacy::pageTitle(std::string(300, 'A')).size(), 127u);
    // 126 bytes, then a double-byte character that would end at byte 128.
    std::string line = std::string(126, 'A') + "\x82\xa0";
    // Adding the last character would give 128 bytes, over the 127 allowed, so it is left out
    // whole.
    EXPECT_EQ(legacy::pageTitle(line), std::string(126, 'A'));
    ViewerTables t;
    t.reset(1, 1);
    t.startPage(0, std::string(500, 'B'));
    EXPECT_EQ(t.title(0).size(), 127u);
    // A page that was never started has an empty title, not an error.
    EXPECT_EQ(t.title(5), "");
}

// Each row is one edge of the cell range; its note is printed when the comparison fails, to tell
// which row it was.
TEST(ViewerTables, BrailleCellsOnlyFromTheBrailleRange) {
    struct Case {
        const char* in;
        const char* out;
        const char* note;
    };
    const Case kCases[] = {
        {" ", "\xf8\xa0", "blank cell"},
        {"A", "\xf8\xc1", "0x41"},
        {"_", "\xf8\xdf", "0x5F, the last cell"},
        {"a", "\xf8\xc1", "lower case is the same cell"},
        {"\xff", "\xf8\xa0", "a byte beyond the cells no longer wraps"},
        {"\x7f", "\xf8\xa0", "nor does DEL"},
        {"A\r\n", "\xf8\xc1\r\n", "line ends stay"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(legacy::brailleFontCells(c.in), c.out) << c.note;
}

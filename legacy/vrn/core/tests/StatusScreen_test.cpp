/*
 * Checks the screen's grid of 64 columns and 18 rows, both counted from 1: where a write is cut,
 * how neighbouring cells of one colour form runs for drawing, and when a write asks for a drawing.
 */
#include "legacy/vrn/core/StatusScreen.h"

#include <gtest/gtest.h>

#include <vector>

using legacy::StatusScreen;

TEST(StatusScreen, StartsBlankInTheBlankColour) {
    StatusScreen s;
    EXPECT_EQ(s.rowText(1), std::string(64, ' '));
    // The last cell of the last row, so the blank colour is known to reach the far corner.
    EXPECT_EQ(s.colourAt(64, 18), 0x505050u);
}

TEST(StatusScreen, WritesAreCutAtTheEdgeAndNeverSplitACharacter) {
    struct Case {
        int column, row;
        const char* text;
        bool clear;
        const char* rowAfter; // the row's last 6 cells, given "012345" written at 59 first
    };
    // The first write fills columns 59 to 64. "abcdef" at 62 then has room for three letters,
    // giving "012abc". In the second row "a" takes column 63, the double-byte character would need
    // 64 and 65, and so the "5" in 64 stays.
    const Case kCases[] = {
        {62, 1, "abcdef", false, "012abc"},          // cut at column 64
        {63, 1, "a\x82\xa0", false, "0123a5"},       // the character does not fit: nothing of it
        {61, 1, "\x82\xa0", false, "01\x82\xa0" "45"}, // it fits in 61-62
        {60, 1, "x", true, "0x    "},                // clear to the end
        {0, 1, "x", true, "012345"},                 // column off the screen
        {65, 1, "x", true, "012345"},
        {60, 0, "x", true, "012345"},                // row off the screen
        {60, 19, "x", true, "012345"},
        {60, 1, "", true, "012345"},                 // empty text
    };
    for (const auto& c : kCases) {
        StatusScreen s;
        s.putText(59, 1, "012345", 0, false, false);
        s.putText(c.column, c.row, c.text, 0x008080, c.clear, false);
        // Offset 58 is column 59, where the first write began.
        EXPECT_EQ(s.rowText(1).substr(58), c.rowAfter) << c.column << " " << c.text;
    }
}

TEST(StatusScreen, RunsFollowTheColoursAndClearedCellsGoBackToBlank) {
    StatusScreen s;
    s.putText(1, 17, "ab", 0x000000, false, false);
    s.putText(3, 17, " 42%", 0x008080, true, false);
    auto runs = s.runs(17);
    // "ab" fills columns 1 and 2 and " 42%" columns 3 to 6. The clear flag resets the row from
    // column 7 on, and those cells make up the third run.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].column, 1);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_EQ(runs[0].colour, 0u);
    EXPECT_EQ(runs[1].column, 3);
    EXPECT_EQ(runs[1].text, " 42%");
    EXPECT_EQ(runs[1].colour, 0x008080u);
    EXPECT_EQ(runs[2].column, 7);
    EXPECT_EQ(runs[2].colour, 0x505050u);
    s.clearRow(17);
    EXPECT_EQ(s.runs(17).size(), 1u);
}

TEST(StatusScreen, OnlyAWriteWithTheDrawFlagAsksForDrawing) {
    StatusScreen s;
    std::vector<int> asked;
    s.setDrawRequest([&](int row) { asked.push_back(row); });
    s.putText(1, 3, "x", 0, false, false);
    s.putText(1, 4, "x", 0, false, true);
    s.putText(1, 40, "x", 0, false, true); // off the screen: nothing written, nothing drawn
    // Row 3 was written without the flag and row 40 does not exist, so row 4 alone is asked for.
    EXPECT_EQ(asked, std::vector<int>{4});
}

/*
 * Checks the edit window's arithmetic on plain numbers, without a window. Most tests start from
 * one sample layout, so a change to its values shifts the expected results in several of them.
 * They cover derived sizes, scrolling after the cursor, wheel steps, and the way back from a pixel
 * to a column, page or line.
 */
#include "editor/ui/EditWinGeometry.h"

#include <gtest/gtest.h>

namespace {

// 8 x 16 text, 2-pixel line gap: lines are 18 high; 2 + 16 margins make a
// page of 22*18 + 36 = 432, a page block of 444.
EditWinGeometry sample() {
    EditWinGeometry g;
    g.charWidth = 8;
    g.charHeight = 16;
    g.rowHeight = 16;
    g.gutterCharWidth = 8;
    g.gutterColumns = 5; // gutter 48 pixels
    g.pageTopMargin = g.pageBottomMargin = g.lineGap + g.charHeight;
    g.columnsPerLine = 32;
    g.linesPerPage = 22;
    g.pageCount = 3;
    return g;
}

TEST(EditWinGeometry, DerivedSizes) {
    EditWinGeometry g = sample();
    EXPECT_EQ(18, g.lineHeight());
    EXPECT_EQ(48, g.gutterWidth());
    EXPECT_EQ(256, g.lineWidth());
    EXPECT_EQ(432, g.pageHeight());
    EXPECT_EQ(444, g.pageBlock());
    EXPECT_EQ(1332, g.documentHeight());
    EXPECT_EQ(304, g.contentWidth());
    // Pages count from 1 here and slots from 0: one page block, three lines and the top margin
    // give 444 + 54 + 18 = 516.
    EXPECT_EQ(444 + 18 * 3 + 18, g.lineTop(2, 3));
}

TEST(EditWinGeometry, TheViewFollowsTheCursorByKeepAndCentreRules) {
    EditWinGeometry g = sample();
    struct Case { int scrollY; int y; int h; int expected; const char* note; };
    // Centring takes half of the area left beside one line, (180 - 18) / 2 = 81, from the cursor's
    // y. For y = 145 the view therefore scrolls to 64.
    const Case cases[] = {
        {0, 36, 180, 0, "two lines clear of the top: kept"},
        {0, 144, 180, 0, "two lines clear of the bottom (180-36): kept"},
        {0, 145, 180, 145 - 81, "within two lines of the bottom: centred"},
        {100, 135, 180, 135 - 81, "within two lines of the top: centred"},
        {0, 20, 180, 0, "centring above the document clamps at 0"},
        {0, 300, 50, 18 - 50 + 300, "lower than three lines: at the bottom edge"},
        {0, 10, 50, 0, "and never negative"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, g.followY(c.scrollY, c.y, c.h)) << c.note;
    // Horizontally: column 40 ends at 48+320+8; a 200-wide area scrolls so
    // it is just inside; back at column 0 the gutter is shown again.
    EXPECT_EQ(8 - 200 + 48 + 320, g.followX(0, 40, 200));
    // Starts from 176, the scroll position that the previous check arrived at.
    EXPECT_EQ(0, g.followX(176, 0, 200));
    // Column 20 lies at 48 + 160 - 100 = 108 in the window, well inside the 200 pixels, so nothing
    // moves.
    EXPECT_EQ(100, g.followX(100, 20, 200));
}

TEST(EditWinGeometry, WheelNotches) {
    struct Case { int delta; bool shift; bool ctrl; int lines; };
    // Shift, ctrl or both give a step of ten lines. It does not grow with the delta: 240 with ctrl
    // is still 10. Half a notch, 60, moves nothing.
    const Case cases[] = {
        {120, false, false, 1}, {-120, false, false, -1}, {240, false, true, 10},
        {-120, true, false, -10}, {120, true, true, 10}, {60, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, EditWinGeometry::wheelLines(c.delta, c.shift, c.ctrl)) << c.delta;
}

TEST(EditWinGeometry, HitTestsColumnsAndPages) {
    EditWinGeometry g = sample();
    EXPECT_EQ(0, g.hitColumn(10, 0));   // in the gutter: column 0
    EXPECT_EQ(2, g.hitColumn(48 + 17, 0));
    // The second argument is the scroll position. (17 + 16) / 8 gives column 4, where the
    // unscrolled point gave 17 / 8 = 2.
    EXPECT_EQ(4, g.hitColumn(48 + 17, 16));
    EXPECT_EQ(1, g.hitPage(444, 0));
    // Pages count from 0 here: (10 + 900) / 444 gives 2.
    EXPECT_EQ(2, g.hitPage(10, 900));
    EXPECT_EQ(0, g.hitPage(-5, 0));     // above the window: the first page
    g.mirrored = true;
    // Near the right end of the line area lies a column near the start.
    EXPECT_EQ(0, g.hitColumn(48 + 256 - 3, 0));
    // Mirroring counts from the other end: 3 / 8 is cell 0, which holds column 31 - 0 = 31.
    EXPECT_EQ(31, g.hitColumn(48 + 3, 0));
    EXPECT_EQ(48 + 31 * 8, g.columnX(0));
}

TEST(EditWinGeometry, HitSlotsTakeTheNearestLine) {
    EditWinGeometry g = sample(); // slots from 18, each 18 high
    // For y = 80 the slot is (80 - 18) / 18 = 3, which is empty, so the hit moves up to slot 2.
    const std::vector<bool> slots = {false, true, true, false, false, true, false};
    struct Case { int y; int slot; const char* note; };
    const Case cases[] = {
        {40, 1, "the first slot is empty: the first line below"},
        {60, 2, "on an occupied slot"},
        {80, 2, "on an empty slot: the line above"},
        {130, 5, "on the last line"},
        {400, 5, "below the last slot: the last line"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, g.hitSlot(c.y, slots)) << c.note;
    // With no line at all the answer is -1, so a caller must test it before using it as an index.
    EXPECT_EQ(-1, g.hitSlot(50, std::vector<bool>(4, false)));
}

TEST(EditWinGeometry, ANegativeCompositionLengthIsEmpty) {
    EXPECT_EQ(0, EditWinGeometry::compositionLength(-2)); // IMM_ERROR_GENERAL
    EXPECT_EQ(0, EditWinGeometry::compositionLength(0));
    EXPECT_EQ(12, EditWinGeometry::compositionLength(12));
}

} // namespace

/*
 * Checks the cell line without a window: text in and out, width and scrolling, editing, clicks and
 * the texts for screen readers. Tests set the public fields directly where they need a state that
 * would otherwise take several calls. Expected positions follow from a cell width of 18 pixels.
 */
#include "editor/app/braillectrl/BrailleCellLine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The line comes back with its caret at the end, as setText leaves it.
BrailleCellLine lineOf(const char* text) {
    BrailleCellLine line;
    line.setText(text, static_cast<unsigned>(std::strlen(text)));
    return line;
}

TEST(BrailleCellLine, SetTextPutsTheCaretAtTheEndAndTheViewAtTheStart) {
    BrailleCellLine line = lineOf("ABCDEFGHIJKLMNOP");
    line.firstVisible = 4;
    line.setText("AB", 2);
    EXPECT_EQ(line.cells, "AB");
    EXPECT_EQ(line.caret, 2u);
    EXPECT_EQ(line.firstVisible, 0u);
    // The length of 5 must be ignored when there is no text.
    line.setText(nullptr, 5);
    EXPECT_EQ(line.cells, "");
    EXPECT_EQ(line.caret, 0u);
}

TEST(BrailleCellLine, GetTextCutsToTheBufferAndSaysSo) {
    BrailleCellLine line = lineOf("ABCDEFGHIJ");
    // Sizes 10 and 11 sit on either side of the limit: ten cells fit only with an eleventh byte
    // for the terminator.
    struct Case {
        unsigned size;
        int result;
        const char* text;
    } cases[] = {
        {4, 1, "ABC"}, {10, 1, "ABCDEFGHI"}, {11, 0, "ABCDEFGHIJ"}, {257, 0, "ABCDEFGHIJ"}, {1, 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[300];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(line.getText(buffer, c.size), c.result) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
        // The array of 300 leaves a byte to look at even after the largest size, 257.
        EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer of " << c.size;
    }
    char untouched = 'x';
    EXPECT_EQ(line.getText(&untouched, 0), 1);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(line.getText(nullptr, 10), 1);
}

TEST(BrailleCellLine, TwoHundredPixelsShowTenCellsAndTheCaretScrollsThemIn) {
    BrailleCellLine line = lineOf("ABCDEFGHIJKLMNOPQRST");
    // 200 / 18 is 11, less the one cell kept for the caret.
    line.setWidth(200);
    EXPECT_EQ(line.visibleCells, 10u);
    ASSERT_TRUE(line.setCaret(15));
    EXPECT_TRUE(line.scrollToCaret());
    EXPECT_EQ(line.firstVisible, 5u);
    EXPECT_FALSE(line.scrollToCaret()) << "nothing changes the second time";
    // 9 is below the 10 visible cells, so the view goes back to the start.
    ASSERT_TRUE(line.setCaret(9));
    EXPECT_TRUE(line.scrollToCaret());
    EXPECT_EQ(line.firstVisible, 0u);
}

TEST(BrailleCellLine, ANarrowWindowShowsNoCellsInsteadOfWrapping) {
    BrailleCellLine line = lineOf("ABC");
    // 10 / 18 - 1 is -1, which must become 0.
    line.setWidth(10);
    EXPECT_EQ(line.visibleCells, 0u);
    line.scrollToCaret();
    // With no visible cells the view starts at the caret itself.
    EXPECT_EQ(line.firstVisible, 3u);
}

TEST(BrailleCellLine, EditingAndItsRefusals) {
    BrailleCellLine line = lineOf("AB");
    EXPECT_TRUE(line.insert('C'));
    EXPECT_EQ(line.cells, "ABC");
    EXPECT_FALSE(line.caretRight()) << "at the end";
    EXPECT_FALSE(line.deleteAt()) << "nothing after the caret";
    EXPECT_TRUE(line.caretLeft());
    EXPECT_TRUE(line.caretLeft());
    // Two steps left from 3 put the caret at 1, so the cell lands between A and B and the caret
    // moves on to 2.
    EXPECT_TRUE(line.insert('!'));
    EXPECT_EQ(line.cells, "A!BC");
    EXPECT_EQ(line.caret, 2u);
    EXPECT_TRUE(line.deleteAt());
    EXPECT_EQ(line.cells, "A!C");
    EXPECT_EQ(line.caret, 2u);
    // The two backspaces remove "!" and then "A", leaving the caret at 0.
    EXPECT_TRUE(line.deleteBefore());
    EXPECT_TRUE(line.deleteBefore());
    EXPECT_EQ(line.cells, "C");
    EXPECT_EQ(line.caret, 0u);
    EXPECT_FALSE(line.deleteBefore()) << "backspace at 0";
    EXPECT_FALSE(line.caretLeft());
    EXPECT_EQ(line.cells, "C");
    EXPECT_FALSE(line.setCaret(2));
    EXPECT_EQ(line.caret, 0u);
    EXPECT_TRUE(line.setCaret(1));

    line.editable = false;
    EXPECT_FALSE(line.insert('A'));
    EXPECT_FALSE(line.deleteBefore());
    // Away from the end, so that only the read-only flag can explain the refusal.
    line.caret = 0;
    EXPECT_FALSE(line.deleteAt());
    EXPECT_EQ(line.cells, "C");
    EXPECT_TRUE(line.caretRight()) << "moving is not editing";
}

TEST(BrailleCellLine, AClickPutsTheCaretOnTheCellAndNoFurtherThanTheEnd) {
    BrailleCellLine line = lineOf("ABCDEFGHIJKLMNOP");
    line.firstVisible = 4;
    struct Case {
        int x;
        unsigned caret;
    } cases[] = {{0, 4}, {17, 4}, {18, 5}, {100, 9}, {5000, 16}, {-40, 4}};
    // x 17 is still the first shown cell and 18 the second. 5000 stops at the text's length of 16,
    // and -40 counts as the first shown cell.
    for (const Case& c : cases) {
        line.clickAt(c.x);
        EXPECT_EQ(line.caret, c.caret) << c.x;
    }
}

TEST(BrailleCellLine, HelpNamesTheDotsAndTheColumn) {
    BrailleCellLine line = lineOf("! A");
    line.caret = 0;
    EXPECT_EQ(line.caretHelp(), "2 3 4 6 の点 カラム1");
    line.caret = 1;
    EXPECT_EQ(line.caretHelp(), "スペース カラム2");
    line.caret = 2;
    EXPECT_EQ(line.caretHelp(), "1 の点 カラム3");
    // One past the last cell there are no dots to name, only the column.
    line.caret = 3;
    EXPECT_EQ(line.caretHelp(), "エンド カラム4");
    BrailleCellLine full = lineOf("=");
    full.caret = 0;
    EXPECT_EQ(full.caretHelp(), "1 2 3 4 5 6 の点 カラム1");
}

TEST(BrailleCellLine, DescriptionLowersOnlyTheLetterRange) {
    BrailleCellLine line = lineOf("@AZ[\\]^_!09?");
    EXPECT_EQ(line.description(true), "@AZ[\\]^_!09?");
    // Every byte from 0x40 to 0x5F moves up by 0x20, signs included, so "_" becomes 0x7F; "!09?"
    // lies below the range.
    EXPECT_EQ(line.description(false), "`az{|}~\x7f!09?");
}

} // namespace

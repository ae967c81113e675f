/*
 * Checks how the marks 0x1c and 0x1d in a braille piece turn into cells chosen by the piece's
 * code, first in one piece, then across a held piece and its successor, and last with a position
 * map that has to stay in step.
 */
#include "legacy/vrn/core/CodeSwitchMarks.h"

#include <gtest/gtest.h>

using legacy::BraillePiece;

namespace {

struct Case {
    int code;
    const char* in;
    const char* out;
};

// The literals are split after an escape because "A" to "F" would be read as more hex digits.
const Case kRewrites[] = {
    {1, "AB\x1c CD \x1d" "E", "AB8CD0E"}, // one cell, blanks beside it swallowed
    {2, "\x1c" "A\x1d", "8A0"},
    {7, "\x1c" "A\x1d", "8A0"},
    {8, "\x1c" "A\x1d", "8A0"},
    {3, "A\x1c B\x1d", "A,8 B,0"}, // two cells, blanks kept
    {4, "\x1c" "A\x1d", "_8A_0"},
    {5, "\x1c" "A\x1d", "_+A_:"},
    {6, "\x1c" "A\x1d", "_:A_+"},
    {0, "\x1c" "A\x1d", "\x1c" "A\x1d"}, // stay
    {9, "\x1c" "A\x1d", "\x1c" "A\x1d"},
};

} // namespace

TEST(CodeSwitchMarks, RewritesTheMarksForTheLinesCode) {
    for (const auto& c : kRewrites) {
        BraillePiece p;
        p.braille = c.in;
        p.code = c.code;
        legacy::rewriteCodeSwitchMarks(&p);
        EXPECT_EQ(p.braille, c.out) << c.code;
    }
}

// With equal codes the held piece's closing mark and the next one's opening mark vanish together,
// so "8" opens the passage and no "0" closes it yet.
TEST(CodeSwitchMarks, APassageRunningOnIntoTheNextPieceIsJoined) {
    BraillePiece held, next;
    held.braille = "AB\x1c" "CD\x1d \n";
    held.code = 1;
    next.braille = " \x1c" "EF\x1d";
    next.code = 1;
    legacy::finishCodeSwitchMarks(&held, &next);
    EXPECT_EQ(held.braille, "AB8CD \n");
    EXPECT_EQ(next.braille, " EF\x1d"); // its own marks are rewritten when it is held
}

TEST(CodeSwitchMarks, PiecesOfAnotherCodeOrAnEmptyEndAreNotJoined) {
    BraillePiece held, next;
    held.braille = "A\x1c" "B\x1d\n";
    held.code = 1;
    next.braille = "\x1c" "C";
    next.code = 3;
    legacy::finishCodeSwitchMarks(&held, &next);
    EXPECT_EQ(held.braille, "A8B0\n");
    EXPECT_EQ(next.braille, "\x1c" "C");

    // The codes agree here, but an empty piece has no opening mark to join, so the passage is
    // closed with "_0".
    BraillePiece last, empty;
    last.braille = "A\x1c" "B\x1d\f";
    last.code = 4;
    empty.code = 4;
    legacy::finishCodeSwitchMarks(&last, &empty);
    EXPECT_EQ(last.braille, "A_8B_0\f");
}

TEST(CodeSwitchMarks, ThePositionMapFollowsEveryEdit) {
    // Kana bytes 0, 1, 2 begin at braille 0 (the mark), 2 ("A") and 4 ("B").
    std::vector<unsigned short> map = {0, 2, 4};
    BraillePiece p;
    p.braille = "\x1c A\x1d" "B";
    p.code = 1;
    p.map = &map;
    legacy::rewriteCodeSwitchMarks(&p);
    ASSERT_EQ(p.braille, "8A0B");
    // The mark and its blank shrink to one cell, which moves "A" from 2 to 1 and "B" from 4 to 3.
    EXPECT_EQ(map, (std::vector<unsigned short>{0, 1, 3}));

    std::vector<unsigned short> wide = {0, 1, 3};
    BraillePiece q;
    q.braille = "\x1c" "A\x1d" "B";
    q.code = 3;
    q.map = &wide;
    legacy::rewriteCodeSwitchMarks(&q);
    ASSERT_EQ(q.braille, ",8A,0B");
    // Each mark grows by one cell: "A" moves by one, "B" by two.
    EXPECT_EQ(wide, (std::vector<unsigned short>{0, 2, 5}));
}

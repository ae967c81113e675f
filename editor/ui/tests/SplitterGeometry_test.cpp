#include "editor/ui/SplitterGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitterGeometry, RatiosAreFractionsOf32768) {
    struct Case { int edge; int extent; bool ok; int ratio; const char* note; };
    const Case cases[] = {
        {100, 200, true, 16384, "half way"},
        {0, 200, true, 0, "at the start"},
        {199, 200, true, 32604, "truncated: 199*32768/200 = 32604.16"},
        {70000, 70000, true, 32768, "large extents do not overflow"},
        {-7, 100, true, -2293, "signed, toward zero"},
        {50, 0, false, 0, "minimised: nothing to record"},
        {50, -1, false, 0, "a negative extent neither"},
    };
    for (const Case& c : cases) {
        int ratio = 12345;
        EXPECT_EQ(c.ok, SplitterGeometry::ratioOf(c.edge, c.extent, &ratio)) << c.note;
        EXPECT_EQ(c.ok ? c.ratio : 12345, ratio) << c.note;
    }
}

TEST(SplitterGeometry, AGroupEndsAtTheRatioPlusTheBar) {
    EXPECT_EQ(107, SplitterGeometry::groupEnd(16384, 200, 7));
    // 10000*300/32768 = 91.55 -> 91
    EXPECT_EQ(98, SplitterGeometry::groupEnd(10000, 300, 7));
    EXPECT_EQ(-3 + 7, SplitterGeometry::groupEnd(-400, 300, 7)); // -3.66 toward zero
    EXPECT_EQ(7, SplitterGeometry::groupEnd(16384, 0, 7));
}

TEST(SplitterGeometry, AWidenedWindowKeepsTheFraction) {
    // A bar recorded at 120 of 300 is 13107/32768 (13107.2 truncated), so
    // it lands at 239 of 600 (239.99) and 39 of 100, both rounded down.
    int ratio = 0;
    ASSERT_TRUE(SplitterGeometry::ratioOf(120, 300, &ratio));
    EXPECT_EQ(13107, ratio);
    EXPECT_EQ(239 + 7, SplitterGeometry::groupEnd(ratio, 600, 7));
    EXPECT_EQ(39 + 7, SplitterGeometry::groupEnd(ratio, 100, 7));
}

TEST(SplitterGeometry, TheBandStaysWithinItsLimits) {
    const int minPos = 20;
    const int maxPos = SplitterGeometry::bandMaximum(200, 7);
    EXPECT_EQ(192, maxPos); // the next bar's edge less the width and one
    struct Case { int pos; int expected; };
    const Case cases[] = {{-50, 20}, {20, 20}, {100, 100}, {192, 192}, {500, 192}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SplitterGeometry::clampBand(c.pos, minPos, maxPos)) << c.pos;
    EXPECT_EQ(30, SplitterGeometry::clampBand(0, 30, 10)); // crossed limits: the minimum
}

} // namespace

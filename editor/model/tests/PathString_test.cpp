/*
 * Checks PathString's length, its buffer size in bytes and its comparison without regard to ASCII
 * case.
 */
#include "editor/model/files/PathString.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PathString, EmptyAndLong) {
    PathString empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.cStr()[0], 0);

    std::vector<unsigned short> longPath(300, 'a');
    longPath.push_back(0);
    PathString p(longPath.data());
    EXPECT_EQ(p.length(), 300u);
    // Capacity counts two bytes a unit and leaves out the terminator: 300 units give 600, and the
    // ten-unit buffer gives 20.
    EXPECT_EQ(p.getCapacity(), 600u) << "exactly its length";

    const unsigned short shortPath[] = {'C', ':', '\\', 0};
    PathString s(shortPath);
    EXPECT_EQ(s.getCapacity(), 20u) << "short paths keep the ten-unit buffer";
}

TEST(PathString, CompareIgnoringAsciiCase) {
    const unsigned short a[] = {'C', ':', '\\', 'D', 'o', 'c', 0x6587, 0};
    const unsigned short b[] = {'c', ':', '\\', 'd', 'O', 'C', 0x6587, 0};
    // Differs from b only in the last unit, 0x6588 against 0x6587, so the difference found must
    // come from there.
    const unsigned short c[] = {'c', ':', '\\', 'd', 'O', 'C', 0x6588, 0};
    EXPECT_EQ(PathString(a).compareNoCase(PathString(b)), 0);
    EXPECT_NE(PathString(a).compareNoCase(PathString(c)), 0);
}

/*
 * Checks an output flow that appends units to a string, for units of one and two bytes. Units,
 * whole strings and blocks go behind the text already there, while a width other than the string's
 * fails with code 5 before anything is written. Rewinding empties the string, and closing cuts the
 * flow off from it, after which a unit of the right width fails with code 3. The last test also
 * watches the string's capacity to bound the number of reallocations.
 */
#include "kbl/base/StringOFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

using namespace KBL;
using namespace KBLTest;

namespace {
template <class T> class StringOFlowWidths : public ::testing::Test {};
typedef ::testing::Types<char, unsigned short> Widths;
TYPED_TEST_SUITE(StringOFlowWidths, Widths);
} // namespace

TYPED_TEST(StringOFlowWidths, AppendsBehindTheTextAndRefusesOtherWidths) {
    typedef TypeParam T;
    TString<T> s = widen<T>("ab");
    StringOFlow<T> out(&s);
    EXPECT_EQ(out.unitMask(), sizeof(T));
    EXPECT_FALSE(out.hasUnit(sizeof(T) == 1 ? 2 : 1));
    EXPECT_FALSE(out.isAtStart());
    out.put(static_cast<T>('c'));
    EXPECT_TRUE(out.write(widen<T>("de")));
    EXPECT_EQ(narrow(s), "abcde");
    EXPECT_EQ(out.length(), 5u);

    // Every unit of the width passes unchanged.
    out.put(static_cast<T>(-1));
    EXPECT_EQ(s.data()[5], static_cast<T>(-1));

    // A four-byte unit matches neither of the tested widths, so this refusal holds in both runs.
    EXPECT_EQ(ioCode([&] { out.put(0x41u); }), 5);
    EXPECT_EQ(ioUnit([&] { out.put(0x41u); }), "kbl/base/StringOFlow");
    if (sizeof(T) == 1) {
        EXPECT_EQ(ioCode([&] { out.put(static_cast<unsigned short>(0x41)); }), 5);
    } else {
        EXPECT_EQ(ioCode([&] { out.put('a'); }), 5);
    }
    // Five letters and the unit with all bits set make 6; the refused puts have added nothing.
    EXPECT_EQ(s.length(), 6u);

    EXPECT_TRUE(out.rewind());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_TRUE(out.isAtStart());

    EXPECT_TRUE(out.close());
    EXPECT_FALSE(out.close());
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.rewind());
    // A closed flow reports length 0 by itself, whatever the string holds.
    EXPECT_EQ(out.length(), 0u);
    EXPECT_EQ(ioCode([&] { out.put(static_cast<T>('x')); }), 3);
    EXPECT_EQ(ioCode([&] { out.put(0x41u); }), 5) << "the width is refused first";
}

TEST(StringOFlow, NullStringGivesAClosedFlow) {
    StringOFlow<char> out(nullptr);
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.isAtStart());
    EXPECT_EQ(ioCode([&] { out.put('a'); }), 3);
    EXPECT_FALSE(out.close());
}

// A block of the string's width goes behind the text at once; other widths
// are refused before anything is written. Unit by unit, the string grows in
// few, doubling steps instead of one reallocation per unit.
TYPED_TEST(StringOFlowWidths, BlockWritesAndStepwiseGrowth) {
    typedef TypeParam T;
    TString<T> s;
    s.append(static_cast<T>('a'));
    StringOFlow<T> out(&s);
    const T block[] = {static_cast<T>('b'), static_cast<T>('c'), static_cast<T>(-1)};
    // Starting from 99 shows that the call sets the count itself, also to 0 when it refuses the
    // block.
    unsigned written = 99;
    out.write(3u, block, &written);
    EXPECT_EQ(written, 3u);
    ASSERT_EQ(s.length(), 4u);
    EXPECT_EQ(s.data()[1], static_cast<T>('b'));
    EXPECT_EQ(s.data()[3], static_cast<T>(-1));
    const unsigned int wide[] = {0x41u};
    written = 99;
    EXPECT_EQ(ioCode([&] { out.write(1u, wide, &written); }), 5);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(s.length(), 4u);

    TString<T> long_;
    StringOFlow<T> many(&long_);
    unsigned growths = 0, capacity = long_.getCapacity();
    for (unsigned i = 0; i < 100000; ++i) {
        many.put(static_cast<T>('0' + i % 10));
        if (long_.getCapacity() != capacity) {
            capacity = long_.getCapacity();
            ++growths;
        }
    }
    ASSERT_EQ(long_.length(), 100000u);
    // The last index is 99999, and 99999 % 10 is 9.
    EXPECT_EQ(long_.data()[99999], static_cast<T>('9'));
    // Doubling from 10 units passes 100000 after 14 steps, so 40 leaves slack for another start
    // size yet fails at once if each unit reallocates.
    EXPECT_LT(growths, 40u);
}

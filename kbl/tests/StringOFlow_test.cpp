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

    EXPECT_EQ(ioCode([&] { out.put(0x41u); }), 5);
    EXPECT_EQ(ioUnit([&] { out.put(0x41u); }), "kbl/base/StringOFlow");
    if (sizeof(T) == 1) {
        EXPECT_EQ(ioCode([&] { out.put(static_cast<unsigned short>(0x41)); }), 5);
    } else {
        EXPECT_EQ(ioCode([&] { out.put('a'); }), 5);
    }
    EXPECT_EQ(s.length(), 6u);

    EXPECT_TRUE(out.rewind());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_TRUE(out.isAtStart());

    EXPECT_TRUE(out.close());
    EXPECT_FALSE(out.close());
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.rewind());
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

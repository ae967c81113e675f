#include "kbl/base/MemFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace KBL;
using namespace KBLTest;

namespace {
template <class T> class MemFlowWidths : public ::testing::Test {};
typedef ::testing::Types<char, unsigned short, unsigned int> Widths;
TYPED_TEST_SUITE(MemFlowWidths, Widths);
} // namespace

TYPED_TEST(MemFlowWidths, UnitsRoundTripThroughMemory) {
    typedef TypeParam T;
    const T units[] = {T(0x41), T(-1), T(0), T(sizeof(T) == 1 ? 0x80 : sizeof(T) == 2 ? 0xFEFF : 0x10FFFF)};
    MemOFlow out(0);
    EXPECT_TRUE(out.isAtStart());
    unsigned written = 0;
    out.write(4, units, &written);
    EXPECT_EQ(written, 4u);
    EXPECT_FALSE(out.isAtStart());
    ASSERT_EQ(out.size(), 4 * sizeof(T));

    FixedMemIFlow in(out.data(), out.size());
    T back[6] = {};
    unsigned got = 0;
    in.read(6, back, &got); // the default block read stops quietly
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::memcmp(back, units, sizeof units), 0);
    EXPECT_EQ(ioCode([&] { in.template readUnitOf<T>(); }), 1);
    EXPECT_TRUE(in.rewind());
    EXPECT_EQ(in.template readUnitOf<T>(), units[0]);
}

TEST(MemOFlow, StoresUnitsLittleEndianAndGrowsExactly) {
    MemOFlow out(0);
    out.put(static_cast<unsigned short>(0x4142));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.data()[0], 0x42);
    EXPECT_EQ(out.data()[1], 0x41);
    out.put(0x01020304u);
    out.put('z');
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(std::memcmp(out.data(), "\x42\x41\x04\x03\x02\x01z", 7), 0);
}

TEST(MemOFlow, RewindEmptiesAndCloseFrees) {
    MemOFlow out(10);
    EXPECT_TRUE(out.write("abc"));
    EXPECT_TRUE(out.rewind());
    EXPECT_EQ(out.size(), 0u);
    EXPECT_TRUE(out.isAtStart());
    out.write("x");
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.data()[0], 'x') << "the next write starts at the beginning";

    EXPECT_TRUE(out.close());
    EXPECT_EQ(out.data(), nullptr);
    EXPECT_EQ(out.size(), 0u);
    EXPECT_FALSE(out.isAtStart());
    EXPECT_FALSE(out.rewind());
    EXPECT_EQ(ioCode([&] { out.put('a'); }), 3);
    EXPECT_EQ(ioUnit([&] { out.put(1u); }), "kbl/base/MemOFlow");
    EXPECT_FALSE(out.close());
}

TEST(FixedMemIFlow, ReadsWholeUnitsOrNothing) {
    const unsigned char bytes[] = {1, 2, 3};
    FixedMemIFlow in(bytes, 3);
    EXPECT_TRUE(in.isOpen());
    EXPECT_TRUE(in.isAtStart());
    EXPECT_EQ(in.readUShort(), 0x0201);
    EXPECT_FALSE(in.isAtStart());
    EXPECT_EQ(ioCode([&] { in.readUShort(); }), 1);
    EXPECT_EQ(ioUnit([&] { in.readUInt(); }), "kbl/base/FixedMemIFlow");
    EXPECT_EQ(in.readChar(), 3) << "the failed reads consumed nothing";
    EXPECT_EQ(ioCode([&] { in.readChar(); }), 1);

    const unsigned char four[] = {0x78, 0x56, 0x34, 0x12, 0xFF};
    FixedMemIFlow f(four, 5);
    EXPECT_EQ(f.readUInt(), 0x12345678u);
    EXPECT_EQ(static_cast<unsigned char>(f.readChar()), 0xFF);
}

TEST(FixedMemIFlow, EmptyAndNullBlocks) {
    const char one = 'q';
    FixedMemIFlow empty(&one, 0);
    EXPECT_TRUE(empty.isOpen());
    EXPECT_FALSE(empty.isAtStart()) << "an empty block is at its end at once";
    EXPECT_EQ(ioCode([&] { empty.readChar(); }), 1);
    EXPECT_TRUE(empty.rewind());
    EXPECT_EQ(ioCode([&] { empty.readChar(); }), 1) << "rewind keeps an empty block at its end";

    FixedMemIFlow single(&one, 1);
    EXPECT_EQ(single.readChar(), 'q');
    EXPECT_TRUE(single.rewind());
    EXPECT_TRUE(single.isAtStart());
    EXPECT_EQ(single.readChar(), 'q') << "a one-byte block is not mistaken for an empty one";

    FixedMemIFlow none(nullptr, 5);
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(none.isAtStart());
    EXPECT_FALSE(none.rewind());
    EXPECT_EQ(ioCode([&] { none.readChar(); }), 3);
    EXPECT_EQ(ioCode([&] { none.readUInt(); }), 3);
    EXPECT_TRUE(none.close()) << "close answers true also when closed";

    EXPECT_TRUE(single.close());
    EXPECT_FALSE(single.isOpen());
    EXPECT_EQ(ioCode([&] { single.readChar(); }), 3);
    EXPECT_TRUE(single.close());
}

TEST(FixedMemIFlow, ReadsTheUsedBytesOfABuffer) {
    Buffer b(16);
    std::memcpy(b.block, "line\nrest", 9);
    b.used = 7;
    FixedMemIFlow in(b);
    String line;
    EXPECT_FALSE(in.readLine(line, false));
    EXPECT_TRUE(line.equals("line\n"));
    EXPECT_TRUE(in.readLine(line, false));
    EXPECT_TRUE(line.equals("re"));
}

// Block writes store the same bytes as one put per unit, and a long run of
// single puts grows the block in few, doubling steps.
TEST(MemOFlow, BlockWritesMatchSinglePutsAndGrowInSteps) {
    const unsigned short wide[] = {0x4142, 0x0A0D};
    const unsigned int wider[] = {0x01020304u};
    MemOFlow out(0);
    unsigned written = 99;
    out.write(3u, "abc", &written);
    EXPECT_EQ(written, 3u);
    out.write(2u, wide, &written);
    EXPECT_EQ(written, 2u);
    out.write(1u, wider, &written);
    EXPECT_EQ(written, 1u);
    out.write(0u, "x", &written);
    EXPECT_EQ(written, 0u);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(std::memcmp(out.data(), "abc\x42\x41\x0d\x0a\x04\x03\x02\x01", 11), 0);

    MemOFlow many(0);
    unsigned growths = 0;
    const unsigned char* block = nullptr;
    for (unsigned i = 0; i < 200000; ++i) {
        many.put(static_cast<char>(i));
        if (many.data() != block) {
            block = many.data();
            ++growths;
        }
    }
    ASSERT_EQ(many.size(), 200000u);
    EXPECT_EQ(many.data()[199999], static_cast<unsigned char>(199999 & 0xFF));
    EXPECT_LT(growths, 40u) << "the block must not grow by one unit at a time";

    many.close();
    written = 7;
    EXPECT_THROW(many.write(1u, "a", &written), IOException);
    EXPECT_EQ(written, 0u);
}

TEST(FixedMemIFlow, BlockReadsCopyWholeUnitsAndStopAtTheEnd) {
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    FixedMemIFlow in(bytes, 5);
    EXPECT_EQ(in.remaining(), 5u);
    unsigned short units[4] = {};
    unsigned got = 99;
    in.read(4u, units, &got);
    ASSERT_EQ(got, 2u) << "the fifth byte is no whole unit";
    EXPECT_EQ(units[0], 0x0201);
    EXPECT_EQ(units[1], 0x0403);
    EXPECT_EQ(in.remaining(), 1u);
    char c[2] = {};
    in.read(2u, c, &got);
    ASSERT_EQ(got, 1u);
    EXPECT_EQ(c[0], 5);
    in.read(2u, c, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(in.remaining(), 0u);
    FixedMemIFlow closed(nullptr, 3);
    EXPECT_THROW(closed.read(1u, c, &got), IOException);
}

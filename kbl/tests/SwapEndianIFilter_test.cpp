/*
 * Checks two filters that sit on a byte source and reverse the bytes of one unit width, two or
 * four bytes, while reads of other widths pass through unswapped. The sources are byte arrays in
 * big-endian order, so the expected values assume a little-endian host. A read without a source
 * fails with code 6, and the reported unit name shows which class refused it.
 */
#include "kbl/base/SwapEndianIFilter.h"

#include "kbl/base/MemFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

using namespace KBL;
using namespace KBLTest;

TEST(SwapEndianIFilter, SixteenBitUnitsComeBackReversed) {
    // "あA" in big-endian UTF-16.
    const unsigned char bytes[] = {0x30, 0x42, 0x00, 0x41, 0x12};
    FixedMemIFlow mem(bytes, sizeof bytes);
    UInt16SwapEndianIFilter f(&mem);
    EXPECT_EQ(f.unitMask(), 2u);
    EXPECT_EQ(f.sourceUnitMask(), 2u);
    EXPECT_TRUE(f.isReady());
    EXPECT_TRUE(f.isAtStart());
    EXPECT_EQ(f.readUShort(), 0x3042);
    EXPECT_FALSE(f.isAtStart());
    EXPECT_EQ(f.readUShort(), 0x0041);
    EXPECT_EQ(ioCode([&] { f.readUShort(); }), 1) << "a lone byte is no unit";
    // The failed two-byte read has not consumed the lone byte, so it can still be read as a char.
    EXPECT_EQ(f.readChar(), 0x12) << "the other widths pass through";
}

TEST(SwapEndianIFilter, ThirtyTwoBitUnitsComeBackReversed) {
    const unsigned char bytes[] = {0x00, 0x01, 0xF6, 0x00, 0x12, 0x34, 0x56, 0x78};
    FixedMemIFlow mem(bytes, sizeof bytes);
    UInt32SwapEndianIFilter f(&mem);
    EXPECT_EQ(f.unitMask(), 4u);
    EXPECT_EQ(f.readUInt(), 0x0001F600u);
    EXPECT_EQ(f.readUInt(), 0x12345678u);
    EXPECT_EQ(ioCode([&] { f.readUInt(); }), 1);
    EXPECT_TRUE(f.rewind());
    EXPECT_TRUE(f.isAtStart());
    // The first two bytes are 00 01, which a little-endian host reads as 0x0100; a swap would give
    // 0x0001.
    EXPECT_EQ(f.readUShort(), 0x0100) << "16-bit reads are not swapped here";
}

TEST(SwapEndianIFilter, NoSourceIsCode6FromTheSwappingUnit) {
    UInt16SwapEndianIFilter f16;
    UInt32SwapEndianIFilter f32(nullptr);
    EXPECT_EQ(ioCode([&] { f16.readUShort(); }), 6);
    EXPECT_EQ(ioUnit([&] { f16.readUShort(); }), "kbl/base/UInt16SwapEndianIFilter");
    EXPECT_EQ(ioUnit([&] { f32.readUInt(); }), "kbl/base/UInt32SwapEndianIFilter");
    // A width the filter does not swap is refused under the base filter's name.
    EXPECT_EQ(ioUnit([&] { f32.readChar(); }), "kbl/base/IFilter");
    const unsigned char bytes[] = {1, 2};
    FixedMemIFlow mem(bytes, 2);
    // A source set later makes the filter usable, even after failed reads.
    f16.setSource(&mem);
    EXPECT_EQ(f16.readUShort(), 0x0102);
}

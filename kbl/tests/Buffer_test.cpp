#include "kbl/base/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>

using KBL::Buffer;

TEST(Buffer, GrowsToExactlyWhatIsUsed) {
    Buffer zero(0);
    EXPECT_EQ(zero.blockSize, 1u);
    EXPECT_EQ(zero.used, 0u);

    Buffer b(8);
    b.reserve(4);
    EXPECT_EQ(b.blockSize, 8u) << "a smaller reserve keeps the block";
    std::memcpy(b.block, "abcdefgh", 8);
    EXPECT_EQ(b.grow(8), 8u);
    EXPECT_EQ(b.blockSize, 8u);
    EXPECT_EQ(b.grow(3), 11u);
    EXPECT_EQ(b.blockSize, 11u) << "exactly the new used";
    EXPECT_EQ(std::memcmp(b.block, "abcdefgh", 8), 0) << "contents stay";
    b.reserve(20);
    EXPECT_EQ(b.blockSize, 20u);
    EXPECT_EQ(b.used, 11u);
    EXPECT_EQ(std::memcmp(b.block, "abcdefgh", 8), 0);
}

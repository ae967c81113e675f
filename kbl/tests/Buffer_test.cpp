/*
 * Checks how Buffer sizes its block and counts used bytes, and what release leaves behind. The
 * bytes are written straight into block and compared after each change of size.
 */
#include "kbl/base/Buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    // used goes from 8 to 8 + 3 = 11 while the block holds 8, so the block has to be enlarged
    // here.
    EXPECT_EQ(b.grow(3), 11u);
    EXPECT_EQ(b.blockSize, 11u) << "exactly the new used";
    EXPECT_EQ(std::memcmp(b.block, "abcdefgh", 8), 0) << "contents stay";
    b.reserve(20);
    EXPECT_EQ(b.blockSize, 20u);
    EXPECT_EQ(b.used, 11u);
    EXPECT_EQ(std::memcmp(b.block, "abcdefgh", 8), 0);
}

TEST(Buffer, ReleaseHandsOverTheBlockAndStartsAgain) {
    Buffer b(4);
    std::memcpy(b.block, "wxyz", 4);
    b.used = 4;
    unsigned char* old = b.block;
    unsigned char* taken = b.release();
    EXPECT_EQ(taken, old) << "the very block, not a copy";
    EXPECT_EQ(std::memcmp(taken, "wxyz", 4), 0);
    EXPECT_NE(b.block, taken);
    EXPECT_EQ(b.blockSize, 1u);
    EXPECT_EQ(b.used, 0u);
    // The buffer is usable again and the taken block is the caller's.
    EXPECT_EQ(b.grow(5), 5u);
    std::memcpy(b.block, "12345", 5);
    // release gave up ownership, so the test frees the block itself, with free and not delete[].
    std::free(taken);
}

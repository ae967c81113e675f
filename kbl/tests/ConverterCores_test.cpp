/*
 * Runs the shared conversion cases through the block runner, then checks some small helpers on
 * their own: Base64 groups, surrogate pairs and the block that holds units. Conversion results are
 * compared as hex text, so a mismatch prints readable units.
 */
#include <gtest/gtest.h>

#include "kbl/base/UnicodeCores.h"
#include "kbl/tests/ConverterCases.h"

using namespace KBLTest;

TEST(ConverterCores, CasesThroughBlockRunner)
{
    for (const CoreCase& c : converterCases()) {
        Units got = convertBlock(c.from, c.to, c.in);
        EXPECT_EQ(hexOf(c.out), hexOf(got)) << c.from << " -> " << c.to << ": " << c.note;
    }
}

TEST(ConverterCores, Base64Groups)
{
    const unsigned char bytes[3] = {0x30, 0x42, 0x30};
    char chars[4];
    EXPECT_EQ(4u, KBL::encodeBase64Group(bytes, 3, chars));
    EXPECT_EQ(std::string("MEIw"), std::string(chars, 4));
    // Two bytes need three characters, and no '=' padding is added.
    EXPECT_EQ(3u, KBL::encodeBase64Group(bytes, 2, chars));
    EXPECT_EQ(std::string("MEI"), std::string(chars, 3));
    EXPECT_EQ(0u, KBL::encodeBase64Group(bytes, 0, chars));
    EXPECT_EQ(0u, KBL::encodeBase64Group(bytes, 4, chars));
    unsigned char out[3];
    const unsigned char text[4] = {'M', 'E', 'I', 'w'};
    EXPECT_EQ(3u, KBL::decodeBase64Group(text, 4, out));
    EXPECT_EQ(0x30, out[0]);
    EXPECT_EQ(0x42, out[1]);
    EXPECT_EQ(0x30, out[2]);
    // Two characters carry 12 bits, enough for one byte; a single one carries too few.
    EXPECT_EQ(1u, KBL::decodeBase64Group(text, 2, out));
    EXPECT_EQ(0u, KBL::decodeBase64Group(text, 1, out));
    // 0x10000 + (0x3D << 10) + 0x200 is 0x1F600; the halves in the wrong order give 0.
    EXPECT_EQ(0x1F600u, KBL::combineSurrogates(0xD83D, 0xDE00));
    EXPECT_EQ(0u, KBL::combineSurrogates(0xDE00, 0xD83D));
    EXPECT_TRUE(KBL::isUtf7Base64Char('+'));
    EXPECT_FALSE(KBL::isUtf7Base64Char('-'));
    EXPECT_FALSE(KBL::isUtf7Base64Char(0xFF));
}

TEST(UnitBlock, BorrowedUnitsAreCopiedBeforeTheyGrow)
{
    const unsigned short text[3] = {1, 2, 3};
    KBL::UnitBlock b;
    b.borrow(text, 3, 2);
    EXPECT_EQ(text, b.units<unsigned short>()) << "read in place";
    // Growing moves the block to storage of its own, so the later write does not reach the const
    // array.
    b.reserve(10);
    EXPECT_NE(text, b.units<unsigned short>());
    ASSERT_EQ(3u, b.size());
    EXPECT_EQ(3, b.units<unsigned short>()[2]);
    b.units<unsigned short>()[0] = 9;
    EXPECT_EQ(1, text[0]) << "the caller's units are never written";
    KBL::UnitBlock c;
    c.borrow(text, 3, 2);
    c.reset(1, 4);
    EXPECT_EQ(0u, c.size());
    EXPECT_NE(static_cast<const void*>(text), c.data());
}

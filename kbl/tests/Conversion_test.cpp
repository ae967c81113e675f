/*
 * Exercises the calls that make converters and detectors by encoding id, and the helpers that
 * convert a whole string in one call. Each string helper is named for the widths it reads and
 * writes, and it reports false when the ids have no route or when the route's ends do not fit
 * those widths. The output replaces the string's old content, and after a failure it holds
 * whatever was written up to that point, which can be nothing. The fixture supplies the
 * dictionaries that the lookups need.
 */
#include <gtest/gtest.h>

#include <string>

#include "kbl/base/Modules.h"
#include "kbl/base/StringIFlow.h"
#include "kbl/tests/EncodingTestSupport.h"

using namespace KBL;

typedef EncodingDictionaries Conversion;

TEST(ConversionHook, SitsInSlotTwo) { EXPECT_EQ(moduleHooks[2], &encodingModuleHook); }

TEST_F(Conversion, CreateConverter)
{
    CompositIFilter* same = createConverter(23, 23);
    ASSERT_NE(nullptr, same);
    EXPECT_EQ(7u, same->unitMask());
    TString<unsigned short> text;
    text.append(static_cast<unsigned short>(0x1234));
    StringIFlow<unsigned short> source(&text);
    same->setSource(&source);
    EXPECT_EQ(0x1234, same->readUShort()) << "passes units of any width";
    deleteConverter(same);
    // Equal ids give a pass-through even for 0, which has no routes.
    CompositIFilter* unknown = createConverter(0, 0);
    EXPECT_NE(nullptr, unknown);
    deleteConverter(unknown);
    EXPECT_EQ(nullptr, createConverter(23, 40));
    EXPECT_EQ(nullptr, createConverter(0, 5));
    // This route has several steps; the masks are those of its two ends, 8-bit units in and 32-bit
    // units out.
    CompositIFilter* chain = createConverter(22, 19);
    ASSERT_NE(nullptr, chain);
    EXPECT_EQ(1u, chain->sourceUnitMask());
    EXPECT_EQ(4u, chain->unitMask());
    deleteConverter(chain);
    deleteConverter(static_cast<IFilter*>(nullptr));
}

TEST_F(Conversion, TextConversions)
{
    TString<char> abcString("abc");
    // Starts out filled, so that appending instead of replacing would show.
    TString<char> dst("left over");
    EXPECT_TRUE(convertText8To8(23, 37, &abcString, &dst));
    EXPECT_EQ(std::string("abc"), std::string(dst.data(), dst.length()));

    // A route that delivers 16-bit units into an 8-bit string.
    EXPECT_FALSE(convertText8To8(1, 2, &abcString, &dst));
    EXPECT_EQ(0u, dst.length());

    TString<char> empty("");
    EXPECT_TRUE(convertText8To8(23, 22, &empty, &dst));
    EXPECT_EQ(0u, dst.length());
    // A null text is a failure, unlike an empty one, which converts to nothing successfully.
    EXPECT_FALSE(convertText8To8(23, 22, nullptr, &dst));
    EXPECT_EQ(0u, dst.length());
    EXPECT_FALSE(convertText8To8(23, 40, &abcString, &dst));

    // Shift_JIS hiragana a and the yen sign to UTF-16 and back.
    TString<char> sjis("\x82\xA0\x5C");
    TString<unsigned short> wide;
    EXPECT_TRUE(convertText8To16(23, 10, &sjis, &wide));
    // Three bytes make two characters: 82 A0 is one and 5C the other.
    ASSERT_EQ(2u, wide.length());
    EXPECT_EQ(0x3042, wide.data()[0]);
    EXPECT_EQ(0x00A5, wide.data()[1]);
    EXPECT_TRUE(convertText16To8(10, 23, &wide, &dst));
    EXPECT_EQ(std::string("\x82\xA0\x5C"), std::string(dst.data(), dst.length()));
    EXPECT_TRUE(convertText16To8(10, 37, &wide, &dst));
    EXPECT_EQ(std::string("\x82\xA0\x5C"), std::string(dst.data(), dst.length())) << "the yen sign keeps 0x5C";

    TString<unsigned int> ucs4;
    ucs4.append(0x1F600u);
    EXPECT_TRUE(convertText32To8(12, 8, &ucs4, &dst));
    // 0x1F600 splits into the bit groups 000, 011111, 011000 and 000000, which fill F0 9F 98 80.
    EXPECT_EQ(std::string("\xF0\x9F\x98\x80"), std::string(dst.data(), dst.length()));

    // Equal ids copy the text; 8 to 16 bits through a pass-through fails.
    EXPECT_TRUE(convertText8To8(23, 23, &sjis, &dst));
    EXPECT_EQ(std::string("\x82\xA0\x5C"), std::string(dst.data(), dst.length()));
    EXPECT_FALSE(convertText8To16(23, 23, &sjis, &wide));
    // The first converter reads 16-bit units from an 8-bit text.
    EXPECT_FALSE(convertText8To8(2, 23, &sjis, &dst));
    EXPECT_EQ(0u, dst.length());
    // UTF-8 with a mark written before the first read fails at that read.
    EXPECT_FALSE(convertText8To8(10, 7, &sjis, &dst));
    EXPECT_EQ(std::string("\xEF\xBB\xBF"), std::string(dst.data(), dst.length()));
}

TEST_F(Conversion, Detectors)
{
    Detector* xml = createDetector(41);
    ASSERT_NE(nullptr, xml);
    EXPECT_EQ(0, detectEncoding(xml, "", 0));
    deleteConverter(xml);
    Detector* ja = createDetector(40);
    ASSERT_NE(nullptr, ja);
    EXPECT_EQ(23, detectEncoding(ja, "\x82\xA0", 2));
    EXPECT_EQ(0, detectEncoding(ja, nullptr, 0));
    deleteConverter(ja);
    Detector* html = createDetector(42);
    EXPECT_NE(nullptr, html);
    deleteConverter(html);
    // 39 is a convertible id but names no detector.
    EXPECT_EQ(nullptr, createDetector(39));
    EXPECT_EQ(nullptr, createDetector(0));
}

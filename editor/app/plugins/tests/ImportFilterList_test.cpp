/*
 * Checks the filter list functions against small lists with known lengths, including damaged ones
 * as a plug-in might return them. The expected lists spell out their terminators, so a missing or
 * doubled one fails the comparison.
 */
#include "editor/app/plugins/ImportFilterList.h"

#include <gtest/gtest.h>

namespace {

// The length is given because the text contains terminators, and construction from the bare
// literal would stop at the first. The three pairs take 31, 12 and 17 units, and the final
// terminator makes 61.
const std::u16string kWordList(u"Word (*.doc *.rtf)\0*.doc;*.rtf\0Plain\0*.lvt\0Many\0*.a;*.b;*.c\0\0", 61);

TEST(ImportFilterList, LengthsAndCounts) {
    struct Case {
        std::u16string list;
        std::size_t length, strings, pairs;
    };
    // The strings column includes the extra one: three pairs are six strings, counted as 7.
    const Case cases[] = {
        {std::u16string(1, u'\0'), 1, 1, 0},
        {std::u16string(u"A\0*.a\0\0", 7), 7, 3, 1},
        {kWordList, 61, 7, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.length, filterListLength(c.list));
        EXPECT_EQ(c.strings, filterListStringCount(c.list));
        EXPECT_EQ(c.pairs, filterListPairCount(c.list));
    }
}

TEST(ImportFilterList, ConcatKeepsOrderAndOneFinalTerminator) {
    std::u16string a(u"A\0*.a\0\0", 7), b(u"B\0*.b\0\0", 7), empty(1, u'\0');
    // Two lists of 7 units join to 13, as one final terminator is dropped.
    EXPECT_EQ(std::u16string(u"A\0*.a\0B\0*.b\0\0", 13), concatFilterLists(a, b));
    EXPECT_EQ(a, concatFilterLists(empty, a));
    EXPECT_EQ(empty, concatFilterLists(empty, empty));
}

TEST(ImportFilterList, CopyFromOutsideStaysInsideItsBounds) {
    struct Case {
        std::u16string memory; // what the plug-in's pointer shows, padded with 'x'
        std::size_t limit;
        std::u16string copied;
        const char* note;
    };
    // In the second case the run of 'x' reaches the limit at 12 without a terminator and is
    // dropped, and then "B" goes too because it has no pattern.
    const Case cases[] = {
        {std::u16string(u"A\0*.a\0\0xx", 9), 100, std::u16string(u"A\0*.a\0\0", 7), "well-formed"},
        {std::u16string(u"A\0*.a\0B\0xxxx", 12), 12, std::u16string(u"A\0*.a\0\0", 7),
         "no final terminator within the limit: whole pairs kept"},
        {std::u16string(u"A\0*.a\0B\0\0", 10), 100, std::u16string(u"A\0*.a\0\0", 7), "description without pattern"},
        {std::u16string(u"A\0*.aaaaaa", 10), 10, std::u16string(1, u'\0'), "pattern cut by the limit"},
        {std::u16string(u"\0", 1), 100, std::u16string(1, u'\0'), "empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.copied, copyFilterList(c.memory.data(), c.limit)) << c.note;
    EXPECT_EQ(std::u16string(1, u'\0'), copyFilterList(nullptr, 100));
}

TEST(ImportFilterList, ExtensionsMatchTheFirstTwoPatternsInAnyCase) {
    struct Case {
        const char16_t* extension;
        int index;
    };
    // "docx" and "do" show that neither a longer nor a shorter extension matches "doc".
    const Case cases[] = {
        {u"doc", 0}, {u"RTF", 0}, {u"Doc", 0}, {u"docx", -1}, {u"do", -1}, {u"lvt", 1},
        {u"a", 2},   {u"b", 2},   {u"c", -1},  // patterns after the second are not looked at
        {u"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.index, findFilterByExtension(kWordList, c.extension)) << (c.index);
}

TEST(ImportFilterList, PatternOfAPair) {
    EXPECT_EQ(u"*.doc;*.rtf", filterPatternAt(kWordList, 0));
    EXPECT_EQ(u"*.a;*.b;*.c", filterPatternAt(kWordList, 2));
    // The list has pairs 0 to 2, so index 3 gives an empty string.
    EXPECT_EQ(u"", filterPatternAt(kWordList, 3));
}

} // namespace

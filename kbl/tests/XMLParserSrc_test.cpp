#include "kbl/base/XMLParserSrc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace KBL;

namespace {

// Reads the whole stack one character at a time, as the parser's skip does.
std::string drain(XMLParserSrc& src)
{
    std::string out;
    while (XMLParserSrcUnit* top = src.last()) {
        if (top->isExhausted())
            break;
        out += *top->cur;
        src.skip(1);
    }
    return out;
}

} // namespace

TEST(XMLParserSrc, OwnedUnitCopiesTheBytes)
{
    char bytes[] = "abc";
    XMLParserSrcUnit unit("doc", bytes, 3);
    bytes[0] = 'x';
    EXPECT_TRUE(unit.ownsText);
    EXPECT_EQ(3u, unit.remaining());
    EXPECT_EQ('a', *unit.cur);
    EXPECT_EQ(unit.text->data() + 3, unit.end);
}

TEST(XMLParserSrc, BorrowedUnitReadsInPlaceAndLeavesTheText)
{
    TString<char> text("replacement");
    {
        XMLParserSrcUnit unit(&text, "ENTITY");
        EXPECT_FALSE(unit.ownsText);
        EXPECT_EQ(text.data(), unit.cur);
    }
    EXPECT_EQ(0, text.compare("replacement"));
}

TEST(XMLParserSrc, EntityTextReadsOnIntoTheTextBehindIt)
{
    TString<char> entity("XY");
    XMLParserSrc src;
    src.append(new XMLParserSrcUnit("doc", "ab&e;cd", 7));
    src.skip(5);
    src.append(new XMLParserSrcUnit(&entity, "ENTITY"));
    EXPECT_EQ(2u, src.depth());
    EXPECT_EQ(4u, src.remaining());
    EXPECT_EQ("XYcd", drain(src));
    EXPECT_TRUE(src.isEmpty());
}

TEST(XMLParserSrc, SkipAcrossUnitsPopsExhaustedOnes)
{
    TString<char> entity("123");
    XMLParserSrc src;
    src.append(new XMLParserSrcUnit("doc", "abcdef", 6));
    src.append(new XMLParserSrcUnit(&entity, "ENTITY"));
    EXPECT_TRUE(src.skip(4)); // "123" and "a"
    EXPECT_EQ(1u, src.depth());
    EXPECT_EQ('b', *src.last()->cur);
    EXPECT_FALSE(src.skip(9)); // runs out
    EXPECT_TRUE(src.isEmpty());
    EXPECT_EQ(0, entity.compare("123")); // the borrowed text survives its unit
}

TEST(XMLParserSrc, PositionAdvanceAndCommit)
{
    TString<char> entity("E");
    XMLParserSrc src;
    src.append(new XMLParserSrcUnit("doc", "xyz", 3));
    src.append(new XMLParserSrcUnit(&entity, "ENTITY"));
    SrcPosition pos = src.position();
    EXPECT_EQ(src.last(), pos.unit);
    ++pos.pointer;                     // past "E": the position is at the unit's end
    src.advance(&pos);
    EXPECT_EQ(src.first(), pos.unit);  // now in the document unit, at its reading point
    EXPECT_EQ('x', *pos.pointer);
    EXPECT_EQ(2u, src.depth());        // nothing consumed yet
    ++pos.pointer;
    EXPECT_TRUE(src.commit(&pos));     // the entity unit is popped, "x" consumed
    EXPECT_EQ(1u, src.depth());
    EXPECT_EQ("yz", drain(src));

    // Committing a position at the end of the last unit empties the stack.
    src.append(new XMLParserSrcUnit("doc", "q", 1));
    pos = src.position();
    ++pos.pointer;
    src.advance(&pos);
    EXPECT_EQ(nullptr, pos.unit);
    EXPECT_FALSE(src.commit(&pos));
    EXPECT_TRUE(src.isEmpty());
}

TEST(XMLParserSrc, AdoptedBlockIsReadInPlaceAndFreedWithTheUnit)
{
    // The sanitizers' leak check shows a block that is not freed.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(5));
    std::memcpy(block, "<a/>!", 5);
    XMLParserSrc src;
    XMLParserSrcUnit* unit = XMLParserSrcUnit::adopting("doc", block, 4);
    EXPECT_EQ(reinterpret_cast<const char*>(block), unit->cur) << "no copy";
    EXPECT_EQ(nullptr, unit->text);
    EXPECT_FALSE(unit->ownsText);
    EXPECT_EQ(4u, unit->remaining()) << "the length given, not the block's";
    src.append(unit);
    EXPECT_EQ("<a/>", drain(src));
    EXPECT_EQ(0u, src.depth()) << "read to its end, the unit went";
}

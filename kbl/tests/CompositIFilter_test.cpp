/*
 * Checks a filter chain that is itself a filter: units are pulled from the last filter added back
 * to the source, and each added filter takes the previous one as its source. The logging filter
 * defined here records requests, rewinds and deletions in one string, so the tests can compare the
 * order of calls as text. That log has to be declared before the composite, because deleting the
 * chain still writes to it. The composite owns its filters but not its source.
 */
#include "kbl/base/CompositIFilter.h"

#include "kbl/base/StringIFlow.h"
#include "kbl/base/SwapEndianIFilter.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

#include <string>

using namespace KBL;
using namespace KBLTest;

namespace {

// Appends its tag to a shared log whenever it is asked for a unit, rewound
// or deleted, and adds its shift to every unit it passes.
class TagFilter : public IFilter {
public:
    TagFilter(char tag, std::string* log, int shift = 0, unsigned mask = UNIT_8)
        : IFilter(mask, mask, nullptr), tag_(tag), log_(log), shift_(shift) {}
    ~TagFilter() override { *log_ += std::string("~") + tag_; }
    // The tag is logged before the unit is pulled, so the log shows the order of requests, while
    // the shift is added on the way back.
    char readChar() override {
        *log_ += tag_;
        return static_cast<char>(IFilter::readChar() + shift_);
    }
    bool rewind() override {
        *log_ += std::string("r") + tag_; // no forward: the composite rewinds each
        // Tag X plays the filter that cannot rewind.
        return tag_ != 'X';
    }
    IFlow* sourceFlow() const { return source; }

private:
    char tag_;
    std::string* log_;
    int shift_;
};

} // namespace

TEST(CompositIFilter, AnEmptyChainPassesTheSourceThrough) {
    String s("ab");
    StringIFlow<char> src(&s);
    CompositIFilter c;
    EXPECT_FALSE(c.isOpen());
    // 7 is 1 + 2 + 4: with no filter to narrow it, each of the three unit widths is allowed.
    EXPECT_EQ(c.unitMask(), 7u);
    EXPECT_EQ(c.sourceUnitMask(), 7u);
    EXPECT_EQ(ioCode([&] { c.readChar(); }), 6);
    EXPECT_EQ(ioUnit([&] { c.readChar(); }), "kbl/base/CompositIFilter");
    c.setSource(&src);
    EXPECT_TRUE(c.isOpen());
    EXPECT_TRUE(c.isReady());
    EXPECT_EQ(c.readChar(), 'a');
    EXPECT_EQ(c.readChar(), 'b');
    EXPECT_EQ(ioCode([&] { c.readChar(); }), 1);
    EXPECT_TRUE(c.rewind());
    EXPECT_EQ(c.readChar(), 'a');
}

TEST(CompositIFilter, FiltersApplyInTheOrderAdded) {
    std::string log;
    String s("abc");
    StringIFlow<char> src(&s);
    {
        // The inner scope ends the composite while the log and the source still exist to be
        // checked.
        CompositIFilter c;
        c.setSource(&src);
        TagFilter* a = new TagFilter('A', &log, 1);
        TagFilter* b = new TagFilter('B', &log, 10);
        c.add(a);
        c.add(b);
        EXPECT_EQ(a->sourceFlow(), &src) << "the first added reads the source";
        EXPECT_EQ(b->sourceFlow(), a);
        EXPECT_EQ(c.readChar(), 'a' + 11);
        EXPECT_EQ(log, "BA") << "the reader asks B, B asks A";
        // 'b' and 'c' plus 1 and 10 give 'm' and 'n'.
        String line;
        EXPECT_TRUE(c.readLine(line, false));
        EXPECT_TRUE(line.equals("mn"));
        log.clear();
    }
    EXPECT_EQ(log, "~B~A") << "the composite deletes its chain";
    EXPECT_TRUE(src.isOpen()) << "but not its source";
}

TEST(CompositIFilter, SetSourceReachesTheFarEnd) {
    std::string log;
    String one("1"), two("2");
    StringIFlow<char> first(&one), second(&two);
    CompositIFilter c;
    TagFilter* a = new TagFilter('A', &log);
    TagFilter* b = new TagFilter('B', &log);
    c.add(a); // takes the null source
    c.add(b);
    EXPECT_EQ(a->sourceFlow(), nullptr);
    EXPECT_EQ(ioCode([&] { c.readChar(); }), 6) << "no own source: not open";
    c.setSource(&first);
    EXPECT_EQ(a->sourceFlow(), &first);
    EXPECT_EQ(b->sourceFlow(), a);
    EXPECT_EQ(c.readChar(), '1');
    // A new source replaces the old one at the far end, even after units have been read.
    c.setSource(&second);
    EXPECT_EQ(c.readChar(), '2');
    EXPECT_TRUE(c.isAtStart() == false);
}

TEST(CompositIFilter, MasksComeFromTheEndsOfTheChain) {
    std::string log;
    CompositIFilter c;
    c.add(new TagFilter('A', &log, 0, UNIT_8));
    // The widths of the two filters do not fit together, but add accepts that and no unit is read
    // here.
    c.add(new UInt16SwapEndianIFilter());
    EXPECT_EQ(c.unitMask(), 2u) << "the reading end's";
    EXPECT_EQ(c.sourceUnitMask(), 1u) << "the far end's";
    c.clear();
    EXPECT_EQ(log, "~A");
    EXPECT_EQ(c.unitMask(), 7u);
    EXPECT_EQ(c.sourceUnitMask(), 7u);
}

TEST(CompositIFilter, AChainOfSwapsReadsAsOne) {
    WString w;
    for (unsigned short u : {0x3042, 0x0041})
        w.append(u);
    StringIFlow<unsigned short> src(&w);
    CompositIFilter c;
    c.add(new UInt16SwapEndianIFilter());
    c.add(new UInt16SwapEndianIFilter());
    c.setSource(&src);
    EXPECT_TRUE(c.isReady());
    EXPECT_EQ(c.readUShort(), 0x3042) << "two swaps cancel";
    // A filter added between reads affects the units still to come: 0x0041 passes three swaps and
    // arrives as 0x4100.
    c.add(new UInt16SwapEndianIFilter());
    EXPECT_EQ(c.readUShort(), 0x4100);
    EXPECT_EQ(ioCode([&] { c.readUShort(); }), 1);
    EXPECT_EQ(ioCode([&] { c.readChar(); }), 5) << "the source refuses a width it lacks";
}

TEST(CompositIFilter, RewindWalksTheWholeChain) {
    std::string log;
    String s("xy");
    StringIFlow<char> src(&s);
    CompositIFilter c;
    c.setSource(&src);
    c.add(new TagFilter('A', &log));
    c.add(new TagFilter('X', &log)); // answers false
    c.add(new TagFilter('C', &log));
    c.readChar();
    // Drops the tags that readChar just logged, so that those of the rewind remain.
    log.clear();
    EXPECT_FALSE(c.rewind()) << "one refusal makes the result false";
    EXPECT_EQ(log, "rCrXrA") << "from the reading end to the far end, all of them";
    // Despite the refusal the source itself was rewound, so reading starts again at 'x'.
    EXPECT_TRUE(c.isAtStart());
    EXPECT_EQ(c.readChar(), 'x');
    c.close();
    EXPECT_FALSE(c.rewind());
    EXPECT_FALSE(c.isReady());
}

/*
 * Checks the filters that sit between a reader and a source flow: IFilter, which passes units on,
 * and PushbackIFilter, which adds a stack of units given back. Each test builds a source over a
 * string or memory block, puts one or more filters on it and reads through the top one. A filter
 * refers to its source without closing it, so several filters may share one source and its
 * position. Failures are compared by code: 1 for the end of input, 5 for a unit width that does
 * not fit, 6 for a missing source. ioUnit shows which class raised them.
 */
#include "kbl/base/IFilter.h"

#include "kbl/base/MemFlow.h"
#include "kbl/base/StringIFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

using namespace KBL;
using namespace KBLTest;

namespace {

// A converting filter as the code converters build them: it turns every
// unit to upper case and splits 'w' into "vv" through the pushback stack.
class UpperFilter : public PushbackIFilter<char> {
public:
    // UNIT_8 makes this a byte filter; reads of other widths are not offered.
    explicit UpperFilter(IFlow* src) : PushbackIFilter<char>(src, UNIT_8) {}
    char readChar() override {
        // Pending units go first and are handed out as they are. Without this check the second
        // half of a split 'w' would come after the next source unit.
        if (count > 0)
            return PushbackIFilter<char>::readChar();
        char c = readUnit();
        if (c == 'w') {
            // One unit is returned now and its twin waits for the next call, so "w" reads as 'V',
            // 'V'.
            unread('V');
            return 'V';
        }
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
};

// Records how often it is rewound, and answers as told.
class RewindCounter : public StringIFlow<char> {
public:
    RewindCounter(const String* s, bool answer) : StringIFlow<char>(s), answer_(answer) {}
    bool rewind() override {
        ++rewinds;
        StringIFlow<char>::rewind();
        return answer_;
    }
    int rewinds = 0;

private:
    bool answer_;
};

} // namespace

TEST(IFilter, PassesUnitsThroughAndTheEndOfInputOn) {
    String s("ab");
    StringIFlow<char> src(&s);
    // The arguments are masks of unit widths, with 1 for bytes and 2 for 16-bit units.
    IFilter f(7, 7, &src);
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.isAtStart());
    EXPECT_TRUE(f.isReady());
    EXPECT_EQ(f.readChar(), 'a');
    EXPECT_FALSE(f.isAtStart());
    EXPECT_EQ(f.readChar(), 'b');
    EXPECT_EQ(ioCode([&] { f.readChar(); }), 1);
    EXPECT_EQ(ioUnit([&] { f.readChar(); }), "kbl/base/StringIFlow") << "the source's record passes unchanged";
    // The masks contain the 16-bit width, but the source holds bytes, so the read is refused.
    EXPECT_EQ(ioCode([&] { f.readUShort(); }), 5);
    EXPECT_TRUE(f.rewind());
    EXPECT_TRUE(f.isAtStart());
    char buf[4];
    unsigned got = 0;
    f.read(4, buf, &got);
    // A block read that meets the end returns what it got, here 2 of 4, instead of raising an
    // exception.
    EXPECT_EQ(got, 2u);
}

TEST(IFilter, WithoutASourceEveryReadFailsWithCode6) {
    IFilter f(1, 1, nullptr);
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.isAtStart());
    EXPECT_FALSE(f.isReady());
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.rewind());
    EXPECT_EQ(f.usableSourceUnits(), 0u);
    char c;
    unsigned got;
    // Each operation runs twice below, once for the code and once for the unit name, so it must
    // fail the same way again.
    const std::function<void()> ops[] = {
        [&] { f.readChar(); }, [&] { f.readUShort(); }, [&] { f.readUInt(); },
        [&] { f.read(1, &c, &got); }, [&] { String l; f.readLine(l, false); },
    };
    for (const auto& op : ops) {
        EXPECT_EQ(ioCode(op), 6);
        EXPECT_EQ(ioUnit(op), "kbl/base/IFilter");
    }
    String s("x");
    StringIFlow<char> src(&s);
    f.setSource(&src);
    EXPECT_TRUE(f.isOpen());
    // Attaching a source sets the start flag, which was false while there was none.
    EXPECT_TRUE(f.isAtStart());
    EXPECT_EQ(f.readChar(), 'x');
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isOpen());
    EXPECT_TRUE(src.isOpen()) << "the source is not closed";
}

TEST(IFilter, AFailedReadLeavesTheStartFlag) {
    String empty;
    StringIFlow<char> src(&empty);
    // Both filters share the source but keep a start flag of their own. Only a read that succeeds
    // on the source clears it.
    IFilter f(1, 1, &src);
    PushbackIFilter<char> p(&src, UNIT_8);
    EXPECT_EQ(ioCode([&] { f.readChar(); }), 1);
    EXPECT_EQ(ioCode([&] { p.readUnit(); }), 1);
    EXPECT_TRUE(f.isAtStart());
    EXPECT_TRUE(p.isAtStart());
    p.unread('x');
    EXPECT_EQ(p.readChar(), 'x');
    EXPECT_TRUE(p.isAtStart()) << "a unit from the stack is no read from the source";
}

TEST(IFilter, ReadinessNeedsACommonWidth) {
    WString w = widen<unsigned short>("ab");
    StringIFlow<unsigned short> src(&w);
    IFilter bytes(1, 1, &src);
    EXPECT_EQ(bytes.usableSourceUnits(), 0u);
    EXPECT_FALSE(bytes.isReady());
    // The second mask says which source widths the filter can take: 3 contains bytes and 16-bit
    // units, the source offers 2, and 2 is what they share. With 1, as above, nothing is left and
    // the filter is not ready.
    IFilter both(1, 3, &src);
    EXPECT_EQ(both.usableSourceUnits(), 2u);
    EXPECT_TRUE(both.isReady());
    src.close();
    EXPECT_FALSE(both.isReady()) << "the source's own readiness counts";
}

TEST(PushbackIFilter, UnreadUnitsComeBackLastPushedFirst) {
    String s("abc");
    StringIFlow<char> src(&s);
    PushbackIFilter<char> f(&src, UNIT_8);
    EXPECT_EQ(f.unitMask(), 1u);
    EXPECT_EQ(f.readChar(), 'a');
    EXPECT_EQ(f.readUnit(), 'b');
    // Units go back in reverse order of reading: 'b' first, then 'a', so that they come out as
    // "ab" before the source goes on with 'c'.
    f.unread('b');
    f.unread('a');
    EXPECT_EQ(f.readChar(), 'a');
    EXPECT_EQ(f.readChar(), 'b');
    EXPECT_EQ(f.readChar(), 'c');
    EXPECT_EQ(ioCode([&] { f.readUnit(); }), 1);
}

TEST(PushbackIFilter, TheStackDoublesWhenFull) {
    struct Exposed : PushbackIFilter<char> {
        using PushbackIFilter<char>::PushbackIFilter;
        // capacity is not public, so this subclass opens it to the test.
        unsigned room() const { return capacity; }
    };
    String s("!");
    StringIFlow<char> src(&s);
    Exposed f(&src, UNIT_8);
    EXPECT_EQ(f.room(), 16u);
    // Pushes 17 units, 'a' to 'q'; the last one does not fit in 16 and doubles the stack.
    for (char c = 'a'; c < 'a' + 17; ++c)
        f.unread(c);
    EXPECT_EQ(f.room(), 32u);
    // The decrement happens after the comparison, so c runs from 'q' down to 'a', the reverse of
    // the pushes.
    for (char c = 'a' + 17; c-- > 'a';)
        ASSERT_EQ(f.readChar(), c);
    EXPECT_EQ(f.readChar(), '!');
}

TEST(PushbackIFilter, TheStackGrowsWithoutLimit) {
    UString u;
    StringIFlow<unsigned int> src(&u);
    PushbackIFilter<unsigned int> f(&src, UNIT_32);
    // Takes the stack through several doublings, up from 16, and no unit may be lost or reordered
    // on the way.
    for (unsigned i = 0; i < 1000; ++i)
        f.unread(i);
    for (unsigned i = 1000; i-- > 0;)
        ASSERT_EQ(f.readUInt(), i);
    EXPECT_EQ(ioCode([&] { f.readUInt(); }), 1);
}

TEST(PushbackIFilter, RewindDropsThePushedUnits) {
    String s("xyz");
    StringIFlow<char> src(&s);
    PushbackIFilter<char> f(&src, UNIT_8);
    f.readChar();
    f.unread('q');
    EXPECT_TRUE(f.rewind());
    EXPECT_TRUE(f.isAtStart());
    EXPECT_EQ(f.readChar(), 'x');

    PushbackIFilter<char> detached(nullptr, UNIT_8);
    detached.unread('q');
    EXPECT_FALSE(detached.rewind());
    detached.setSource(&src);
    // The source stands at 'y' because the other filter has read 'x'. Reading 'y' and not 'q'
    // shows that the stack is empty, and that setSource() does not move the source.
    EXPECT_EQ(detached.readChar(), 'y') << "rewind emptied the stack also when detached";
}

TEST(PushbackIFilter, OtherWidthsAndMissingSource) {
    String s("ab");
    StringIFlow<char> src(&s);
    PushbackIFilter<char> f(&src, UNIT_8);
    EXPECT_EQ(ioCode([&] { f.readUShort(); }), 5);
    EXPECT_EQ(ioUnit([&] { f.readUInt(); }), "kbl/base/PushbackIFilter");
    unsigned short w[2];
    unsigned got = 9;
    // The refused reads take nothing from the source: the block read below still gets both bytes.
    EXPECT_EQ(ioCode([&] { f.read(2, w, &got); }), 5);
    EXPECT_EQ(ioUnit([&] { f.read(2, w, &got); }), "kbl/base/TIFilter");

    f.unread('z');
    char buf[4] = {};
    f.read(4, buf, &got);
    EXPECT_EQ(got, 2u) << "the block read ignores the stack";
    EXPECT_EQ(std::string(buf, 2), "ab");
    EXPECT_EQ(f.readChar(), 'z');

    PushbackIFilter<char> none(nullptr, UNIT_8);
    // A pushed unit does not help without a source; the missing source is reported first.
    none.unread('q');
    EXPECT_EQ(ioCode([&] { none.readChar(); }), 6);
    EXPECT_EQ(ioUnit([&] { none.readChar(); }), "kbl/base/PushbackIFilter");
    EXPECT_EQ(ioCode([&] { none.readUnit(); }), 6);
    EXPECT_EQ(ioCode([&] { none.read(1, buf, &got); }), 6);
}

TEST(PushbackIFilter, AConvertingFilterStacksOnAnother) {
    String s("a w\nz");
    StringIFlow<char> src(&s);
    IFilter pass(1, 1, &src);
    UpperFilter upper(&pass);
    String line;
    // readLine() has to go through the overridden readChar() for the conversion to show. It
    // answers false when a line end stopped it and true when the input ran out, and here the '\n'
    // stays in the line.
    EXPECT_FALSE(upper.readLine(line, false));
    EXPECT_TRUE(line.equals("A VV\n"));
    EXPECT_TRUE(upper.readLine(line, false));
    EXPECT_TRUE(line.equals("Z"));
}

TEST(PushbackIFilter, TypedReadUnitsForwardTheBlock) {
    WString w = widen<unsigned short>("hello");
    StringIFlow<unsigned short> src(&w);
    PushbackIFilter<unsigned short> f(&src, UNIT_16);
    unsigned short buf[8];
    unsigned got = 0;
    // Asking for 8 units of a 5-unit source is no error; got tells how many are valid.
    f.readUnits(8, buf, &got);
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(buf[4], 'o');
}

TEST(PushbackIFilter, ReadsSixteenBitUnitsOfAByteBlockInNativeOrder) {
    // 42 30 reads as 0x3042 with the low byte first, so the expected values suit a little-endian
    // machine.
    const unsigned char bytes[] = {0x42, 0x30, 0x44, 0x30};
    FixedMemIFlow mem(bytes, 4);
    PushbackIFilter<unsigned short> f(&mem, UNIT_16);
    EXPECT_TRUE(f.isReady());
    EXPECT_EQ(f.readUShort(), 0x3042);
    EXPECT_EQ(f.readUShort(), 0x3044);
    EXPECT_EQ(ioCode([&] { f.readUShort(); }), 1);
}

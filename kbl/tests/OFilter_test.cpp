/*
 * Checks an output filter that passes units of one width on to a target flow it only borrows. A
 * put or write first meets the filter's width check, then needs an attached target, and last meets
 * the target's own rules; the code and unit name of the exception show which of these stopped it.
 * What gets through is checked in the string, memory or counting flow behind the filter.
 */
#include "kbl/base/OFilter.h"

#include "kbl/base/MemFlow.h"
#include "kbl/base/StringOFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace KBL;
using namespace KBLTest;

namespace {

class CountingOFlow : public NullOFlow {
public:
    void flush() override { ++flushes; }
    bool rewind() override {
        ++rewinds;
        return true;
    }
    int flushes = 0, rewinds = 0;
};

} // namespace

TEST(TOFilter, ForwardsItsWidthAndRefusesTheOthers) {
    WString s;
    StringOFlow<unsigned short> target(&s);
    TOFilter<unsigned short> f(UNIT_16, &target);
    EXPECT_EQ(f.unitMask(), 2u);
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.isAtStart());
    EXPECT_TRUE(f.isReady());
    f.put(static_cast<unsigned short>(0x3042));
    EXPECT_FALSE(f.isAtStart());
    const unsigned short text[] = {'a', 'b', 0};
    EXPECT_TRUE(f.write(text));
    f.putUnit(0xFFFF);
    unsigned written = 0;
    f.writeUnits(2, text, &written);
    EXPECT_EQ(written, 2u);
    // One unit from put, two from the write that stops at the zero, one from putUnit and two from
    // writeUnits make six, so 0xFFFF lands at index 3.
    ASSERT_EQ(s.length(), 6u);
    EXPECT_EQ(s.data()[0], 0x3042);
    EXPECT_EQ(s.data()[3], 0xFFFF);

    EXPECT_EQ(ioCode([&] { f.put('a'); }), 5);
    EXPECT_EQ(ioUnit([&] { f.put(1u); }), "kbl/base/TOFilter");
    EXPECT_EQ(ioCode([&] { f.write(1, "a", &written); }), 5);
    EXPECT_FALSE(ioCode([&] { f.write("abc"); }) == -1) << "text of another width is refused";
    EXPECT_EQ(s.length(), 6u);
}

TEST(TOFilter, DetachedFiltersFailWithCode7) {
    TOFilter<char> f(UNIT_8, nullptr);
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.isReady());
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.rewind());
    unsigned written;
    const std::function<void()> ops[] = {
        [&] { f.put('a'); }, [&] { f.putUnit('a'); }, [&] { f.write(1, "a", &written); },
        [&] { f.write("a"); }, [&] { f.flush(); },
    };
    // Each operation runs twice, once for the code and once for the unit name, which works because
    // a detached filter refuses every time.
    for (const auto& op : ops) {
        EXPECT_EQ(ioCode(op), 7);
        EXPECT_EQ(ioUnit(op), "kbl/base/OFilter");
    }
    EXPECT_EQ(ioCode([&] { f.put(static_cast<unsigned short>(1)); }), 5) << "the width is checked first";
}

TEST(TOFilter, TargetWidthDecidesReadiness) {
    WString s;
    StringOFlow<unsigned short> sixteen(&s);
    TOFilter<char> f(UNIT_8, &sixteen);
    EXPECT_TRUE(f.isOpen());
    EXPECT_FALSE(f.isReady()) << "target mask 2 and filter target mask 1 share nothing";
    // Writing anyway meets the target's own refusal.
    EXPECT_EQ(ioUnit([&] { f.put('a'); }), "kbl/base/StringOFlow");
}

TEST(TOFilter, FlushRewindCloseAndSetTarget) {
    CountingOFlow target;
    TOFilter<unsigned int> f(UNIT_32, &target);
    f.flush();
    EXPECT_EQ(target.flushes, 1);
    // Moves the filter off its start, so that the isAtStart check after rewind can fail.
    f.put(5u);
    EXPECT_TRUE(f.rewind());
    EXPECT_EQ(target.rewinds, 1);
    EXPECT_TRUE(f.isAtStart());
    EXPECT_TRUE(f.close());
    EXPECT_EQ(target.flushes, 1) << "close does not flush";
    EXPECT_TRUE(target.isOpen()) << "close does not close the target";
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(ioCode([&] { f.put(1u); }), 7);
    MemOFlow mem(1);
    f.setTarget(&mem);
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.isAtStart());
    // The unit reaches the memory flow as four bytes, lowest first: 04 03 02 01.
    f.put(0x01020304u);
    ASSERT_EQ(mem.size(), 4u);
    EXPECT_EQ(std::memcmp(mem.data(), "\x04\x03\x02\x01", 4), 0);
    f.setTarget(nullptr);
    EXPECT_FALSE(f.isOpen());
}

/*
 * Checks the loop that moves units from an input flow to an output flow until the input ends. It
 * chooses one width that both sides support, trying 8, 16 and then 32 bits, and flushes the output
 * once after a normal end. A failure surfaces as an error with a code and leaves the output
 * unflushed. The byte-only variant insists on 8-bit units at both ends.
 */
#include "kbl/base/Conveyer.h"

#include "kbl/base/MemFlow.h"
#include "kbl/base/StringIFlow.h"
#include "kbl/base/StringOFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

using namespace KBL;
using namespace KBLTest;

namespace {

// Counts flushes and records the width of every unit it gets.
class RecordingOFlow : public OFlow {
public:
    explicit RecordingOFlow(unsigned mask) : OFlow(true, mask) {}
    using OFlow::put;
    // One letter per width goes into got; units keeps just the low byte of what arrives.
    void put(char c) override { got += 'b', units += static_cast<unsigned char>(c); }
    void put(unsigned short c) override { got += 'w', units += static_cast<char>(c); }
    void put(unsigned int c) override { got += 'd', units += static_cast<char>(c); }
    void flush() override { ++flushes; }
    std::string got, units;
    int flushes = 0;
};

} // namespace

TEST(Conveyer, PicksTheFirstCommonWidth) {
    struct Case { unsigned in, out; const char* got; };
    const Case cases[] = {
        {7, 7, "bbbb"},
        {2, 7, "ww"},
        {6, 6, "ww"},
        {4, 7, "d"},
        {7, 4, "d"},
    };
    // Four bytes make four, two or one units, so the number of letters shows the width as well.
    const unsigned char bytes[] = {'a', 0, 'b', 0};
    for (const Case& c : cases) {
        // Narrows the widths that the flow offers, without changing its bytes.
        struct Masked : FixedMemIFlow {
            Masked(const void* p, unsigned n, unsigned m) : FixedMemIFlow(p, n) { units = m; }
        } masked(bytes, 4, c.in);
        RecordingOFlow out(c.out);
        Conveyer conveyer(&masked, &out);
        conveyer.run();
        EXPECT_EQ(out.got, c.got) << c.in << "->" << c.out;
        EXPECT_EQ(out.flushes, 1);
    }
}

TEST(Conveyer, CopiesEveryWidthUnchanged) {
    WString src;
    // 0xFFFF and the line feed must pass as ordinary units.
    for (unsigned short u : {0x3042, 0x0041, 0xFFFF, 0x000A})
        src.append(u);
    StringIFlow<unsigned short> in(&src);
    MemOFlow mem(1);
    Conveyer(&in, &mem).run();
    ASSERT_EQ(mem.size(), 8u);
    FixedMemIFlow back(mem.data(), mem.size());
    WString dst;
    StringOFlow<unsigned short> out(&dst);
    // The flows can be set after construction, as long as they are in place when run is called.
    Conveyer c(nullptr, nullptr);
    c.input = &back;
    c.output = &out;
    c.run();
    EXPECT_EQ(dst.compare(src), 0);
    EXPECT_EQ(dst.data()[0], 0x3042);
}

TEST(Conveyer, FailuresAndTheirCodes) {
    String s("abc");
    WString w;
    StringIFlow<char> in(&s);
    // A flow over a null string counts as closed.
    StringIFlow<unsigned short> in16(nullptr);
    StringOFlow<unsigned short> out16(&w);
    RecordingOFlow rec(7);

    Conveyer noInput(nullptr, &rec);
    Conveyer noOutput(&in, nullptr);
    // 8-bit input against 16-bit output leaves no common width.
    Conveyer disjoint(&in, &out16);
    EXPECT_EQ(ioCode([&] { noInput.run(); }), 6);
    EXPECT_EQ(ioCode([&] { noOutput.run(); }), 7);
    EXPECT_EQ(ioCode([&] { disjoint.run(); }), 9);
    EXPECT_EQ(ioUnit([&] { disjoint.run(); }), "kbl/base/Conveyer");
    EXPECT_EQ(w.length(), 0u) << "nothing moved";
    EXPECT_EQ(ioCode([&] { Conveyer::runBytes(&noInput); }), 6);
    EXPECT_EQ(ioCode([&] { Conveyer::runBytes(&noOutput); }), 7);

    // A closed input's code passes on after no units.
    Conveyer closedInput(&in16, &rec);
    EXPECT_EQ(ioCode([&] { closedInput.run(); }), 3);
    EXPECT_EQ(rec.flushes, 0) << "no flush after a failure";
}

TEST(Conveyer, EmptyInputFlushesOnce) {
    String empty;
    StringIFlow<char> in(&empty);
    RecordingOFlow out(7);
    Conveyer(&in, &out).run();
    EXPECT_EQ(out.flushes, 1);
    EXPECT_EQ(out.got, "");
    EXPECT_TRUE(in.rewind());
    // The flush count goes on from the first run, from 1 to 2.
    Conveyer(&in, &out).run(); // may run again
    EXPECT_EQ(out.flushes, 2);
}

TEST(Conveyer, RunBytesNeedsEightBitUnitsOnBothSides) {
    String s("xyz");
    StringIFlow<char> in(&s);
    RecordingOFlow bytes(1), wide(6);
    Conveyer ok(&in, &bytes);
    Conveyer::runBytes(&ok);
    EXPECT_EQ(bytes.got, "bbb");
    EXPECT_EQ(bytes.units, "xyz");
    EXPECT_EQ(bytes.flushes, 1);
    // Rewound so that the refusal below is due to the width and not to the input's end.
    in.rewind();
    Conveyer no(&in, &wide);
    EXPECT_EQ(ioCode([&] { Conveyer::runBytes(&no); }), 9);
    WString w = KBLTest::widen<unsigned short>("ab");
    StringIFlow<unsigned short> in16(&w);
    RecordingOFlow all(7);
    Conveyer sixteen(&in16, &all);
    // run would settle on 16 bits here; runBytes does not fall back to another width.
    EXPECT_EQ(ioCode([&] { Conveyer::runBytes(&sixteen); }), 9);
}

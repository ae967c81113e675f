/*
 * Tests what the base flow classes supply by themselves: state, unit mask, block reads and writes,
 * text writes and line reading. Small in-memory flows implement just the single-unit calls, so the
 * defaults have to reach their results through those. An input flow serves a vector of one unit
 * width and then fails with a chosen code, and an output flow records characters up to a limit.
 * Typed tests repeat the reading cases for 8, 16 and 32-bit units. The last test covers the flow
 * that discards its output.
 */
#include "kbl/base/Flow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KBL;

namespace {

// An input flow of one width that relies on the default block reads and
// readLine; it can be told to fail with another code after some units.
template <class T> class UnitsIFlow : public IFlow {
public:
    // A failCode of 0 means that running out of units is reported as the normal end of input.
    UnitsIFlow(std::vector<T> v, int failCode = 0)
        : IFlow(true, UnitBit<T>::value), units_(std::move(v)), failCode_(failCode) {}
    char readChar() override { return next<char>(); }
    unsigned short readUShort() override { return next<unsigned short>(); }
    unsigned int readUInt() override { return next<unsigned int>(); }
    size_t pos = 0;

private:
    // The width is checked first, so a read of the wrong width fails with code 5 and does not move
    // pos. At the end pos stays put as well, and each further read fails in the same way.
    template <class U> U next() {
        if (sizeof(U) != sizeof(T))
            throw IOException("test", __LINE__, IO_UNSUPPORTED);
        if (pos >= units_.size())
            throw IOException("test", __LINE__, failCode_ ? failCode_ : IO_END_OF_INPUT);
        return static_cast<U>(units_[pos++]);
    }
    std::vector<T> units_;
    int failCode_;
};

// An output flow that defines only the 8-bit put and records what it got;
// it refuses after `limit` units with code 2.
class CharsOFlow : public OFlow {
public:
    explicit CharsOFlow(unsigned limit = 1000) : OFlow(true, UNIT_8), limit_(limit) {}
    using OFlow::put;
    // On its own this override would hide the inherited 16 and 32-bit overloads, hence the using
    // declaration before it. The limit is tested before storing, so got never grows past it.
    void put(char c) override {
        if (got.size() >= limit_)
            throw IOException("test", __LINE__, IO_SHORT_WRITE);
        got.push_back(c);
    }
    std::string got;

private:
    unsigned limit_;
};

template <class T> std::vector<T> unitsOf(const char* s) {
    std::vector<T> v;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended in the wider
    // types.
    for (; *s; ++s)
        v.push_back(static_cast<T>(static_cast<unsigned char>(*s)));
    return v;
}

// Runs by length and not to a terminator, so a zero unit inside the string would show up in the
// comparison. Values must fit into a char, as they do in these tests.
template <class T> std::string narrow(const TString<T>& s) {
    std::string out;
    for (unsigned i = 0; i < s.length(); ++i)
        out.push_back(static_cast<char>(s.data()[i]));
    return out;
}

template <class T> class FlowWidths : public ::testing::Test {};
typedef ::testing::Types<char, unsigned short, unsigned int> Widths;
TYPED_TEST_SUITE(FlowWidths, Widths);

} // namespace

TEST(Flow, BaseStateAndUnitMask) {
    UnitsIFlow<unsigned short> f({});
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.isAtStart());
    EXPECT_TRUE(f.isReady());
    EXPECT_EQ(f.unitMask(), 2u);
    EXPECT_TRUE(f.hasUnit(2));
    // One shared bit is enough: 7 & 2 is not zero, although this flow has only the 16-bit unit.
    EXPECT_TRUE(f.hasUnit(7));
    EXPECT_FALSE(f.hasUnit(1));
    EXPECT_FALSE(f.hasUnit(4));
    EXPECT_TRUE(f.rewind());
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.isReady());
    EXPECT_FALSE(f.close()) << "second close";
    EXPECT_FALSE(f.rewind()) << "rewind of a closed flow";
}

TEST(Flow, BasePutsRefuseEveryWidth) {
    CharsOFlow f;
    EXPECT_NO_THROW(f.put('a'));
    try {
        f.put(static_cast<unsigned short>(0x41));
        FAIL() << "16-bit put accepted";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 5);
        EXPECT_STREQ(e.sourceFile, "kbl/base/OFlow");
    }
    try {
        f.put(0x41u);
        FAIL() << "32-bit put accepted";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 5);
    }
    unsigned written = 99;
    const unsigned short w[] = {1, 2};
    // The default block write hands its units to put one at a time. The 16-bit put refuses the
    // first one, so the count is 0 and not the preset 99.
    EXPECT_THROW(f.write(2, w, &written), IOException);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(f.got, "a");
}

TEST(Flow, TextAndStringWritesStopAtTheTerminator) {
    CharsOFlow f;
    EXPECT_TRUE(f.write("abc"));
    EXPECT_EQ(f.got, "abc") << "terminator not written";
    // An empty string counts as fully written: the result is true and nothing is added.
    EXPECT_TRUE(f.write(String()));
    EXPECT_TRUE(f.write(String("de")));
    EXPECT_EQ(f.got, "abcde");
}

TEST(Flow, BlockWriteCountsUnitsBeforeAFailure) {
    CharsOFlow f(2);
    unsigned written = 99;
    try {
        // The third unit meets the limit of 2, so "wx" is stored and the count is already right
        // when the exception arrives.
        f.write(4, "wxyz", &written);
        FAIL() << "no failure";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(f.got, "wx");
}

TEST(Flow, TextWriteReportsAShortWriteThroughItsResult) {
    // A block write that stops early without throwing.
    class Short : public CharsOFlow {
    public:
        using OFlow::write;
        // Stops after two units and tells so through the count alone. The text writes have to
        // compare that count with the length: 2 of 3 for "abc" is false, 2 of 2 for "ab" is true.
        void write(unsigned count, const char* units, unsigned* written) override {
            *written = 0;
            for (unsigned i = 0; i < count && i < 2; ++i) {
                put(units[i]);
                ++*written;
            }
        }
    } f;
    EXPECT_FALSE(f.write("abc"));
    EXPECT_TRUE(f.write("ab"));
    EXPECT_FALSE(f.write(String("xyz")));
}

TYPED_TEST(FlowWidths, DefaultBlockReadStopsQuietlyAtTheEnd) {
    typedef TypeParam T;
    UnitsIFlow<T> f(unitsOf<T>("abcd"));
    T buf[10] = {};
    unsigned got = 99;
    // The default block read swallows the end of input, so a count below the request is the only
    // sign of it. The file-backed input flow throws code 1 in the same situation.
    f.read(10, buf, &got);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(buf[0], T('a'));
    EXPECT_EQ(buf[3], T('d'));
    f.read(10, buf, &got);
    EXPECT_EQ(got, 0u);
}

TYPED_TEST(FlowWidths, DefaultBlockReadPassesOtherCodesOn) {
    typedef TypeParam T;
    // The flow now fails with a stream error in place of the end of input after two units, and
    // this must not be taken for a quiet end.
    UnitsIFlow<T> f(unitsOf<T>("ab"), IO_ERROR);
    T buf[5] = {};
    unsigned got = 99;
    try {
        f.read(5, buf, &got);
        FAIL() << "no failure";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 8);
    }
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(buf[1], T('b'));
}

TYPED_TEST(FlowWidths, ReadLineCases) {
    typedef TypeParam T;
    struct Case {
        const char* input;
        std::vector<std::pair<bool, std::string>> lines; // result, line
    };
    // The result is true when the input ended before a line feed came. Input that ends in a line
    // feed therefore yields one more line, empty and with true, and reading on at the end repeats
    // that.
    const Case cases[] = {
        {"ab\ncd", {{false, "ab\n"}, {true, "cd"}}},
        {"ab\n", {{false, "ab\n"}, {true, ""}}},
        {"a\r\nb", {{false, "a\r\n"}, {true, "b"}}}, // CR is an ordinary unit
        {"", {{true, ""}, {true, ""}}},
        {"\n\n", {{false, "\n"}, {false, "\n"}, {true, ""}}},
    };
    for (const Case& c : cases) {
        UnitsIFlow<T> f(unitsOf<T>(c.input));
        // One string serves all calls of a case, so each call without append has to clear the
        // previous line.
        TString<T> line;
        for (const auto& expect : c.lines) {
            EXPECT_EQ(f.readLine(line, false), expect.first) << c.input;
            EXPECT_EQ(narrow(line), expect.second) << c.input;
        }
    }
}

TYPED_TEST(FlowWidths, ReadLineDropsAZeroUnitAndCanAppend) {
    typedef TypeParam T;
    std::vector<T> in = {T('a'), T(0), T('b'), T('\n'), T('c')};
    UnitsIFlow<T> f(in);
    TString<T> line;
    // The zero unit ends this call as a line feed would, but it is consumed and not stored. The
    // next call goes on with 'b' and, in append mode, completes "ab\n".
    EXPECT_FALSE(f.readLine(line, false));
    EXPECT_EQ(narrow(line), "a");
    EXPECT_FALSE(f.readLine(line, true));
    EXPECT_EQ(narrow(line), "ab\n");
    EXPECT_TRUE(f.readLine(line, true));
    EXPECT_EQ(narrow(line), "ab\nc");
}

TEST(Flow, ReadLinePassesOtherCodesOnAfterTheUnitsRead) {
    // A code other than end of input must reach the caller, and the line keeps what was read
    // before it.
    UnitsIFlow<char> f(unitsOf<char>("xy"), IO_NOT_OPEN);
    String line;
    try {
        f.readLine(line, false);
        FAIL() << "no failure";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(narrow(line), "xy");
}

TEST(Flow, ReadLineOfAWidthTheFlowLacksFails) {
    UnitsIFlow<char> f(unitsOf<char>("xy"));
    WString line;
    try {
        // The type of the string selects the read width, and this flow has 8-bit units only, so
        // the first read already fails.
        f.readLine(line, false);
        FAIL() << "no failure";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 5);
    }
}

TEST(NullOFlow, AcceptsEverythingAlsoAfterClose) {
    NullOFlow f;
    // 7 is 1 | 2 | 4, the bits for 8, 16 and 32-bit units together.
    EXPECT_EQ(f.unitMask(), 7u);
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.isAtStart());
    // The first round ends by closing the flow, so the second repeats every call on a closed one.
    // Writes must still succeed then, and only close changes its answer.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NO_THROW(f.put('a'));
        EXPECT_NO_THROW(f.put(static_cast<unsigned short>(1)));
        EXPECT_NO_THROW(f.put(2u));
        unsigned written = 0;
        const unsigned int w[] = {1, 2, 3};
        f.write(3, w, &written);
        EXPECT_EQ(written, 3u);
        // The text write finds its length by the closing zero, so the array must contain one.
        const unsigned short t16[] = {'h', 'i', 0};
        EXPECT_TRUE(f.write(t16));
        EXPECT_TRUE(f.write(UString()));
        EXPECT_TRUE(f.write("text"));
        EXPECT_NO_THROW(f.flush());
        EXPECT_EQ(f.close(), round == 0) << "close is true once";
    }
    EXPECT_FALSE(f.isOpen());
}

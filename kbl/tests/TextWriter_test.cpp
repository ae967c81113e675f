/*
 * Drives a TextWriter into string and memory flows and compares the text and the returned unit
 * counts. Formatted output takes its arguments from a list, filled either by printf itself or by
 * the add calls before writeFormatted. Several tests make a call fail and then print again,
 * because an argument left in that list would show up in the next output. The rest cover writers
 * without a target, wider units and deletion through a base class.
 */
#include "kbl/base/TextWriter.h"

#include "kbl/base/MemFlow.h"
#include "kbl/base/StringOFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace KBL;
using namespace KBLTest;

namespace {

struct Written {
    String text;
    // Appends to text, whose address it holds, and writer holds the address of flow; the
    // declaration order keeps each target built before its user.
    StringOFlow<char> flow{&text};
    TextWriter<char> writer{&flow};
};

} // namespace

TEST(TextWriter, PrintfTakesEachArgumentWithItsSize) {
    struct Case {
        std::function<unsigned(TextWriter<char>&)> call;
        const char* out;
    };
    int untouched = 77;
    // Some rows need a second look. "%{2}d %d" picks the second argument by number, and the plain
    // %d after it prints the second again, so 7 never shows. The leading 3 in one call limits the
    // format, not the output: "%d-" is used and gives "4-". A negative width from * aligns left,
    // so -3 pads "1" on the right to three units. 2.25 lies exactly between 2.2 and 2.3 and comes
    // out as 2.2. An unfinished "%5" prints nothing.
    const Case cases[] = {
        {[](TextWriter<char>& w) { return w.printf("%d-%s", 12, "ab"); }, "12-ab"},
        {[](TextWriter<char>& w) { return w.printf("no conversions"); }, "no conversions"},
        {[](TextWriter<char>& w) { return w.printf("100%%"); }, "100%"},
        {[](TextWriter<char>& w) { return w.printf("%5.2f|%s", 3.14159, "x"); }, " 3.14|x"},
        {[](TextWriter<char>& w) { return w.printf("%*d|%s", 4, 7, "y"); }, "   7|y"},
        {[](TextWriter<char>& w) { return w.printf("%.*s|%d", 2, "abc", 5); }, "ab|5"},
        {[](TextWriter<char>& w) { return w.printf("%*.*f|%c", 6, 1, 2.25, 'z'); }, "   2.2|z"},
        {[](TextWriter<char>& w) { return w.printf("%{2}d %d", 7, 9); }, "9 9"},
        {[](TextWriter<char>& w) { return w.printf("%-0d|%u", 5, 6u); }, "5|6"},
        {[](TextWriter<char>& w) { return w.printf("%#x %o %X", 255u, 8u, 171u); }, "0xff 10 AB"},
        {[](TextWriter<char>& w) { return w.printf("%*d|", -3, 1); }, "1  |"},
        {[&](TextWriter<char>& w) { return w.printf("ab%n|%d", &untouched, 3); }, "ab|3"},
        {[](TextWriter<char>& w) { return w.printf("%p", static_cast<void*>(nullptr)); }, "0x0"},
        {[](TextWriter<char>& w) { return w.printf("%e %g", 1.5, 0.25); }, "1.500000e+00 0.25"},
        {[](TextWriter<char>& w) { return w.printf("tail %5", 1); }, "tail "},
        {[](TextWriter<char>& w) { return w.printf(3, "%d-more", 4); }, "4-"},
        {[](TextWriter<char>& w) { return w.printf(String("[%s]"), "str"); }, "[str]"},
    };
    for (const Case& c : cases) {
        Written w;
        unsigned n = c.call(w.writer);
        EXPECT_EQ(narrow(w.text), c.out);
        EXPECT_EQ(n, std::strlen(c.out)) << c.out;
    }
    EXPECT_EQ(untouched, 77) << "%n writes nothing through its argument";
}

TEST(TextWriter, AnUnknownConversionWritesNothingAndLeavesNoArguments) {
    Written w;
    // The l is not skipped as a size prefix but refused as a conversion. Even the "a" in front of
    // it is held back, so a caller gets the whole text or none of it.
    EXPECT_EQ(w.writer.printf("a%ldb", 5L), 0u);
    EXPECT_EQ(w.text.length(), 0u);
    EXPECT_EQ(w.writer.printf("%0-d", 1), 0u) << "a flag out of order ends up as the conversion";
    EXPECT_EQ(w.writer.printf("%d", 9), 1u) << "the next call starts with an empty list";
    EXPECT_TRUE(w.text.equals("9"));
}

TEST(TextWriter, AFormatterFailurePassesOnAndLeavesNoArguments) {
    Written w;
    try {
        // The format asks for a third argument where one was passed, which raises FmtException and
        // not a return of 0.
        w.writer.printf("%{3}d", 1);
        FAIL() << "no failure";
    } catch (const FmtException& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(w.writer.printf("%d", 2), 1u);
    EXPECT_TRUE(w.text.equals("2")) << "the failed call's argument is gone";
}

TEST(TextWriter, PrintWritesTheUnitsAsTheyAre) {
    Written w;
    w.writer.print("");
    w.writer.print("ab\n");
    w.writer.print("xyz", 2);
    String s("0123");
    w.writer.print(s);
    // Starts at index 1 and takes two units, so "12" follows the full "0123".
    w.writer.print(SubString(s, 1, 2));
    EXPECT_TRUE(w.text.equals("ab\nxy012312"));
}

TEST(TextWriter, WithoutATargetEveryWriteIsCode7) {
    TextWriter<char> w(nullptr);
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(ioCode([&] { w.print("a"); }), 7);
    EXPECT_EQ(ioUnit([&] { w.print("a"); }), "kbl/base/OFilter");
    EXPECT_EQ(ioCode([&] { w.printf("%d", 1); }), 7);
    // Even an empty text raises, so the target is checked whether or not there is something to
    // write.
    EXPECT_EQ(ioCode([&] { w.print(""); }), 7);
    String s;
    StringOFlow<char> flow(&s);
    w.setTarget(&flow);
    // Had the 1 from the failed printf stayed in the list, this call would print it in place of
    // the 5.
    EXPECT_EQ(w.printf("%d", 5), 1u) << "the failed call left no argument behind";
    EXPECT_TRUE(s.equals("5"));
}

TEST(TextWriter, WritesSixteenBitText) {
    WString s = widen<unsigned short>("> ");
    StringOFlow<unsigned short> flow(&s);
    TextWriter<unsigned short> w(&flow);
    EXPECT_TRUE(w.isReady());
    WString fmt = widen<unsigned short>("%s=%d%c");
    WString word;
    word.append(0x70B9);
    word.append(0x5B57);
    // Two units for the word, one for the equals sign, two for 42 and one for the last character
    // make 6. With the "> " already in the string the length is 8.
    unsigned n = w.printf(fmt, word.cStr(), 42, 0x3002);
    EXPECT_EQ(n, 6u);
    ASSERT_EQ(s.length(), 8u) << "appended behind the string's text";
    EXPECT_EQ(s.data()[2], 0x70B9);
    EXPECT_EQ(s.data()[3], 0x5B57);
    EXPECT_EQ(s.data()[7], 0x3002);
}

TEST(TextWriter, WritesThirtyTwoBitUnitsLittleEndian) {
    MemOFlow mem(1);
    TextWriter<unsigned int> w(&mem);
    const unsigned int fmt[] = {'%', 'c', '%', 'd', 0};
    // %c takes 0x1F600 as one unit, with no split into a pair. Two units of four bytes give the 8
    // bytes compared below, low byte first: 00 F6 01 00, then 37 00 00 00 for the digit 7.
    EXPECT_EQ(w.printf(fmt, 0x1F600, 7), 2u);
    ASSERT_EQ(mem.size(), 8u);
    EXPECT_EQ(std::memcmp(mem.data(), "\x00\xF6\x01\x00\x37\x00\x00\x00", 8), 0);
}

TEST(TextWriter, ATargetOfAnotherWidthRefusesItself) {
    WString s;
    StringOFlow<unsigned short> flow(&s);
    TextWriter<char> w(&flow);
    // A target is attached, yet its units are two bytes wide and the writer's one, so the writer
    // is not ready.
    EXPECT_FALSE(w.isReady());
    EXPECT_EQ(ioUnit([&] { w.print("a"); }), "kbl/base/StringOFlow");
}

TEST(TextWriter, WriteFormattedUsesTheFormattersOwnArguments) {
    Written w;
    w.writer.setFormat("%s / %s (%d%c)");
    w.writer.addString("10");
    w.writer.addString("20");
    w.writer.addInt(50);
    w.writer.addChar('%');
    EXPECT_EQ(w.writer.writeFormatted(true), 13u);
    EXPECT_TRUE(w.text.equals("10 / 20 (50%)"));
    w.writer.setFormat("%d");
    w.writer.addInt(1);
    // Passing false keeps the argument list, so the next call prints the same 1 without a new
    // addInt.
    EXPECT_EQ(w.writer.writeFormatted(false), 1u);
    EXPECT_EQ(w.writer.writeFormatted(true), 1u) << "without clearing, the argument stays";
    EXPECT_TRUE(w.text.equals("10 / 20 (50%)11"));
}

TEST(TextWriter, DeletingThroughTheFormatterPartDeletesTheWriter) {
    String s;
    StringOFlow<char> flow(&s);
    Formatter<char>* f = new TextWriter<char>(&flow);
    f->addInt(1); // a record the writer must free
    // The writer is deleted here through one base and below through the other, so both bases need
    // a virtual destructor for the whole object to be released.
    delete f;
    TOFilter<char>* o = new TextWriter<char>(&flow);
    delete o;
    EXPECT_TRUE(flow.isOpen()) << "the target is left alone";
}

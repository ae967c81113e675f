/*
 * Checks how a second start of the program passes its command line to the copy already running.
 * The tests follow the line along its way: the decision to hand over, the line the sender builds,
 * the checks on the received bytes, and the file the receiver takes from it. They call plain
 * functions with literal values, so no window or second process is needed.
 */
#include "editor/app/core/InstanceHandover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A nonzero handle is not enough: the second argument must also say that the window is alive, or
// this start goes on by itself.
TEST(InstanceHandover, OnlyALiveMessageWindowTakesTheLine) {
    EXPECT_EQ(decideHandover(0, false), HandoverDecision::StartHere);
    EXPECT_EQ(decideHandover(0x1234, false), HandoverDecision::StartHere) << "a stale handle";
    EXPECT_EQ(decideHandover(0x1234, true), HandoverDecision::HandOver);
    EXPECT_EQ(handoverExitCode(true), 0);
    EXPECT_EQ(handoverExitCode(false), -1) << "a failed hand-over is no success";
}

TEST(InstanceHandover, TheMappingIsSessionLocal) {
    EXPECT_EQ(std::u16string(kInstanceMappingName).rfind(u"Local\\", 0), 0u);
    EXPECT_EQ(std::u16string(kMessageWindowClass), u"WndV20");
}

struct CopyCase {
    std::uintptr_t word;
    std::vector<char16_t> units; // as sent
    std::size_t byteCount;       // as claimed
    bool ok;
    const char16_t* line;
    const char* note;
};

TEST(InstanceHandover, CopyDataIsChecked) {
    // The count is in bytes, two to a unit. For {a, b, 0} a count of 4 covers a and b but not the
    // terminator, so the line is refused although a terminator follows in memory.
    const CopyCase cases[] = {
        {kCommandLineDataWord, {u'a', u' ', u'b', 0}, 8, true, u"a b", "a whole line"},
        {kCommandLineDataWord, {0}, 2, true, u"", "the terminator alone"},
        {0, {u'a', 0}, 4, false, u"", "another data word"},
        {kCommandLineDataWord, {u'a', 0}, 3, false, u"", "an odd byte count"},
        {kCommandLineDataWord, {u'a', 0}, 0, false, u"", "no bytes"},
        {kCommandLineDataWord, {u'a', u'b', 0}, 4, false, u"", "the terminator lies outside the count"},
        {kCommandLineDataWord, {u'a', 0, u'b', 0}, 8, true, u"a", "text after the terminator is ignored"},
    };
    for (const CopyCase& c : cases) {
        // The marker text shows that a refused message leaves the caller's string untouched.
        std::u16string line = u"unchanged";
        bool ok = readHandedOverLine(c.word, c.byteCount, c.units.data(), &line);
        EXPECT_EQ(ok, c.ok) << c.note;
        if (c.ok)
            EXPECT_EQ(line, std::u16string(c.line)) << c.note;
        else
            EXPECT_EQ(line, u"unchanged") << c.note;
    }
    std::u16string line;
    EXPECT_FALSE(readHandedOverLine(kCommandLineDataWord, 4, nullptr, &line)) << "no data";
    // An odd address, as a sender may pass.
    unsigned char bytes[7] = {0xff, 'x', 0, 0, 0, 0, 0};
    // The four bytes from here are 'x', 0, 0, 0, which is the unit for x and a terminator in
    // little-endian order. The 0xff in front would spoil the text if reading began a byte early.
    ASSERT_TRUE(readHandedOverLine(kCommandLineDataWord, 4, bytes + 1, &line));
    EXPECT_EQ(line, u"x");
}

std::u16string textOf(const PathString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

TEST(InstanceHandover, TheSenderNamesItsFirstFileAbsolutely) {
    std::vector<PathString> files;
    EXPECT_EQ(handoverCommandLine(u"C:\\p q\\vrn32.exe", files), u"\"C:\\p q\\vrn32.exe\"");
    files.emplace_back(reinterpret_cast<const unsigned short*>(u"D:\\a b\\x.vrf3"));
    files.emplace_back(reinterpret_cast<const unsigned short*>(u"D:\\y.vrf3"));
    // Two files are given but only the first is written. The quotes keep its space inside one
    // value.
    std::u16string line = handoverCommandLine(u"vrn32", files);
    EXPECT_EQ(line, u"\"vrn32\" \"D:\\a b\\x.vrf3\"");
    PathString file;
    ASSERT_TRUE(handedOverFile(line, &file)) << "the receiver reads what the sender writes";
    EXPECT_EQ(textOf(file), u"D:\\a b\\x.vrf3");
}

TEST(InstanceHandover, TheReceiverTakesOnlyAnAbsoluteSecondValue) {
    struct Case { const char16_t* line; const char16_t* file; };
    const Case cases[] = {
        {u"vrn32 C:\\a.vrf3", u"C:\\a.vrf3"},
        {u"vrn32 \\\\server\\share\\a.vrf3", u"\\\\server\\share\\a.vrf3"},
        {u"vrn32 a.vrf3", nullptr},  // relative: not resolved against the receiver's folder
        {u"vrn32 -p", nullptr},      // an option without a value
        {u"vrn32", nullptr},
        {u"vrn32 C:a.vrf3", nullptr}, // drive-relative
        {u"vrn32 \\tmp\\a.vrf3", u"\\tmp\\a.vrf3"}, // from the root
        {u"vrn32 -t=C:\\t.vrf3", u"C:\\t.vrf3"},
    };
    for (const Case& c : cases) {
        PathString file;
        bool ok = handedOverFile(c.line, &file);
        EXPECT_EQ(ok, c.file != nullptr) << std::string(c.line, c.line + 1);
        // The null test comes first because a string must not be built from a null pointer.
        if (ok && c.file) {
            EXPECT_EQ(textOf(file), std::u16string(c.file));
        }
    }
}

} // namespace

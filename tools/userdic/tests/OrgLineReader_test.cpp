#include "tools/userdic/compiler/OrgLineReader.h"

#include "CompilerTestFiles.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace userdic;

namespace {

struct ReadResult {
    std::vector<std::string> lines; // accepted, as the reader gives them
    std::vector<int> counters;      // the line counter after each
    std::string messages;
    int finalCounter = 0;
};

ReadResult readAll(const std::string& source, int bufferSize, bool withMessages = true) {
    ScratchFolder dir;
    dir.write("in.org", source);
    ReadResult r;
    std::FILE* in = std::fopen(dir.file("in.org").string().c_str(), "rb");
    std::FILE* log = withMessages ? std::fopen(dir.file("log.txt").string().c_str(), "wb") : nullptr;
    OrgSource src(in);
    std::vector<char> buffer(bufferSize);
    int counter = 0;
    while (readOrgLine(log, buffer.data(), bufferSize, &counter, src) == 0) {
        r.lines.push_back(buffer.data());
        r.counters.push_back(counter);
    }
    r.finalCounter = counter;
    std::fclose(in);
    if (log) {
        std::fclose(log);
        r.messages = dir.read("log.txt");
    }
    return r;
}

// The messages, spelt in hex: "%d: " and a CR LF around each.
const char kEmpty[] = "8B F3 8D 73 82 AA 8C A9 82 C2 82 A9 82 E8 82 DC 82 B5 82 BD";
const char kTooLong[] = "31 8D 73 82 CC 92 B7 82 B3 82 AA 83 6F 83 62 83 74 83 40 92 B7 82 F0 92 B4 82 A6 82 C4 82 A2 82 DC 82 B7";
const char kNoBlankAfterWord[] = "8A BF 8E 9A 83 74 83 42 81 5B 83 8B 83 68 82 CC 92 BC 8C E3 82 CC 8B F3 94 92 82 AA 82 A0 82 E8 82 DC 82 B9 82 F1";
const char kWordTooLong[] = "8A BF 8E 9A 83 74 83 42 81 5B 83 8B 83 68 92 B7 82 AA 8F E3 8C C0 82 F0 92 B4 82 A6 82 C4 82 A2 82 DC 82 B7";
const char kNoBlankAfterReading[] = "93 C7 82 DD 82 CC 92 BC 8C E3 82 CC 8B F3 94 92 82 AA 82 A0 82 E8 82 DC 82 B9 82 F1";
const char kReadingTooLong[] = "93 C7 82 DD 83 74 83 42 81 5B 83 8B 83 68 92 B7 82 AA 8F E3 8C C0 82 F0 92 B4 82 A6 82 C4 82 A2 82 DC 82 B7";

std::string message(int line, const char* hex) { return std::to_string(line) + ": " + fromHex(hex) + "\r\n"; }

// 山田, ﾔﾏﾀﾞ
const std::string kYamada = fromHex("8E 52 93 63");
const std::string kYamadaKana = fromHex("7E D4 CF C0 DE");

struct LineCase {
    std::string in;
    const char* message; // null: accepted
    std::string accepted;
    const char* note;
};

} // namespace

TEST(OrgLineReader, ChecksEachLine) {
    const std::string k12(24, '\x88'), k25 = std::string(24, 'a') + "b";
    const LineCase cases[] = {
        {kYamada + " " + kYamadaKana + " !\n", nullptr, kYamada + " " + kYamadaKana + " !\n", "the usual line"},
        {"\n", kEmpty, "", "an empty line"},
        {kYamada + "\n", kNoBlankAfterWord, "", "no blank after the word"},
        {kYamada + " " + kYamadaKana + "\n", kNoBlankAfterReading, "", "no blank after the reading"},
        {std::string(24, 'w') + " r !\n", nullptr, std::string(24, 'w') + " r !\n", "a 24-byte word"},
        {k25 + " r !\n", kWordTooLong, "", "a 25-byte word"},
        {"w " + std::string(32, 'r') + " !\n", nullptr, "w " + std::string(32, 'r') + " !\n", "a 32-byte reading"},
        {"w " + std::string(33, 'r') + " !\n", kReadingTooLong, "", "a 33-byte reading"},
        {" r !\n", nullptr, " r !\n", "an empty word is not refused here"},
        {fromHex("8E 52 81 40") + "r\t!\n", nullptr, fromHex("8E 52") + " r !\n", "full-width space and tab"},
        {"w\x01\x02 r\x0b\x0c\x0e\x0f !\n", nullptr, "w r !\n", "control bytes go"},
        // 0x81 0x40 across two characters (a trail byte 0x81, then "@") is
        // no full-width space, so the line has one blank only.
        {fromHex("88 81 40 72 20 21 0A"), kNoBlankAfterReading, "", "no space across characters"},
        {kYamada + " " + kYamadaKana + " !\r\n", nullptr, kYamada + " " + kYamadaKana + " !\n", "CR LF reads as LF"},
        // Changes far into the line, and a full-width space across the
        // eighth and ninth bytes.
        {"w " + std::string(18, 'r') + "\tx !\n", nullptr, "w " + std::string(18, 'r') + " x !\n", "a late tab"},
        {"w " + std::string(16, 'r') + " x\x0e !\n", nullptr, "w " + std::string(16, 'r') + " x !\n", "a late control"},
        {"abcdefg" + fromHex("81 40") + "r !\n", nullptr, "abcdefg r !\n", "a space across eight bytes"},
        // ー (81 5B) and 亜 (88 9F, a trail byte of the lead range) change
        // nothing.
        {fromHex("83 5C 81 5B 88 9F") + " r !\n", nullptr, fromHex("83 5C 81 5B 88 9F") + " r !\n", "no change"},
        {"w r\r !\n", nullptr, "w r\r !\n", "a lone CR stays"},
        {"w r !", nullptr, "w r !\n", "a last line without its line feed"},
    };
    for (const LineCase& c : cases) {
        ReadResult r = readAll(c.in, 100);
        if (c.message) {
            EXPECT_TRUE(r.lines.empty()) << c.note;
            EXPECT_EQ(hexBytes(r.messages), hexBytes(message(1, c.message))) << c.note;
        } else {
            ASSERT_EQ(r.lines.size(), 1u) << c.note << ": " << hexBytes(r.messages);
            EXPECT_EQ(hexBytes(r.lines[0]), hexBytes(c.accepted)) << c.note;
            EXPECT_EQ(r.messages, "") << c.note;
        }
        EXPECT_EQ(r.finalCounter, 1) << c.note;
    }
}

TEST(OrgLineReader, LongLinesCountOnceAndTheBufferDecides) {
    // 120 bytes do not fit 100 bytes; they go as one line with its message,
    // and the next line is line 2.
    std::string longLine = "w r " + std::string(116, 'x') + "\n";
    std::string source = longLine + "\n" + "w r !\n" + "w\n";
    ReadResult r = readAll(source, 100);
    EXPECT_EQ(r.lines, std::vector<std::string>{"w r !\n"});
    EXPECT_EQ(r.counters, std::vector<int>{3});
    EXPECT_EQ(hexBytes(r.messages),
              hexBytes(message(1, kTooLong) + message(2, kEmpty) + message(4, kNoBlankAfterWord)));
    // The managers read with 500 bytes: the same line is accepted there.
    ReadResult wide = readAll(source, 500);
    EXPECT_EQ(wide.lines.size(), 2u);
    EXPECT_EQ(wide.lines[0], longLine);
}

TEST(OrgLineReader, LineEndsAtTheEdgesOfTheBuffer) {
    // 98 bytes, CR and LF: the pair is one line feed, so the line fits 100.
    std::string fits = "w r " + std::string(94, 'x') + "\r\n";
    ReadResult r = readAll(fits + "a b c\n", 100);
    ASSERT_EQ(r.lines.size(), 2u) << hexBytes(r.messages);
    EXPECT_EQ(r.lines[0], "w r " + std::string(94, 'x') + "\n");
    // A long last line without a line feed is too long, and nothing follows.
    r = readAll("w r " + std::string(200, 'x'), 100);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(hexBytes(r.messages), hexBytes(message(1, kTooLong)));
    // A lone CR stays a byte of the line.
    r = readAll("w r\r !\n", 100);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], "w r\r !\n");
}

TEST(OrgLineReader, ManyLinesAcrossTheReadPieces) {
    // More than one 64 KiB piece of the source, with CR LF pairs split
    // between pieces somewhere.
    std::string source;
    std::vector<std::string> expected;
    for (int i = 0; i < 9000; ++i) {
        std::string line = "w" + std::to_string(i) + " r !";
        source += line + "\r\n";
        expected.push_back(line + "\n");
    }
    ReadResult r = readAll(source, 100, false);
    EXPECT_EQ(r.lines, expected);
    EXPECT_EQ(r.finalCounter, 9000);
}

TEST(OrgLineReader, NormalizeStepsOverWholeCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"81 40 09 41", "20 20 41"},
        {"88 81 40 41", "88 81 40 41"}, // 0x81 0x40 straddles two characters
        {"01 02 03 04 05 06 07 08 0B 0C 0E 0F 0A 0D 41", "0A 0D 41"},
        {"81", "81"}, // a lead byte at the end stays
    };
    for (const Case& c : cases) {
        std::string s = fromHex(c.in);
        std::vector<char> buf(s.begin(), s.end());
        buf.push_back(0);
        normalizeOrgLine(buf.data());
        EXPECT_EQ(hexBytes(std::string(buf.data())), c.out) << c.in;
    }
}

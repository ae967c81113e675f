/*
 * Feeds dictionary text through a temporary file to checkUserDictionaryText and compares the
 * accepted lines and the logged complaints with exact expectations. runChecker does the reading
 * for the table test: it calls the checker until it returns something other than 0, then reads the
 * log back. A rejected line shows up only as a complaint, since the checker moves on to the next
 * acceptable line within the same call. Two further tests cover the line counter without a log and
 * the in-place normalization.
 */
#include "editor/engine/translation/UserDictionaryChecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The complaints as CP932 bytes, without their line number.
const std::string kEmpty = "\x8b\xf3\x8d\x73\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb5\x82\xbd";
const std::string kLong = "\x31\x8d\x73\x82\xcc\x92\xb7\x82\xb3\x82\xaa\x83\x6f\x83\x62\x83\x74\x83\x40\x92\xb7"
                          "\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
const std::string kNoKanjiBlank = "\x8a\xbf\x8e\x9a\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x82\xcc\x92\xbc\x8c\xe3"
                                  "\x82\xcc\x8b\xf3\x94\x92\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const std::string kKanjiLong = "\x8a\xbf\x8e\x9a\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x92\xb7\x82\xaa\x8f\xe3"
                               "\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
const std::string kNoReadingBlank = "\x93\xc7\x82\xdd\x82\xcc\x92\xbc\x8c\xe3\x82\xcc\x8b\xf3\x94\x92\x82\xaa\x82\xa0"
                                    "\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const std::string kReadingLong = "\x93\xc7\x82\xdd\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x92\xb7\x82\xaa\x8f\xe3"
                                 "\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7";

// Expected log text for one rejected line, LF included. Joining two results gives the log of two
// rejected lines, so the order of the complaints is tested as well.
std::string complaint(int line, const std::string& text) {
    return std::to_string(line) + ": " + text + "\n";
}

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

const std::string kKanji = "\x8a\xbf";      // one double-byte character
const std::string kIdeoSpace = "\x81\x40";  // ideographic space

// The counter starts at 0 and is handed to the checker by address on each call, so the first line
// is reported as number 1 and numbering continues from call to call.
struct Result {
    std::vector<std::string> lines;
    std::string log;
    int counter = 0;
};

// If a temporary file can't be created, the Result stays empty. Every table case expects at least
// one line or one complaint, so that failure can't pass unnoticed.
Result runChecker(const std::string& input, int bufferSize = 500) {
    std::FILE* in = std::tmpfile();
    std::FILE* log = std::tmpfile();
    Result r;
    if (!in || !log)
        return r;
    std::fwrite(input.data(), 1, input.size(), in);
    // The stream was just written to; it has to be repositioned before it may be read, and the
    // checker must start at the first byte.
    std::rewind(in);
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    while (checkUserDictionaryText(buffer.data(), bufferSize, &r.counter, in, log) == 0)
        r.lines.push_back(buffer.data());
    // The position is at the end after the checker's last complaint, so without this the loop
    // below would read nothing.
    std::rewind(log);
    char chunk[256];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, log)) > 0)
        r.log.append(chunk, n);
    std::fclose(in);
    std::fclose(log);
    return r;
}

struct Case {
    const char* note;
    std::string input;
    std::vector<std::string> lines;
    std::string log;
    int bufferSize;
};

TEST(UserDictionaryChecker, LinesAndComplaints) {
    // 605 bytes against a buffer of 500, so the line can't be taken in one piece. It must still
    // give one complaint, and the line after it must be number 2.
    const std::string longLine = std::string(600, 'A') + " B C\n";
    // The last two cases fix the buffer limit: "AB C x" has 6 bytes and needs 8 with the added LF
    // and the terminating zero, while "AB CD x" needs 9. Some literals are split in two because a
    // hex escape would otherwise swallow a following letter such as B or D.
    const Case cases[] = {
        {"good line passes", "AB CD x\n", {"AB CD x\n"}, "", 500},
        {"ideographic spaces become blanks", "AB" + kIdeoSpace + "CD" + kIdeoSpace + "x\n", {"AB CD x\n"}, "", 500},
        {"tabs become blanks, controls go", "A\x01" "B\tC\x0b" "D x\r\n", {"AB CD x\r\n"}, "", 500},
        {"empty written form is allowed", " CD x\n", {" CD x\n"}, "", 500},
        {"empty line", "\nAB CD x\n", {"AB CD x\n"}, complaint(1, kEmpty), 500},
        {"no blank after the written form", "ABCD\n", {}, complaint(1, kNoKanjiBlank), 500},
        {"a trail byte 0x20 is no blank", "\x83\x20\x83\x40\n", {}, complaint(1, kNoKanjiBlank), 500},
        {"12 double-byte characters fit", repeat(kKanji, 12) + " A x\n", {repeat(kKanji, 12) + " A x\n"}, "", 500},
        {"13 double-byte characters do not", repeat(kKanji, 13) + " A x\n", {}, complaint(1, kKanjiLong), 500},
        {"no blank after the reading", "AB CD\n", {}, complaint(1, kNoReadingBlank), 500},
        {"reading of 32 bytes fits", "A " + std::string(32, 'R') + " x\n", {"A " + std::string(32, 'R') + " x\n"}, "", 500},
        {"reading of 33 bytes does not", "A " + std::string(33, 'R') + " x\n", {}, complaint(1, kReadingLong), 500},
        {"over-long line counts once", longLine + "X\n", {}, complaint(1, kLong) + complaint(2, kNoKanjiBlank), 500},
        {"last line without LF is read", "AB CD x\nEF GH y", {"AB CD x\n", "EF GH y\n"}, "", 500},
        {"last line without LF that fits exactly", "AB C x", {"AB C x\n"}, "", 8},
        {"last line without LF one byte too long", "AB CD x", {}, complaint(1, kLong), 8},
    };
    for (const Case& c : cases) {
        Result r = runChecker(c.input, c.bufferSize);
        EXPECT_EQ(r.lines, c.lines) << c.note;
        EXPECT_EQ(r.log, c.log) << c.note;
    }
}

TEST(UserDictionaryChecker, CountsEveryLineAndLogIsOptional) {
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    const std::string input = "\nA\nAB CD x\n";
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    char buffer[500];
    int counter = 0;
    // One call passes over the empty line and "A", which has no blank, and returns the third line.
    // Both rejected lines count although a null log leaves nowhere to report them.
    EXPECT_EQ(checkUserDictionaryText(buffer, sizeof buffer, &counter, in, nullptr), 0);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(checkUserDictionaryText(buffer, sizeof buffer, &counter, in, nullptr), -1);
    std::fclose(in);
}

TEST(UserDictionaryChecker, NormalizeStepsOverWholeCharacters) {
    // 0x81 0x40 straddling two characters is not an ideographic space.
    char line[] = "\x88\x81\x40\x41 \t\x81\x40\n";
    // Works in place: 0x88 0x81 is taken as one character, leaving 0x40 as a plain byte. Blank,
    // tab and the real ideographic space then become three blanks, so the line shrinks from 9
    // bytes to 8.
    normalizeDictionaryLine(line);
    EXPECT_EQ(std::string(line), std::string("\x88\x81\x40\x41   \n"));
}

} // namespace

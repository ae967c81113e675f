/*
 * Drives the writer as a converter would: lines of braille go in one at a time, finish() closes
 * the file, and the resulting bytes are compared with hex bodies. The cases cover page layout,
 * page heads, the callback for finished lines, plain BRL text and the page limits of the formats.
 * The writer takes an output type and an input type, and both affect the result, since the input
 * type decides how heads and blank lines are understood. Each case uses a new writer because pages
 * and bytes build up inside it.
 */
#include "editor/formats/BrailleFileWriter.h"

#include "editor/formats/BrailleFileTypes.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const CalendarDate kDate = {2026, 3, 4};

// Three pages of 4 cells and 3 lines: a full page, a page ended early by a
// form feed, and a short last page.
const std::vector<std::string> kLines = {"HD\n", "AB C\r\n", "DE\n", "HD\n", "F\f\r\n", "HD\n", "G\r\n"};

// Runs a whole conversion on pages of 4 cells and 3 lines. bytes() is read after finish(), because
// the writer cannot know which page is the last, and so cannot complete it, until the input ends.
std::string written(int type, int inputType, bool pageNumbers, const std::vector<std::string>& lines) {
    BrailleFileWriter writer(type, inputType, 4, 3, pageNumbers, kDate);
    for (const std::string& line : lines)
        EXPECT_TRUE(writer.writeLine(line));
    EXPECT_TRUE(writer.finish());
    return writer.bytes();
}

TEST(BrailleFileWriter, PagesOfEachType) {
    struct Case { int type; const char* body; size_t countAt; std::string count; const char* note; };
    // The input type is BES, so the first line of each page is taken as its head. The same three
    // pages are counted as "0003" in BSE but as 2 in the LD, BET and BES fields, which hold pages
    // - 1. The page cut short by a form feed is padded in BSE, while the other types keep the form
    // feed as the page end.
    const Case cases[] = {
        {BseBrailleFile,
         "48 44 0d 0a 41 42 20 43 0d 0a 44 45 0d 0a  48 44 0d 0a 46 0d 0a 20 20 0d 0a  48 44 0d 0a 47 0d 0a 20 20 0d 0a",
         504, "0003", "CR LF on every line, pages padded with two blanks"},
        {NabBrailleFile,
         "48 44 0d 0a 41 42 20 43 0d 0a 44 45 0d 0a  48 44 0d 0a 46 0d 0a 20 20 0d 0a  48 44 0d 0a 47 0d 0a 20 20 0d 0a",
         504, "0003", "as BSE"},
        {Ld2BrailleFile, "93 99 0d 0a 81 83 20 89 0d 0a 99 91 0a  93 99 0d 0a 8b 0c 0a  93 99 0d 0a 9b 0d 0a 0a", 0,
         std::string("\x02\x00", 2), "LD codes; FF LF ends a page; the last page padded with lone LFs"},
        {Ld3BrailleFile,
         "03 00 40 00 93 99 0d 00  04 00 00 00 81 83 20 89 0d 00  02 00 00 00 99 91"
         "  03 00 40 00 93 99 0d 00  02 00 20 00 8b 0c"
         "  03 00 40 00 93 99 0d 00  02 00 00 00 9b 0d  02 00 00 00 0d 00"
         "  18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         "  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         0, std::string("\x02\x00", 2), "records: word count, flags 0x40 head / 0x20 page end, the end record"},
        {BetBrailleFile, "fd b3 b9 fe a1 a3 a0 a9 0d fe b9 b1  fe fd b3 b9 fe ab 0c  fe fd b3 b9 fe bb 0d  fe fe ff",
         31, "2   ", "0xFD heads, 0xFE lines, FE FE FF at the end"},
        {BesBrailleFile,
         "0f 00 fd b3 b9 fe a1 a3 a0 a9 0d fe b9 b1 fe  09 00 fd b3 b9 fe ab 0c fe  09 00 fd b3 b9 fe bb 0d fe ff",
         31, "2   ", "page records with their lengths, FE FF at the end"},
    };
    for (const Case& c : cases) {
        std::string bytes = written(c.type, BesBrailleFile, true, kLines);
        size_t header = c.type == BesBrailleFile ? 1025 : brailleFileHeaderSize(c.type);
        // Stops the test on a file shorter than its header, since substr throws when its start
        // lies past the end.
        ASSERT_GE(bytes.size(), header) << c.note;
        EXPECT_EQ(bytes.substr(header), fromHex(c.body)) << c.note;
        EXPECT_EQ(bytes.substr(c.countAt, c.count.size()), c.count) << c.note;
    }
}

TEST(BrailleFileWriter, HeadLines) {
    struct Case { int type; int inputType; bool pageNumbers; std::vector<std::string> lines; const char* body; const char* note; };
    // A BRL input brings no heads, so the writer makes one and it takes up a line of the page:
    // with 3 lines, "AB" and "C" fill page one and "D" moves to page two. At 6 cells the number
    // follows 6 - 5 = 1 blank, giving " #A".
    const Case cases[] = {
        {BseBrailleFile, BrlBrailleText, true, {"AB\r\n", "C\r\n", "D\r\n"},
         "20 23 41 0d 0a 41 42 0d 0a 43 0d 0a  20 23 42 0d 0a 44 0d 0a 20 20 0d 0a",
         "a BRL input gets cells - 5 blanks... here none but one, '#' and the number in letters"},
        {BseBrailleFile, BrlBrailleText, false, {"AB\r\n"}, "20 0d 0a 41 42 0d 0a 20 20 0d 0a",
         "without page numbers the generated head is blank"},
        {BetBrailleFile, BesBrailleFile, false, {"HD\n", "A\r\n"}, "fd fe a1 0d fe fe ff",
         "BET heads are left empty when page numbers are off"},
        {BseBrailleFile, Ld3BrailleFile, true, {"HD\n", "\n", "\r\n"}, "48 44 0d 0a 20 20 0d 0a 20 20 0d 0a",
         "blank lines of LD, BET and BES inputs become two blanks in BSE"},
        {BetBrailleFile, BseBrailleFile, true, {"HD\r\n", "  \r\n", "A\r\n"}, "fd b3 b9 0d fe 0d fe a1 0d fe fe ff",
         "and two blanks of a BSE input become an empty line elsewhere"},
    };
    for (const Case& c : cases) {
        BrailleFileWriter writer(c.type, c.inputType, c.inputType == BrlBrailleText ? 6 : 4, 3, c.pageNumbers, kDate);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(writer.writeLine(line)) << c.note;
        EXPECT_TRUE(writer.finish()) << c.note;
        EXPECT_EQ(writer.bytes().substr(brailleFileHeaderSize(c.type)), fromHex(c.body)) << c.note;
    }
}

TEST(BrailleFileWriter, LineLetters) {
    BrailleFileWriter writer(BesBrailleFile, BrlBrailleText, 8, 3, true, kDate);
    std::string seen;
    // Set before the first line is written, so that the generated head of page one is reported
    // too.
    writer.onLine = [&seen](char letter, const std::string& braille) { seen += std::string(1, letter) + braille + "|"; };
    for (const char* line : {"AB\r\n", "CD\n", "EF\f\r\n", "G\r\n"})
        writer.writeLine(line);
    // T marks a head, R a line ended by CR LF, C one ended by a line feed alone and P one that
    // ends its page. The text arrives without its line end and still in plain characters, although
    // the output type is BES.
    EXPECT_EQ(seen, "T   #A|RAB|CCD|T   #B|PEF|T   #C|RG|");
}

TEST(BrailleFileWriter, BrlLines) {
    BrailleFileWriter writer(BrlBrailleText, BesBrailleFile, 4, 3, true, kDate);
    // A lone line feed is dropped, which joins "ab" to "c", while CR LF stays as a real line end.
    // After a form feed the CR LF goes. No heads or padding are added, whatever the page size.
    for (const char* line : {"ab\n", "c\r\n", "d\f\r\n", "e\r\n"})
        writer.writeBrlLine(line);
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(writer.bytes(), "ABC\r\nD\fE\r\n") << "joined, upper case, a form feed kept";
}

TEST(BrailleFileWriter, PageCountBeyondTheFormatFails) {
    // BSE counts 9999 pages in four digits; page 10000 is refused, never cut.
    struct Case { int type; unsigned pages; bool ok; };
    // BET reaches 10000 pages with four digits because it stores pages - 1.
    const Case cases[] = {
        {BseBrailleFile, 1000, true}, {BseBrailleFile, 9999, true}, {BseBrailleFile, 10000, false},
        {BetBrailleFile, 10000, true}, {BetBrailleFile, 10001, false}, {BesBrailleFile, 32001, false},
    };
    for (const Case& c : cases) {
        BrailleFileWriter writer(c.type, BesBrailleFile, 4, 2, true, kDate);
        bool ok = true;
        // Two lines fill a page here, a head and one text line. The loop stops at the first
        // refusal, which has to come from writeLine() and not wait for finish().
        for (unsigned page = 0; page < c.pages && ok; ++page)
            ok = writer.writeLine("HD\n") && writer.writeLine("A\r\n");
        EXPECT_EQ(ok, c.ok) << c.type << " " << c.pages;
        // A refused page is not counted, so the BES case must stop at exactly 32000 pages.
        EXPECT_EQ(writer.pages(), c.ok ? c.pages : c.pages - 1) << c.type;
        if (c.ok && c.type == BseBrailleFile) {
            ASSERT_TRUE(writer.finish());
            char count[8];
            std::snprintf(count, sizeof count, "%04u", c.pages);
            EXPECT_EQ(writer.bytes().substr(504, 4), count);
        }
    }
}

} // namespace

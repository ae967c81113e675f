/*
 * Feeds hand-built byte images of several braille file types to the line reader. The first test
 * joins a header from header() to a short body and compares the lines and head flags that
 * readBrailleLines returns. The second hands damaged files to LegacyConverter::convertBytes and
 * checks the failure reason and the emptied output. Bytes that depend on a format's structure are
 * put together by ld3Record or patched into a good header, so a row differs from a readable file
 * in one respect.
 */
#include "editor/formats/BrailleLineReader.h"

#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/LegacyConverter.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A fixed date keeps the generated headers the same on each run.
const CalendarDate kDate = {2026, 3, 4};

std::string header(int type, int cells = 32, int lines = 22) { return brailleFileHeader(type, cells, lines, kDate); }

// Builds one LD3 record: the word count low byte first, the flags, a zero byte, then the data. The
// count takes in the flags pair and the data but not itself: 4 data bytes give (2 + 4) / 2 = 3
// words. It is written as passed, without a check against the data, so that rows can also declare
// a false length.
std::string ld3Record(unsigned words, unsigned flags, const std::string& data) {
    std::string r;
    r += static_cast<char>(words & 0xFF);
    r += static_cast<char>(words >> 8);
    r += static_cast<char>(flags);
    r += '\0';
    return r + data;
}

TEST(BrailleLineReader, LinesOfEachType) {
    struct Case { int type; std::string body; Strings lines; std::vector<bool> heads; const char* note; };
    // With the flags pair these 46 zero bytes make 48, the 24 words of an end record.
    const std::string end24(46, '\0');
    // The word count alone does not mark the end of LD3 data: 45 cell bytes and a return also make
    // 24 words, and that record must come out as a line. Literals such as "\x1a" "E\n" are split
    // because a hex escape would otherwise swallow the E as a further digit.
    const Case cases[] = {
        {BrlBrailleText, "AB\r\nC\fD\x1a" "E\n", {"AB\r\n", "C\f\r", "D"}, {}, "a form feed ends its line, Ctrl-Z the data"},
        {BrlBrailleText, "\x82\nA\n", {"\x82\nA\n"}, {}, "the byte after a Shift_JIS lead byte is no line end"},
        {BseBrailleFile, "HD\r\n  \r\n", {"HD\r\n", "  \r\n"}, {}, "lines after the 514-byte header"},
        {Ld2BrailleFile, fromHex("93 99 0d 0a 81 83 20 89 0d 0a 8b 0c 0a 0a 9b"),
         {"HD\r\n", "AB C\r\n", "F\f\r\n", "\r\n", "G"}, {}, "LD codes; FF LF is a page end; a lone LF an empty line"},
        {Ld2BrailleFile, "\xb6\xde\n", {"\"*\n"}, {}, "half-width kana decoded by the kana table"},
        {Ld3BrailleFile,
         ld3Record(3, 0x40, fromHex("93 99 0d 00")) + ld3Record(2, 0x20, fromHex("8b 0c")) +
             ld3Record(2, 0, fromHex("99 91")) + ld3Record(24, 0, end24) + ld3Record(2, 0, "\x81\r"),
         {"HD\r\n", "F\f\r\n", "DE"}, {}, "records up to the end record; the padding byte dropped"},
        {Ld3BrailleFile, ld3Record(24, 0, std::string(45, '\x81') + "\r") + ld3Record(1, 0, ""),
         {std::string(45, 'A') + "\r\n", "\r\n"}, {},
         "a line of 24 words is a line, not the end; a record without data an empty line"},
        {Ld3BrailleFile, ld3Record(2, 0, fromHex("99 91")) + ld3Record(24, 0, std::string(40, '\0')),
         {"DE"}, {}, "an end record short of its last padding bytes still ends the data"},
        {Ld3BrailleFile, ld3Record(2, 0, fromHex("99 91")) + ld3Record(24, 0, ""),
         {"DE"}, {}, "an end record of its word count and flags alone"},
        {BrlBrailleText, std::string(20000, 'A') + "\r\nB\r\n", {std::string(20000, 'A') + "\r\n", "B\r\n"}, {},
         "a paragraph is one line of any length"},
        {BetBrailleFile, fromHex("fd b3 b9 fe a1 0d 99 fe fe a3 fe fe ff a5"), {"HD\n", "A\r\n", "\r\n", "B\n"},
         {true, false, false, false}, "bytes after a line end dropped; the closing FE FE FF is no line"},
        {BetBrailleFile, fromHex("fd b3 fe a1 fe fd aa fe ab 0c"), {"H\n", "A\n", "I\n", "F\f\r\n"},
         {true, false, true, false}, "a second page after FE FD"},
    };
    for (const Case& c : cases) {
        std::vector<BrailleInputLine> lines;
        // The 22 is the page length header() writes by default. A failed read leaves the test at
        // once, since the lines would mean nothing.
        ASSERT_EQ(readBrailleLines(c.type, header(c.type) + c.body, 22, &lines), BrailleReadResult::Done) << c.note;
        Strings texts;
        std::vector<bool> heads;
        for (const BrailleInputLine& line : lines) {
            texts.push_back(line.text);
            heads.push_back(line.head);
        }
        EXPECT_EQ(texts, c.lines) << c.note;
        // Rows without expected flags leave the head marks unchecked.
        if (!c.heads.empty()) {
            EXPECT_EQ(heads, c.heads) << c.note;
        }
    }
}

TEST(BrailleLineReader, MalformedFilesAreRefused) {
    // Here file is the whole image including its header, while cells and lines are the geometry
    // passed to the converter.
    struct Case { int type; std::string file; int cells; int lines; ConvertFailure why; const char* note; };
    std::string bse = header(BseBrailleFile);
    std::string zeroBse = bse;
    // Two fields of two characters sit at offset 508, inside the 514-byte header; both become
    // zero.
    zeroBse.replace(508, 4, " 0 0");
    std::string ld3 = header(Ld3BrailleFile);
    std::string ld3NoCells = ld3;
    // Byte 4 holds the cells per line and byte 6 the lines per page, as the rows using these
    // copies show.
    ld3NoCells[4] = 0;
    std::string ld3Wide = ld3;
    ld3Wide[4] = 100;
    std::string ld3OneLine = ld3;
    ld3OneLine[6] = 1;
    std::string bes = header(BesBrailleFile);
    // The first two digits hold cells + 1, so 33 still means 32 cells; the last two set one line a
    // page. By the same rule 99 cells would need 100, which two digits cannot hold.
    bes.replace(22, 4, "3301");
    // The record of 0xFFFF words is complete, with 2 + 131068 = 131070 bytes, and is still
    // refused. The 20000-byte lines fail for BSE, LD2 and BET although BRL accepts that length in
    // the test above.
    const Case cases[] = {
        {BseBrailleFile, bse.substr(0, 300), 32, 22, ConvertFailure::BadHeader, "short header"},
        {BseBrailleFile, zeroBse, 32, 22, ConvertFailure::BadHeader, "zero geometry"},
        {Ld2BrailleFile, std::string(29, ' '), 32, 22, ConvertFailure::BadHeader, "LD shorter than 30 bytes"},
        {Ld3BrailleFile, ld3.substr(0, 200), 32, 22, ConvertFailure::BadHeader, "LD3 header cut"},
        {Ld3BrailleFile, ld3NoCells, 32, 22, ConvertFailure::BadHeader, "no cells per line"},
        {Ld3BrailleFile, ld3Wide, 32, 22, ConvertFailure::BadHeader, "100 cells per line"},
        {Ld3BrailleFile, ld3OneLine, 32, 22, ConvertFailure::BadHeader, "a page of the head line alone"},
        {BesBrailleFile, bes, 32, 22, ConvertFailure::BadHeader, "BES of one line a page"},
        {BrlBrailleText, "AB\r\n", 0, 22, ConvertFailure::BadHeader, "BRL given no cells"},
        {BrlBrailleText, "AB\r\n", 32, 1, ConvertFailure::BadHeader, "BRL given one line a page"},
        {Ld3BrailleFile, ld3 + ld3Record(0, 0, "AB"), 32, 22, ConvertFailure::BadData, "LD3 W = 0"},
        {Ld3BrailleFile, ld3 + ld3Record(40, 0, "AB"), 32, 22, ConvertFailure::BadData, "a record past the end"},
        {Ld3BrailleFile, ld3 + ld3Record(0xFFFF, 0, std::string(131068, '\x81')), 32, 22, ConvertFailure::BadData,
         "a record of the largest word count"},
        {BseBrailleFile, bse + std::string(20000, 'A'), 32, 22, ConvertFailure::BadData, "an over-long text line"},
        {Ld2BrailleFile, header(Ld2BrailleFile) + std::string(20000, '\x81'), 32, 22, ConvertFailure::BadData,
         "an over-long LD2 line"},
        {BetBrailleFile, header(BetBrailleFile) + "\xfe" + std::string(20000, '\xa1'), 32, 22,
         ConvertFailure::BadData, "an over-long BET line"},
        {17, "", 32, 22, ConvertFailure::UnknownType, "a device is no file"},
        {BrlBrailleText, "AB\r\n", 99, 22, ConvertFailure::TooWide, "a BES header holds cells + 1 in two digits"},
    };
    for (const Case& c : cases) {
        LegacyConverter converter;
        // The old content shows that a refused conversion empties the output instead of leaving it
        // alone. The call takes lines before cells, the reverse of the order in Case.
        std::string out = "old", eil;
        EXPECT_FALSE(converter.convertBytes(c.file, c.type, BesBrailleFile, c.lines, c.cells, true, &out, &eil))
            << c.note;
        EXPECT_EQ(converter.lastFailure(), c.why) << c.note;
        EXPECT_TRUE(out.empty()) << c.note;
    }
}

} // namespace

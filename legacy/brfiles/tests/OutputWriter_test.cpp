/*
 * Checks the bytes OutputWriter produces for each output format and for embossers. For files with
 * a header the order is writeHeader, writeFileLine for each line, finishOutput to fill the last
 * page and close the data, then writePageCount, which goes back and patches the header. The tests
 * therefore look at the header fields and at the data behind the header separately. Devices take
 * another path, through pageFeed and sendEnd.
 */
#include "legacy/brfiles/OutputWriter.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace legacy;
using testfiles::hex;
using testfiles::show;

namespace {

JobSettings settingsFor(int type, int cells = 32, int lines = 22, int first = 1) {
    JobSettings s;
    s.outputType = type;
    s.layout.charsPerLine = cells;
    s.linesPerPage = lines;
    s.firstPageNumber = first;
    return s;
}

// Returns the header alone, from a fresh writer and sink. The day matters only to BET, whose
// header carries a date.
std::string header(int type, int first = 1, CalendarDay day = {2026, 1, 2}) {
    JobSettings s = settingsFor(type, 32, 22, first);
    StringSink sink;
    OutputWriter w(s, &sink);
    EXPECT_TRUE(w.writeHeader(day));
    return sink.bytes;
}

TEST(OutputWriter, Headers) {
    // The header is 504 blanks, a four-digit page field, two digits each for cells and lines, and
    // a line end: 514 bytes, the offset at which later tests start reading lines. A negative first
    // page is written as 0000.
    EXPECT_EQ(header(BaseFile), std::string(504, ' ') + "0001" + "3222\r\n");
    EXPECT_EQ(header(NabccFile, 123), std::string(504, ' ') + "0123" + "3222\r\n");
    EXPECT_EQ(header(BaseFile, 12), std::string(504, ' ') + "0012" + "3222\r\n");
    EXPECT_EQ(header(BaseFile, 0), std::string(504, ' ') + "0000" + "3222\r\n");
    EXPECT_EQ(header(BaseFile, -3), std::string(504, ' ') + "0000" + "3222\r\n");
    // 0x20 is the 32 cells; 0x15 is 21, one less than the 22 lines.
    EXPECT_EQ(show(header(Ld2File)), show(hex("01 00 00 00 20 00 15 00 01 00") + std::string(246, ' ')));
    // LD3 output is first written as LD2 data and converted afterwards, so both begin alike.
    EXPECT_EQ(header(Ld3File), header(Ld2File));
    // These 465 bytes follow 47 others, which makes the BET header 512 bytes long.
    const std::string betTail =
        std::string(122, '\xa0') + "   " + std::string(70, '\xa0') + std::string(270, ' ');
    EXPECT_EQ(header(BetFile), "%BET200%2026/01/02  E53322     0   " + std::string(12, ' ') + betTail);
    EXPECT_EQ(header(BetFile, 1, {2026, 12, 25}).substr(8, 12), "2026/12/25  ");
    EXPECT_EQ(header(BesFile), "%BET400%" + std::string(12, ' ') + "E53322     0   " + std::string(477, ' ') +
                                   "\xff\xff\xffT" + std::string(508, ' ') + "\xff");
    EXPECT_EQ(header(BesFile).size(), 1025u);
    EXPECT_EQ(header(StandardBraille), "");
}

TEST(OutputWriter, BesPagesRecordsAndCount) {
    JobSettings s = settingsFor(BesFile, 32, 3);
    StringSink sink;
    OutputWriter w(s, &sink);
    ASSERT_TRUE(w.writeHeader({2026, 1, 2}));
    EXPECT_TRUE(w.writeFileLine("H", 1, true, 0));
    EXPECT_TRUE(w.writeFileLine("AB\n", 1, false, 0));
    // The last argument is the indentation. A 2 is coded as F6 A2 (A0 + 2) and stands before the
    // line's FE, not after it.
    EXPECT_TRUE(w.writeFileLine("C\r\n", 1, false, 2));
    EXPECT_TRUE(w.writeFileLine("", 2, true, 0));
    EXPECT_TRUE(w.writeFileLine("D\f\r\n", 2, false, 2));
    // Two of three lines are used, so one empty line, FE 0D, is added before the closing FE FF.
    // The first record's length 0D counts 13 bytes, its own two included.
    EXPECT_TRUE(w.finishOutput(2, false));
    EXPECT_TRUE(w.writePageCount(2));
    // Each page record begins with its length (the bytes up to the next
    // record, the closing line start included); the indentation is given
    // again on a new page; the last page is completed with empty lines.
    EXPECT_EQ(show(sink.bytes.substr(1025)),
              show(hex("0D 00 FD B3  FE A1 A3  F6 A2 FE A9 0D  FE") +
                   hex("0B 00 FD  F6 A2 FE B9 0C  FE 0D FE FF")));
    // The header holds the number of pages less one, so 2 pages give "1", left-aligned from offset
    // 31.
    EXPECT_EQ(sink.bytes.substr(31, 4), "1   ");
}

TEST(OutputWriter, BesWithInformationHasNoPadding) {
    JobSettings s = settingsFor(BesFile, 32, 3);
    StringSink sink;
    OutputWriter w(s, &sink);
    ASSERT_TRUE(w.writeHeader({2026, 1, 2}));
    w.writeFileLine("H", 1, true, 0);
    w.writeFileLine("A\r\n", 1, false, 0);
    // With true as second argument the page stays short although its third line is missing; only
    // FE FF is added.
    EXPECT_TRUE(w.finishOutput(2, true));
    EXPECT_TRUE(w.writePageCount(1));
    EXPECT_EQ(show(sink.bytes.substr(1025)), show(hex("08 00 FD B3 FE A1 0D FE FF")));
    EXPECT_EQ(sink.bytes.substr(31, 4), "0   ");
}

TEST(OutputWriter, BesCountOfManyPages) {
    JobSettings s = settingsFor(BesFile);
    StringSink sink;
    OutputWriter w(s, &sink);
    ASSERT_TRUE(w.writeHeader({2026, 1, 2}));
    EXPECT_TRUE(w.writePageCount(12000));
    // Five digits do not fit from offset 31, so the first one moves to offset 30. A later, smaller
    // count has to blank that place again, as 10000 (stored as 9999) shows.
    EXPECT_EQ(sink.bytes.substr(30, 5), "11999");
    EXPECT_TRUE(w.writePageCount(10000));
    EXPECT_EQ(sink.bytes.substr(30, 5), " 9999");
}

TEST(OutputWriter, BetPagesAndCount) {
    JobSettings s = settingsFor(BetFile, 32, 3);
    StringSink sink;
    OutputWriter w(s, &sink);
    ASSERT_TRUE(w.writeHeader({2026, 1, 2}));
    w.writeFileLine("H", 1, true, 0);
    w.writeFileLine("AB\n", 1, false, 0);
    w.writeFileLine("C\r\n", 1, false, 0);
    w.writeFileLine("\r", 2, true, 0);
    w.writeFileLine("D\f\r\n", 2, false, 0);
    // BET pages carry no length bytes, and the ending is FE FE FF where BES has FE 0D FE FF.
    EXPECT_TRUE(w.finishOutput(2, false));
    EXPECT_TRUE(w.writePageCount(2));
    EXPECT_EQ(show(sink.bytes.substr(512)),
              show(hex("FD B3 FE A1 A3 FE A9 0D  FE FD  FE B9 0C  FE FE FF")));
    // The count the readers take from the three bytes that end at 31.
    EXPECT_EQ(sink.bytes.substr(29, 6), "  1   ");
    // Unlike in BES, the count is right-aligned: 13 pages give "12" at offsets 30 and 31.
    w.writePageCount(13);
    EXPECT_EQ(sink.bytes.substr(29, 6), " 12   ");
}

TEST(OutputWriter, LdLinesAndCount) {
    JobSettings s = settingsFor(Ld2File, 32, 3);
    StringSink sink;
    OutputWriter w(s, &sink);
    ASSERT_TRUE(w.writeHeader({2026, 1, 2}));
    w.writeFileLine("AB\r\n", 1, true, 0);
    w.writeFileLine("C\n", 1, false, 0);
    w.writeFileLine("D\f\r\n", 1, false, 0);
    w.writeFileLine("E F\r\n", 2, true, 0);
    // The argument is the last line used, so 3 - 1 = 2 bare line feeds complete the page.
    EXPECT_TRUE(w.finishOutput(1, false));
    EXPECT_TRUE(w.writePageCount(2));
    EXPECT_EQ(show(sink.bytes.substr(256)), show(hex("81 83 0D 0A  89 0A  99 0C 0A  91 20 8B 0D 0A  0A 0A")));
    // Pages less one again, here as a binary number with the low byte first.
    EXPECT_EQ(show(sink.bytes.substr(0, 2)), "01 00");
    // One page: 0 in the first two bytes.
    w.writePageCount(1);
    EXPECT_EQ(show(sink.bytes.substr(0, 2)), "00 00");
}

TEST(OutputWriter, BaseLinesAndCount) {
    JobSettings s = settingsFor(BaseFile, 32, 4);
    StringSink sink;
    OutputWriter w(s, &sink);
    ASSERT_TRUE(w.writeHeader({2026, 1, 2}));
    for (const char* line : {"AB\r\n", "C\n", "D\r", "E", "F\f\r\n"})
        w.writeFileLine(line, 1, false, 0);
    // The filling goes by the line number passed, not by the lines written: five were written, yet
    // 4 - 2 = 2 lines of two blanks follow, then the end mark 1A. Every line ends in CR LF here,
    // whatever end it came with.
    EXPECT_TRUE(w.finishOutput(2, false));
    EXPECT_TRUE(w.writePageCount(3));
    EXPECT_EQ(sink.bytes.substr(514), "AB\r\nC\r\nD\r\nE\r\nF\r\n  \r\n  \r\n\x1a");
    EXPECT_EQ(sink.bytes.substr(504, 4), "0003");
    w.writePageCount(12345);
    // BASE stores the count itself, capped at 9999 so that it cannot run into the cells and lines
    // behind it. A single-digit line count is padded with a blank.
    EXPECT_EQ(sink.bytes.substr(504, 8), "999932 4");
}

TEST(OutputWriter, NabccLinesAsLaidOut) {
    JobSettings s = settingsFor(NabccFile, 32, 3);
    StringSink sink;
    OutputWriter w(s, &sink);
    ASSERT_TRUE(w.writeHeader({2026, 1, 2}));
    for (const char* line : {"AB\r\n", "C\f\r\n", "D\n"})
        w.writeFileLine(line, 1, false, 0);
    EXPECT_TRUE(w.finishOutput(1, false));
    EXPECT_TRUE(w.writePageCount(2));
    // Unlike BASE, NABCC leaves the bare line feed after D as it is; the form feed after C is
    // dropped all the same.
    EXPECT_EQ(sink.bytes.substr(514), "AB\r\nC\r\nD\n  \r\n  \r\n\x1a");
    EXPECT_EQ(sink.bytes.substr(504, 8), "000232 3");
}

TEST(OutputWriter, LowerCaseTextThroughATextFile) {
    testfiles::Folder folder;
    std::string path = folder.file("out.brl");
    JobSettings s = settingsFor(StandardBraille);
    s.lowerCaseOutput = true;
    {
        // The writer keeps only a raw pointer, so the sink is declared first and outlives it.
        std::unique_ptr<FileSink> sink = FileSink::create(path, true);
        ASSERT_TRUE(sink);
        OutputWriter w(s, sink.get());
        EXPECT_TRUE(w.writeFileLine("AB@^_?\n", 1, false, 0));
        EXPECT_TRUE(w.writeText(""));
        EXPECT_TRUE(sink->close());
    }
    // Besides the letters, @ and ^ change to ` and ~, while _ stays. The return comes from the
    // text sink, not from the writer.
    EXPECT_EQ(testfiles::read(path), "ab`~_?\r\n");
}

TEST(OutputWriter, DeviceFeedsAndPageBlocks) {
    struct Case { int model; std::string bytes; const char* note; };
    // The literals are split after \x1b where a hex digit follows, since "\x1bA" would be read as
    // one longer escape.
    const Case cases[] = {
        {1, "\f\f", "a form feed for the page, another to end"},
        {11, "\r\n\f\r\n\f", "a line end before the form feed"},
        {16, "\r\n\f\r\n\f", "the same"},
        {10, "\f\f\x1b" "A\x1bZ\x1b" "B\x1blU", "the end string after the last feed"},
        {17, "\x02\x1bHk\r\n\x01" "b\r\n\f\x03", "the page block, then the end mark"},
    };
    for (const Case& c : cases) {
        JobSettings s = settingsFor(PrinterOutput);
        s.model = c.model;
        StringSink sink;
        OutputWriter w(s, &sink);
        // Model 17 sends nothing until the page feed, which puts out the collected kana lines
        // after 02 ESC H and the braille lines after 01.
        if (c.model == 17)
            w.collectLines("k\r\n", "b\r\n");
        EXPECT_TRUE(w.pageFeed());
        EXPECT_TRUE(w.sendEnd());
        EXPECT_EQ(show(sink.bytes), show(c.bytes)) << c.note;
    }
}

TEST(OutputWriter, FourDigitField) {
    EXPECT_EQ(fourDigitField(0), "0000");
    EXPECT_EQ(fourDigitField(7), "0007");
    EXPECT_EQ(fourDigitField(100), "0100");
    // Larger numbers are capped rather than cut, so the field keeps its four characters.
    EXPECT_EQ(fourDigitField(10000), "9999");
}

} // namespace

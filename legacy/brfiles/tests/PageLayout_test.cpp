#include "legacy/brfiles/PageLayout.h"

#include "legacy/brfiles/BackTranslator.h"
#include "legacy/brfiles/EmbosserModels.h"
#include "legacy/brfiles/InfoFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace legacy;
using testfiles::hex;
using testfiles::show;

namespace {

// A layout writing into memory. Standard braille text shows the lines as
// they are, each ending in a line feed.
struct Layout {
    JobSettings settings;
    StringSink sink;
    OutputWriter writer{settings, &sink};
    PageLayout layout{settings, writer};

    explicit Layout(int outputType, int cells = 32, int lines = 22) {
        settings.outputType = outputType;
        settings.layout.charsPerLine = cells;
        settings.linesPerPage = lines;
        settings.startPage = 1;
        settings.endPage = 999;
    }
    std::string text(const std::vector<std::string>& pieces) {
        layout.startPass(false);
        for (const std::string& p : pieces)
            EXPECT_TRUE(layout.layoutText(p));
        return sink.bytes;
    }
};

std::string blanks(int n) { return std::string(n, ' '); }
std::string numberLine(const char* number, int cells = 32) { return blanks(cells - 5) + number; }

TEST(PageLayout, Wrapping) {
    struct Case { std::string piece; std::vector<std::string> lines; const char* note; };
    const Case cases[] = {
        {std::string(32, 'A') + " " + "BCDEFGH", {std::string(32, 'A'), "BCDEFGH"},
         "a blank at the width: the next line begins after it"},
        {std::string(29, 'A') + "#BCDEFGHIJK", {std::string(29, 'A'), "#BCDEFGHIJK"},
         "no blank: before the number sign"},
        {std::string(29, 'A') + "7BCDEFGHIJK", {std::string(29, 'A'), "7BCDEFGHIJK"}, "or before a 7"},
        {std::string(40, 'A'), {std::string(32, 'A'), std::string(8, 'A')}, "neither: a hard cut"},
        {"AB CD" + std::string(30, 'E'), {"AB ", "CD" + std::string(30, 'E')}, "after the last blank"},
        {blanks(8) + std::string(40, 'A'), {blanks(8) + std::string(24, 'A'), blanks(10) + std::string(16, 'A')},
         "8 blanks: a hanging paragraph"},
        {"ABC   \r\n", {"ABC"}, "trailing blanks and line ends go"},
        {"", {"  "}, "an empty piece is two blanks"},
        {std::string(32, 'A') + "\n", {std::string(32, 'A')}, "a line feed at the width ends the paragraph"},
    };
    for (const Case& c : cases) {
        Layout l(StandardBraille);
        std::string expected = numberLine("#A") + "\n";
        for (const std::string& line : c.lines)
            expected += line + "\n";
        EXPECT_EQ(l.text({c.piece}), expected) << c.note;
    }
}

TEST(PageLayout, IndentationTabAndRightAlignment) {
    struct Case { int indentation; int tab; bool right; std::string piece; std::vector<std::string> lines; };
    const Case cases[] = {
        {2, -1, false, std::string(40, 'A'), {"  " + std::string(30, 'A'), "  " + std::string(10, 'A')}},
        {0, 4, false, std::string(40, 'A'), {blanks(4) + std::string(28, 'A'), blanks(6) + std::string(12, 'A')}},
        {0, -1, true, "ABC", {blanks(29) + "ABC"}},
        {2, -1, true, "ABC", {blanks(29) + "ABC"}},
        {0, -1, true, std::string(32, 'A'), {std::string(32, 'A')}},
    };
    for (const Case& c : cases) {
        Layout l(StandardBraille);
        l.settings.layout.indentation = c.indentation;
        l.settings.layout.tabOffset = c.tab;
        l.settings.layout.rightAlign = c.right;
        std::string expected = numberLine("#A") + "\n";
        for (const std::string& line : c.lines)
            expected += line + "\n";
        EXPECT_EQ(l.text({c.piece}), expected) << c.piece << " " << c.indentation << " " << c.tab;
    }
}

TEST(PageLayout, PageNumbers) {
    // Two lines a page: the number line and one line of text.
    Layout l(StandardBraille, 32, 2);
    std::vector<std::string> pieces(12, "X");
    std::string out = l.text(pieces);
    EXPECT_EQ(out.substr(out.size() - 33), numberLine("#AB") + "\nX\n");
    EXPECT_EQ(l.layout.pageNumber(), 12);
    EXPECT_EQ(l.layout.finishPass(), 12);

    Layout off(StandardBraille, 32, 2);
    off.settings.pageNumbers = false;
    EXPECT_EQ(off.text({"X"}), blanks(27) + "\nX\n");

    // A first page number lowered by a start page: no number below 1.
    Layout low(StandardBraille, 32, 2);
    low.settings.firstPageNumber = -1;
    EXPECT_EQ(low.text({"X", "Y", "Z"}), blanks(27) + "\nX\n" + blanks(27) + "\nY\n" + numberLine("#A") + "\nZ\n");
}

TEST(PageLayout, FormFeedFillsABasePage) {
    Layout l(BaseFile, 32, 5);
    l.text({"AB\fCD", "EF"});
    EXPECT_EQ(l.sink.bytes, numberLine("#A") + "\r\nABCD\r\n  \r\n  \r\n  \r\n" + numberLine("#B") + "\r\nEF\r\n");
    EXPECT_TRUE(l.writer.finishOutput(l.layout.lineNumber(), false));
    EXPECT_EQ(l.sink.bytes.substr(l.sink.bytes.size() - 17), "EF\r\n  \r\n  \r\n  \r\n\x1a");
}

TEST(PageLayout, BesLinesCarryTheirIndentation) {
    Layout l(BesFile, 32, 22);
    l.settings.layout.indentation = 2;
    ASSERT_TRUE(l.writer.writeHeader({2026, 1, 2}));
    l.text({std::string(40, 'A')});
    // The page number line without a line end, then lines of 30 cells,
    // the first with the indentation encoded; a wrapped line ends with
    // its line feed removed, a paragraph with its carriage return.
    const std::string a = "\xa1";
    std::string a30, a10;
    for (int i = 0; i < 30; ++i)
        a30 += a;
    for (int i = 0; i < 10; ++i)
        a10 += a;
    const std::string number = std::string(27, '\xa0') + "\xdc\xa1";
    EXPECT_EQ(show(l.sink.bytes.substr(1025)),
              show(hex("FD FD FD") + number + hex("F6 A2 FE") + a30 + hex("FE") + a10 + "\r"));
}

TEST(PageLayout, LdWrappedLinesKeepTheirBlanks) {
    Layout l(Ld2File, 10, 22);
    l.text({"ABCDEFGHIJ  KL", "MNOPQRSTUV W"});
    // After the page number line: the blanks skipped at the width come
    // back before the line feed of a wrapped line.
    const std::string body = l.sink.bytes;
    EXPECT_EQ(show(body.substr(body.find('\n') + 1)),
              show(hex("81 83 89 99 91 8B 9B 93 8A 9A 20 20 0A  85 87 0D 0A") +
                   hex("8D 9D 95 8F 9F 97 8E 9E E5 E7 20 0A  FA 0D 0A")));
}

TEST(PageLayout, BrailleInputToStandardBraille) {
    Layout l(StandardBraille, 32, 3);
    l.settings.inputType = BesFile;
    l.layout.startPass(false);
    const std::vector<std::string> lines = {"TITLE\n", "ABC \n", "DEF\r\n", "TITLE2\n", "GHI\r\n"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(l.layout.copyBrailleLine(lines[i], i + 1 < lines.size() ? lines[i + 1] : ""));
    EXPECT_EQ(l.sink.bytes, "ABC DEF\nGHI\n");
}

TEST(PageLayout, BaseInputJoinsIntoStandardBraille) {
    Layout l(StandardBraille, 10, 4);
    l.settings.inputType = BaseFile;
    l.layout.startPass(false);
    const std::vector<std::string> lines = {"     #A\r\n", "ABCD\r\n", "EF GH\r\n", "IJKLMNOP\r\n"};
    for (size_t i = 0; i < lines.size(); ++i)
        l.layout.copyBrailleLine(lines[i], i + 1 < lines.size() ? lines[i + 1] : "");
    // "EF" would have fitted after "ABCD": that line ended its paragraph;
    // "IJKLMNOP" would not have fitted after "EF GH": that line was wrapped.
    EXPECT_EQ(l.sink.bytes, "ABCD\nEF GH IJKLMNOP\n");
}

TEST(PageLayout, BrailleInputToBase) {
    Layout l(BaseFile, 10, 3);
    l.settings.inputType = Ld2File;
    l.layout.startPass(false);
    const std::vector<std::string> lines = {"HEAD\r\n", "\n", "ABCDEFGHIJ   \r\n", "X\f\r\n", "NEXT\r\n"};
    for (size_t i = 0; i < lines.size(); ++i)
        l.layout.copyBrailleLine(lines[i], i + 1 < lines.size() ? lines[i + 1] : "");
    // An empty line becomes two blanks; blanks past the width go; a page
    // ended by its form feed is filled; each page begins with its own line.
    EXPECT_EQ(l.sink.bytes, "HEAD\r\n  \r\nABCDEFGHIJ\r\nX\r\n  \r\n  \r\nNEXT\r\n");
}

TEST(PageLayout, BaseInputToBesContinuesParagraphs) {
    Layout l(BesFile, 10, 4);
    l.settings.inputType = BaseFile;
    l.layout.startPass(false);
    const std::vector<std::string> lines = {"     #A\r\n", "ABCD EF\r\n", "GHIJ\r\n", "  KL\r\n"};
    for (size_t i = 0; i < lines.size(); ++i)
        l.layout.copyBrailleLine(lines[i], i + 1 < lines.size() ? lines[i + 1] : "");
    // A long line before a line that goes on becomes a wrapped line (its
    // blank kept, its line feed removed by the cell coding); before a line
    // that begins with a blank it keeps its paragraph end.
    EXPECT_EQ(show(l.sink.bytes), show(hex("FD FD FD  A0 A0 A0 A0 A0 DC A1") +
                                       hex("FE A1 A3 A9 B9 A0 B1 AB A0") + hex("FE BB B3 AA BA 0D") +
                                       hex("FE A0 A0 A5 A7 0D")));
}

TEST(PageLayout, DevicePagesAndSides) {
    struct Case { int sides; bool even; int start; int model; std::string bytes; const char* note; };
    const Case cases[] = {
        {1, false, 3, 1, numberLine("#C", 10) + "\r\n3" + "\f" + numberLine("#D", 10) + "\r\n4",
         "from page 3: no page feed before it, none after the last line"},
        {2, false, 1, 7, numberLine("#A", 10) + "\r\n1" + "\f" + numberLine("#C", 10) + "\r\n3",
         "the odd pass of a double-sided job"},
        {2, true, 1, 7, "\x1b" "3\x1b" "22" "\f\x1b" "3\x1b" "24",
         "the even pass: back-side strings, no number lines"},
    };
    for (const Case& c : cases) {
        Layout l(PrinterOutput, 10, 2);
        l.settings.sides = c.sides;
        l.settings.startPage = c.start;
        l.settings.model = c.model;
        l.layout.startPass(c.even);
        for (const char* p : {"1", "2", "3", "4"})
            EXPECT_TRUE(l.layout.layoutText(p));
        EXPECT_EQ(show(l.sink.bytes), show(c.bytes)) << c.note;
    }
}

TEST(PageLayout, CollectingModelsKeepEveryLineEnd) {
    Layout l(PrinterOutput, 10, 2);
    l.settings.model = kInkLineModel;
    l.layout.startPass(false);
    l.layout.layoutText("1");
    l.layout.layoutText("2");
    // The second page's start sends the first page's block.
    const std::string& bytes = l.sink.bytes;
    ASSERT_EQ(bytes.substr(0, 3), "\x02\x1bH");
    size_t braille = bytes.find('\x01');
    ASSERT_NE(braille, std::string::npos);
    EXPECT_EQ(bytes.substr(braille + 1), numberLine("#A", 10) + "\r\n1\r\n\f");
}

TEST(PageLayout, EndPageStopsTheLayout) {
    Layout l(PrinterOutput, 10, 2);
    l.settings.endPage = 2;
    l.layout.startPass(false);
    for (const char* p : {"1", "2"})
        l.layout.layoutText(p);
    EXPECT_FALSE(l.layout.pastEndPage());
    l.layout.layoutText("3");
    EXPECT_TRUE(l.layout.pastEndPage());
    EXPECT_EQ(l.sink.bytes, numberLine("#A", 10) + "\r\n1\f" + numberLine("#B", 10) + "\r\n2");
    EXPECT_EQ(l.layout.finishPass(), 2);
}

TEST(PageLayout, KanaLinesOfModel15) {
    Layout l(PrinterOutput, 10, 4);
    l.settings.model = kKanaLineModel;
    l.layout.startPass(false);
    PositionMap map;
    for (unsigned short i = 0; i < 14; ++i)
        map.push_back(i);
    ASSERT_TRUE(l.layout.layoutWithKana("ABCD EFGHIJ KL", map, "abcd efghij kl"));
    const std::string on = "\x1bP\x1bl\x19", off = "\x1b" "B\x1blA";
    EXPECT_EQ(show(l.sink.bytes), show(on + "     #1\r\n" + off + "     #A\r\n" + on + "abcd\r\n" + off +
                                       "ABCD\r\n" + on + "efghij kl\r\n" + off + "EFGHIJ KL\r\n"));
}

TEST(PageLayout, KanaLinesFollowTheBlanksAndTheMap) {
    // Model 18 collects the page; the indentation is matched by full-width
    // blanks; a kana syllable of two bytes maps to one cell.
    Layout l(PrinterOutput, 10, 4);
    l.settings.model = kKanaCollectModel;
    l.settings.layout.indentation = 1;
    l.layout.startPass(false);
    // Braille "AB CDEFGHIJ": the kana "ab" for cells 0-1, "cd" for the
    // blank and the next word.
    PositionMap map = {0, 1, 2, 3};
    ASSERT_TRUE(l.layout.layoutWithKana("AB CDEFGHIJ", map, "ab c"));
    ASSERT_TRUE(l.writer.pageFeed());
    std::string bytes = l.sink.bytes;
    // The page block: kana lines after 02 ESC H, braille lines after 01.
    size_t braille = bytes.find('\x01');
    ASSERT_NE(braille, std::string::npos);
    EXPECT_EQ(bytes.substr(braille + 1), "     #A\r\n AB\r\n CDEFGHIJ\r\n\f");
    // The kana line of " AB" begins with a full-width blank (its JIS code
    // 21 21 between ESC 5 marks) after the three of every line.
    const std::string blank = "\x1b\x05\x21\x21\x1b\x05";
    EXPECT_NE(bytes.find("\x1bK" + blank + blank + blank + blank + "\x1bH" + "ab\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(blank + "\x1bH" + "c\r\n"), std::string::npos);
}

TEST(PageLayout, InformationRecords) {
    Layout l(BesFile, 10, 3);
    StringSink info;
    l.layout.setInfoOutput(&info);
    l.layout.startPass(false);
    PositionMap map;
    for (unsigned short i = 0; i < 11; ++i)
        map.push_back(i);
    ASSERT_TRUE(l.layout.layoutWithInfo("ABCD EFGHIJ\n", map, "abcd efghij"));
    ASSERT_TRUE(l.layout.layoutWithInfo("XY", PositionMap{0, 1}, "xy"));
    ASSERT_TRUE(l.layout.layoutWithInfo("Z\n", PositionMap{0}, "z"));
    // A page header record at each page's first line, then one record a
    // line: C goes on, R ends a paragraph; the piece without a line feed
    // ends with a line feed alone.
    EXPECT_EQ(info.bytes, "T     1\nCabcd \nRefghij\nT     2\nCxy\nRz\n");
}

TEST(PageLayout, InformationOfBrailleInput) {
    Layout l(BesFile, 10, 3);
    l.settings.inputType = BesFile;
    StringSink info;
    BackTranslator reader;
    l.layout.setInfoOutput(&info);
    l.layout.setBackTranslator(&reader);
    l.layout.startPass(false);
    for (const char* line : {"TITLE\n", "ABC\r\n", "ABC\n"})
        ASSERT_TRUE(l.layout.layoutWithInfo(line, PositionMap(), ""));
    // The braille head line is the page's header; each line's kana is its
    // reading in hiragana (a i u).
    EXPECT_EQ(info.bytes, "TTITLE\nR\x82\xa0\x82\xa2\x82\xa4\nC\x82\xa0\x82\xa2\x82\xa4\n");
}

TEST(PageLayout, BreakPosition) {
    struct Case { const char* text; size_t width; size_t at; };
    const Case cases[] = {
        {"AB CD EF", 6, 6}, {"AB CDEFG", 6, 3}, {"   ABCDEFG", 6, 6}, {"ABC#DEF", 6, 3},
        {"#ABCDEF", 6, 6},  {"  #ABCDE", 6, 6}, {"AB7CDEF", 6, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakPosition(c.text, c.width), c.at) << c.text;
}

} // namespace

/*
 * Builds small braille files in memory and checks what readHeader and BrailleFileReader make of
 * them. The header helpers give BES, BET and BASE files a valid start, to which a test adds its
 * page data. The line tests pass the string through readAll, which loads it and collects each line
 * with its ending and title flag, and expectLines compares these with lines written by hand.
 */
#include "legacy/brfiles/BrailleFileReader.h"

#include "legacy/brfiles/JobSettings.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace legacy;
using testfiles::hex;

namespace {

// Headers as the spelling of each format gives them: 32 cells, 3 lines.
std::string besHeader(const char* count) {
    // The five bytes of the count field from offset 30.
    std::string h = "%BET400%" + std::string(12, ' ') + "E533 3    " + count;
    // The padding fixes where the records begin: 512 bytes, four marks and 508 blanks make 1024,
    // then comes the closing ff. The field 33 in the header stands for 32 cells, one more than the
    // line holds.
    h.resize(512, ' ');
    return h + "\xff\xff\xffT" + std::string(508, ' ') + "\xff";
}
std::string betHeader(const char* countAt29) {
    std::string h = "%BET200%2026/01/02  E533 3   " + std::string(countAt29);
    h.resize(47, ' ');
    return h + std::string(122, '\xa0') + "   " + std::string(70, '\xa0') + std::string(270, ' ');
}
std::string baseHeader(const char* count) { return std::string(504, ' ') + count + "32 3\r\n"; }

struct Line {
    std::string text;
    int end;
    bool head;
};

std::vector<Line> readAll(const std::string& file, int type, int lines = 3) {
    BrailleFileReader r;
    r.load(file, type, lines);
    std::vector<Line> out;
    std::string line;
    int end;
    // lineWasHead tells of the line just read, so it is asked before the next readLine. The limit
    // of 100 ends the loop even if End never comes.
    while ((end = r.readLine(&line)) != BrailleFileReader::End && out.size() < 100)
        out.push_back(Line{line, end, r.lineWasHead()});
    return out;
}

void expectLines(const std::vector<Line>& got, const std::vector<Line>& want, const char* note) {
    // ASSERT_EQ leaves this function when the counts differ, so got[i] below cannot run past the
    // end.
    ASSERT_EQ(got.size(), want.size()) << note;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << note << " line " << i;
        EXPECT_EQ(got[i].end, want[i].end) << note << " line " << i;
        EXPECT_EQ(got[i].head, want[i].head) << note << " line " << i;
    }
}

const int C = BrailleFileReader::GoesOn, R = BrailleFileReader::ParagraphEnd, P = BrailleFileReader::PageEnd;

TEST(BrailleFileReader, Headers) {
    struct Case { std::string file; int type; bool ok; int cells; int lines; int pages; const char* note; };
    // BES, BET and LD2 hold the number of pages less one, so 11999 reads as 12000, while BASE
    // holds the number itself. LD2 also holds the lines less one: 02 gives 3.
    const Case cases[] = {
        {baseHeader("0003"), BaseFile, true, 32, 3, 3, "BASE"},
        {baseHeader("0003").substr(0, 511) + "\r\n", NabccFile, false, 0, 0, 0, "the first line must be 514 bytes"},
        {hex("04 00 00 00 20 00 02 00 01 00") + std::string(246, ' '), Ld2File, true, 32, 3, 5, "LD2"},
        {hex("04 00"), Ld2File, false, 0, 0, 0, "short"},
        {betHeader("  1   "), BetFile, true, 32, 3, 2, "BET, the count right-aligned at 29-31"},
        {betHeader("  1   ").replace(29, 6, "  12  "), BetFile, true, 32, 3, 13, "as older files have it at 31"},
        {besHeader(" 1   "), BesFile, true, 32, 3, 2, "BES"},
        {besHeader("11999"), BesFile, true, 32, 3, 12000, "BES of 12,000 pages"},
        {besHeader(" x   "), BesFile, false, 0, 0, 0, "no number"},
        {"", StandardBraille, true, 99, 65535, 2, "standard braille has no header"},
    };
    for (const Case& c : cases) {
        BrailleFileHeader h;
        EXPECT_EQ(readHeader(c.file, c.type, &h), c.ok) << c.note;
        if (!c.ok)
            continue;
        EXPECT_EQ(h.charsPerLine, c.cells) << c.note;
        EXPECT_EQ(h.linesPerPage, c.lines) << c.note;
        EXPECT_EQ(h.pages, c.pages) << c.note;
    }
}

TEST(BrailleFileReader, HeaderOfAFileIsReadAndRewound) {
    testfiles::Folder folder;
    std::string path = folder.file("a.bes");
    testfiles::write(path, besHeader(" 4   "));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    BrailleFileHeader h;
    EXPECT_TRUE(readHeader(f, BesFile, &h));
    EXPECT_EQ(h.pages, 5);
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}

TEST(BrailleFileReader, BesLines) {
    // A record starts with its length, low byte first, which counts its own two bytes: 0D 00
    // covers 13 bytes up to the last FE. F6 A2 at a line's end puts two blanks before the next
    // line, so C comes out indented.
    std::string file = besHeader(" 1   ") + hex("0D 00 FD B3  FE A1 A3  F6 A2 FE A9 0D  FE") +
                       hex("0B 00 FD  F6 A2 FE B9 0C  FE 0D FE FF");
    expectLines(readAll(file, BesFile),
                {{"H\n", C, true}, {"AB\n", C, false}, {"  C\r\n", R, false}, {"\r\n", R, true},
                 {"  D\f\r\n", P, false}},
                "BES");
}

TEST(BrailleFileReader, BesPageIsFull) {
    // Lines past the lines per page are not read; a prologue before the
    // records is passed over, and a record's length is kept to.
    std::string file = besHeader(" 0   ");
    file.back() = '\xf7';
    file += hex("A0 A1 FF") + hex("0A 00 FD A1 FE A3 FE A9 FE 99") + hex("FF");
    // The header says 3 lines but the call passes 2, and the call's number decides, so C is
    // dropped.
    expectLines(readAll(file, BesFile, 2), {{"A\n", C, true}, {"B\n", C, false}}, "full page");
}

TEST(BrailleFileReader, BetLines) {
    std::string file = betHeader("  1   ") + hex("FD B3 FE A1 A3 FE A9 0D  FE FD  FE B9 0C  FE FE FF");
    expectLines(readAll(file, BetFile),
                {{"H\n", C, true}, {"AB\n", C, false}, {"C\r\n", R, false}, {"\r\n", R, true},
                 {"D\f\r\n", P, false}},
                "BET");
}

TEST(BrailleFileReader, Ld2Lines) {
    // 0D before 0A makes a paragraph end, and 0A alone lets the line go on. The last 0A has no
    // text before it, and such an empty line reads as a paragraph end.
    std::string file = hex("01 00 00 00 20 00 02 00 01 00") + std::string(246, ' ') +
                       hex("81 83 0D 0A  89 0A  99 0C 0A  91 20 B1 0D 0A  0A");
    expectLines(readAll(file, Ld2File),
                {{"AB\r\n", R, false}, {"C\n", C, false}, {"D\f\r\n", P, false}, {"E A\r\n", R, false},
                 {"\r\n", R, false}},
                "LD2");
}

TEST(BrailleFileReader, TextLines) {
    // 1A ends the reading. Its literal is kept apart from the next word, whose first letters are
    // hex digits and would be taken into the escape.
    std::string base = baseHeader("0002") + "AB\r\nC\n" + "D\f" + "  \r\n" + "\x1a" + "after";
    expectLines(readAll(base, BaseFile),
                {{"AB\r\n", R, false}, {"C\n", C, false}, {"D\f\n", P, false}, {"  \r\n", R, false}}, "BASE");
    // A double-byte character is read whole, a line ends at 10,000 bytes.
    std::string text = std::string("\x83\x0a") + "x\n" + std::string(10001, 'A');
    std::vector<Line> lines = readAll(text, StandardBraille);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "\x83\x0ax\n");
    EXPECT_EQ(lines[1].text.size(), 10000u);
    EXPECT_EQ(lines[2].text, "A");
}

TEST(BrailleFileReader, RewindReadsAgain) {
    BrailleFileReader r;
    r.load(betHeader("  0   ") + hex("FD A1 FE A3 0D FE FE FF"), BetFile, 3);
    std::string a, b;
    r.readLine(&a);
    EXPECT_GT(r.position(), 512u);
    // Without this the second read would give the B line.
    r.rewind();
    r.readLine(&b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(r.size(), 512u + 8u);
}

} // namespace

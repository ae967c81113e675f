/*
 * Checks the byte-level side of LegacyConverter: reading a .dyx into a ConvertedDocument, writing
 * a .dyx as BES bytes, and turning BES bytes with an EIL text back into a .dyx. Expected results
 * are literal tables or test data files, and the plain sample goes through both directions and
 * must give the same BES bytes again. dyxOf and besForm wrap a few lines or records in a complete
 * file, so that a case shows only what it is about. The last test feeds altered samples through
 * all three steps.
 */
#include "editor/formats/LegacyConverter.h"

#include "editor/formats/BesFile.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// What readDyxBytes returns is not passed on; the tests judge the record alone. With both keep
// values at 0, continued lines are joined into paragraphs.
ConvertedDocument readDyx(const std::string& bytes, int keepBrailleLines = 0, int keepLines = 0) {
    ConvertedDocument record;
    LegacyConverter().readDyxBytes(bytes, &record, keepBrailleLines, keepLines);
    return record;
}

TEST(LegacyConverterReadDyx, ReadsTheWrittenFile) {
    ConvertedDocument r = readDyx(testDataBytes("plain.dyx"));
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.cellsPerLine, 10);
    EXPECT_EQ(r.linesPerPage, 3);
    EXPECT_EQ(r.firstPageNumber, 1);
    EXPECT_FALSE(r.hasKana);
    EXPECT_EQ(r.textHeads, Strings({"\x8c\xa9\x8f\x6f\x82\xb5"}));
    // Inside a paragraph 0x0B is a line break that was kept, and a form feed at the end says that
    // the page ended there too.
    EXPECT_EQ(r.textParagraphs, Strings({"\x96\x7b\x95\xb6\f", "", "", ""}));
    EXPECT_EQ(r.brailleHeads, Strings({"ABC", ""}));
    EXPECT_EQ(r.brailleParagraphs, Strings({"DEF\x0b\f", "", ""}));
    EXPECT_TRUE(r.kanaParagraphs.empty());

    ConvertedDocument x = readDyx(testDataBytes("extended.dyx"));
    EXPECT_EQ(x.mode, 8);
    EXPECT_EQ(x.firstPageNumber, 5);
    EXPECT_TRUE(x.brailleParagraphs.empty()); // 't' and '1' lines are not read as paragraphs
    EXPECT_TRUE(x.kanaParagraphs.empty());
    EXPECT_FALSE(x.hasKana);
}

TEST(LegacyConverterReadDyx, Headers) {
    // What the header leaves out keeps its default, seen in the empty file: mode 0, 32 cells, 21
    // lines, first page 1. A key given twice takes the later value, so BR_E2_J followed by
    // BR_NAB_J reads as 8. Mode names are matched with their case, and the lower-case one leaves
    // the mode at 0.
    struct Case { const char* text; int mode; int cells; int lines; int first; };
    const Case cases[] = {
        {"", 0, 32, 21, 1},
        {"#mode:BR_J_E1\n", 1, 32, 21, 1},
        {"#mode:BR_J_COMX\r\n", 3, 32, 21, 1},  // names are compared as prefixes
        {"#mode:BR_E2_J\n#mode:BR_NAB_J\n", 8, 32, 21, 1},
        {"#mode:br_j_e1\n", 0, 32, 21, 1},
        {"#char/line:38\n#line/page:28\n#firstpageno:7\n", 0, 38, 28, 7},
        {"#firstpageno:3\n#char/line:20\n", 0, 32, 21, 3},  // the first page number ends the header pass
        {"#char/line:20\x1a#line/page:5\n", 0, 20, 21, 1},  // Ctrl-Z ends the data
    };
    for (const Case& c : cases) {
        ConvertedDocument r = readDyx(c.text);
        EXPECT_EQ(r.mode, c.mode) << c.text;
        EXPECT_EQ(r.cellsPerLine, c.cells) << c.text;
        EXPECT_EQ(r.linesPerPage, c.lines) << c.text;
        EXPECT_EQ(r.firstPageNumber, c.first) << c.text;
    }
}

TEST(LegacyConverterReadDyx, BrailleParagraphs) {
    // The width matters to the joining rules: with 32 cells a line of 32 letters is full, while
    // one of ten is short.
    const std::string head = "#char/line:32\n@tenji\n";
    // A C line goes on in the next line, an R line ends the paragraph, and a P line ends the page
    // as well, which adds a form feed.
    struct Case { std::string body; int keepBraille; int keepLines; Strings paragraphs; Strings heads; const char* note; };
    // In the second case the 32 letters join "AB " directly because their line is full, and "AB "
    // joins "C" directly because it ends in a blank, giving the letters followed by "AB C". In the
    // first case neither holds, so 0x0B stands at both joins. Some literals are split because a
    // hex escape would take the letters A to F after it as digits.
    const Case cases[] = {
        {"CABCDEFGHIJ\nCABCDEFGHIJ\nRKL\n", 0, 0, {"ABCDEFGHIJ\x0b" "ABCDEFGHIJ\x0bKL"}, {},
         "short continued lines keep their breaks"},
        {"C" + std::string(32, 'A') + "\nCAB \nRC\n", 0, 0, {std::string(32, 'A') + "AB C"}, {},
         "a full line and one ending in a blank join plainly"},
        {"CAB\nCCD\n", 0, 0, {"AB\x0b" "CD"}, {}, "the last paragraph loses its final break"},
        {"CAB \nRCD  \n", 1, 0, {"AB", "CD"}, {}, "braille lines kept: C is R, trailing blanks go"},
        {"CAB \nRCD  \n", 2, 0, {"AB ", "CD  "}, {}, "another keep value leaves the blanks"},
        {"CAB \nPCD  \n", 0, 1, {"AB", "CD\f"}, {}, "lines kept: each C line is a paragraph"},
        {"PCD  \n", 0, 0, {"CD  \f"}, {}, "a page end keeps the blanks without flags"},
        {"TIDX   #A\nR\nXignored\n\nRZ\n", 0, 0, {"", "Z"}, {"IDX   #A"}, "heads, other letters and empty lines"},
    };
    for (const Case& c : cases) {
        // The line after @endtenji would turn up as a paragraph "after" if reading went on past
        // the end of the section.
        ConvertedDocument r = readDyx(head + c.body + "@endtenji\nRafter\n", c.keepBraille, c.keepLines);
        EXPECT_EQ(r.brailleParagraphs, c.paragraphs) << c.note;
        EXPECT_EQ(r.brailleHeads, c.heads) << c.note;
    }
}

TEST(LegacyConverterReadDyx, TextAndKanaSections) {
    // Text lines join without the 0x0B that short braille lines get: "Ca", "Cb " and "Rc" become
    // "ab c". A paragraph still open when the section ends is kept, as "e" shows. Section names
    // match in either case, and hasKana needs a kana paragraph: a section with just a head leaves
    // it false.
    struct Case { std::string file; int keepLines; Strings text; Strings kana; bool hasKana; Strings heads; };
    const Case cases[] = {
        {"@text\nTh\nCa\nCb \nRc\nPd\nCe\n@endtext\n", 0, {"ab c", "d\f", "e"}, {}, false, {"h"}},
        {"@TEXT\r\nCa \r\nCb\r\n@EndText\r\nRx\r\n", 1, {"a", "b"}, {}, false, {}},
        {"@kana\nTk\nRa\n@endkana\n", 0, {}, {"a"}, true, {}},
        {"@kana\nTk\n@endkana\n", 0, {}, {}, false, {}},
        {"@text\nRa\n", 0, {"a"}, {}, false, {}}, // no end line: the file ends the section
    };
    for (const Case& c : cases) {
        ConvertedDocument r = readDyx(c.file, 0, c.keepLines);
        EXPECT_EQ(r.textParagraphs, c.text) << c.file;
        EXPECT_EQ(r.kanaParagraphs, c.kana) << c.file;
        EXPECT_EQ(r.hasKana, c.hasKana) << c.file;
        EXPECT_EQ(r.textHeads, c.heads) << c.file;
        EXPECT_TRUE(r.brailleParagraphs.empty());
    }
}

TEST(LegacyConverter, PlaceHeadPageNumber) {
    // The number goes into a field four cells from the right edge, or five for four digits. At 10
    // cells "#AB" therefore starts after six characters and leaves a blank behind TITLE, while
    // "#ABCD" starts right after it. The digits 1 to 4 are written as A to D. With numbers off,
    // the line loses its number only if that is the page's own.
    struct Case { const char* line; int cells; int number; bool on; const char* out; };
    const Case cases[] = {
        {"TITLE", 10, 12, true, "TITLE #AB"},
        {"TITLE", 10, 0, true, "TITLE"},                   // no number for page 0
        {"TITLE  ", 10, 1234, true, "TITLE#ABCD"},         // four digits start one further left
        {"TITLE    #AB", 12, 12, true, "TITLE    #AB"},    // already there in braille letters
        {"TITLE   X", 10, 3, true, "TITLE   X"},           // the field is taken
        {"TITLE #12", 10, 12, false, "TITLE"},             // numbers off: the number goes
        {"TITLE #13", 10, 12, false, "TITLE #13"},         // another number stays
        {"TITLE   ", 10, 12, false, "TITLE"},
        {"", 4, 5, true, "#E"},
        {"AB", 3, 5, true, "AB"},                          // no room for the field
        {"AB  ", 200, 5, true, "AB"},                      // too wide a line is left alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeHeadPageNumber(c.line, c.cells, c.number, c.on), c.out) << c.line << " " << c.number;
}

TEST(LegacyConverterDyxToBes, ExpectedFiles) {
    struct Case { const char* dyx; const char* bes; };
    const Case cases[] = {
        {"plain.dyx", "plain-from-dyx.bes"},
        {"extended.dyx", "extended-from-dyx.bes"},
    };
    for (const Case& c : cases) {
        std::string bes;
        // The result is 1 for a file that was written and 0 for one that was refused, as
        // RefusedInput expects.
        EXPECT_EQ(LegacyConverter().dyxToBrailleBytes(testDataBytes(c.dyx), &bes), 1) << c.dyx;
        EXPECT_EQ(bes, testDataBytes(c.bes)) << c.dyx;
    }
}

// The header text must bring its own line ends, while the lines get theirs here. Each line starts
// with its letter, T, R, C or P.
std::string dyxOf(const char* header, const std::vector<std::string>& lines) {
    std::string s = std::string("#dyx:1.0\r\n") + header + "@tenji\r\n";
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s + "@endtenji\r\n";
}

TEST(LegacyConverterDyxToBes, ReadBackAsBes) {
    // linesPerPage counts without the head, so a page of 10 lines holds 9: eighteen lines fill two
    // pages, and no empty third one follows. In the second case page numbers start at 3, which
    // makes the heads end in #C and #D.
    struct Case { const char* header; std::vector<std::string> lines; unsigned pages; std::vector<unsigned> linesPerPage; Strings heads; };
    const Case cases[] = {
        // Without head lines every page gets a head line of two blanks and
        // nine lines; a last line that fills the page ends the file there.
        {"#char/line:10\r\n#line/page:10\r\n#header:no\r\n#pageno:yes\r\n",
         std::vector<std::string>(18, "RAB"), 2, {9, 9}, {"  ", "  "}},
        // With head lines the number is placed; a page end starts a new page.
        // The closing 0xFE of the last record reads as one more, empty line.
        {"#char/line:10\r\n#line/page:10\r\n#header:yes\r\n#pageno:yes\r\n#firstpageno:3\r\n",
         {"TX", "RA", "PB", "TY", "CC"}, 2, {2, 2}, {"X     #C", "Y     #D"}},
    };
    for (const Case& c : cases) {
        std::string bes;
        ASSERT_EQ(LegacyConverter().dyxToBrailleBytes(dyxOf(c.header, c.lines), &bes), 1) << c.header;
        BesFile file;
        // BesFile reads the bytes, not brailleBytesToDyx, so the converter's writer is checked
        // against a reader outside the converter.
        ASSERT_TRUE(file.readBytes(reinterpret_cast<const unsigned char*>(bes.data()), bes.size())) << c.header;
        EXPECT_EQ(file.pageCount, c.pages);
        // Must hold before the loop, which indexes the pages by the expected count.
        ASSERT_EQ(file.pages.size(), c.pages);
        for (unsigned p = 0; p < c.pages; ++p) {
            EXPECT_EQ(file.pages[p].lines.size(), c.linesPerPage[p]) << c.header << " page " << p;
            std::string head;
            // The head comes as BES cell codes such as 0xA1. They are negative where char is
            // signed, hence the cast before each is turned into its letter.
            for (char ch : file.pages[p].rawHeadLine())
                head += besCellToNabcc(static_cast<unsigned char>(ch));
            EXPECT_EQ(head, c.heads[p]) << c.header << " page " << p;
        }
    }
}

TEST(LegacyConverterDyxToBes, RefusedInput) {
    // The size limits follow from the fields of the BES file: two digits for cells + 1, two for
    // the lines, and 16 bits for the length of a record, which 70000 cells exceed by far since
    // 65535 is the most they hold.
    struct Case { std::string dyx; const char* note; };
    const Case cases[] = {
        {"#dyx:1.0\r\n#char/line:10\r\n#line/page:10\r\n", "no braille section"},
        {"", "empty file"},
        {dyxOf("#hastenji:no\r\n#char/line:10\r\n#line/page:10\r\n", {"RA"}), "no braille announced"},
        {dyxOf("#char/line:100\r\n#line/page:10\r\n", {"RA"}), "100 cells"},
        {dyxOf("#char/line:99\r\n#line/page:10\r\n", {"RA"}), "99 cells: the header's two digits hold cells + 1"},
        {dyxOf("#char/line:10\r\n#line/page:100\r\n", {"RA"}), "100 lines"},
        {dyxOf("#char/line:0\r\n#line/page:10\r\n", {"RA"}), "no cells"},
        {dyxOf("#char/line:10\r\n#line/page:0\r\n", {"RA"}), "no lines: pages would never end"},
        {dyxOf("#char/line:10\r\n#line/page:1\r\n", {"RA"}), "only a head line per page"},
        {dyxOf("#char/line:-5\r\n#line/page:10\r\n", {"RA"}), "negative cells"},
        {dyxOf("#line/page:10\r\n", {"RA"}), "no cells given"},
        {dyxOf("#char/line:99999999999999999999\r\n#line/page:10\r\n", {"RA"}), "cells beyond any integer"},
        {dyxOf("#char/line:10\r\n#line/page:10\r\n", {"T", "R" + std::string(70000, 'A')}), "a record beyond 16 bits"},
    };
    for (const Case& c : cases) {
        std::string bes;
        EXPECT_EQ(LegacyConverter().dyxToBrailleBytes(c.dyx, &bes), 0) << c.note;
    }
    std::string bes;
    // A braille section without lines is no error, unlike a missing section: it gives one page
    // that has a head and no lines.
    EXPECT_EQ(LegacyConverter().dyxToBrailleBytes(dyxOf("#char/line:10\r\n#line/page:10\r\n", {}), &bes), 1);
    BesFile empty;
    EXPECT_TRUE(empty.readBytes(reinterpret_cast<const unsigned char*>(bes.data()), bes.size()));
    EXPECT_EQ(empty.pages.size(), 1u);
    EXPECT_TRUE(empty.pages[0].lines.empty());
}

// The geometry agrees with that of the plain sample, 10 cells and 3 lines. The mode line is
// required, as RefusedInput below shows; the T line after it is a companion line for a head.
const char kEil[] = "char/line:10\nline/page:3\nmode:BR_E2_J\nTABC\n";

TEST(LegacyConverterBesToDyx, ExpectedFile) {
    std::string dyx;
    ASSERT_TRUE(LegacyConverter().brailleBytesToDyx(testDataBytes("plain-from-dyx.bes"), kEil, 0, &dyx));
    EXPECT_EQ(dyx, testDataBytes("plain-back.dyx"));
    // Braille lines kept: head lines become paragraph lines.
    ASSERT_TRUE(LegacyConverter().brailleBytesToDyx(testDataBytes("plain-from-dyx.bes"), kEil, 1, &dyx));
    EXPECT_NE(dyx.find("@tenji\r\nRABC\r\nCDEF\r\nP\r\nR\r\nR\r\nR\r\n@endtenji"), std::string::npos);
    // And back to the same BES bytes once the added page numbers are off again.
    std::string back = testDataBytes("plain-back.dyx");
    // The .dyx written from BES announces page numbers. Left on, they would fill the empty head
    // fields, as the last check here shows, and the bytes would differ. 11 is the length of the
    // text replaced.
    back.replace(back.find("#pageno:yes"), 11, "#pageno:no");
    std::string bes;
    ASSERT_EQ(LegacyConverter().dyxToBrailleBytes(back, &bes), 1);
    EXPECT_EQ(bes, testDataBytes("plain-from-dyx.bes"));
    // With them on, the empty head fields get the numbers.
    ASSERT_EQ(LegacyConverter().dyxToBrailleBytes(testDataBytes("plain-back.dyx"), &bes), 1);
    // The first record starts at 1025, behind the 1024 header bytes and one 0xFF. It opens with
    // its length, low byte first (17), and 0xFD for the page start. Then come A, B, C, three
    // blanks, the number sign and A for page 1; 0xFE ends the head, and D and E begin the text.
    EXPECT_EQ(bes.substr(1025, 14), fromHex("11 00 fd a1 a3 a9 a0 a0 a0 dc a1 fe b9 b1"));
}

// Builds a BES file around the given records: a blank header of 1024 bytes with the identifier,
// the geometry and four bytes at 512, then one 0xFF. The geometry field holds cells + 1 and the
// line count in two places, so 10 and 3 become "11 3".
std::string besForm(int cells, int lines, const std::string& records) {
    std::string h(1024, ' ');
    h.replace(0, 8, "%BET400%");
    h.replace(22, 4, std::to_string(cells + 1) + (lines < 10 ? " " : "") + std::to_string(lines));
    h.replace(512, 4, "\xff\xff\xffT");
    return h + "\xff" + records;
}

TEST(LegacyConverterBesToDyx, LinesOfPages) {
    // A record starts with its own length, low byte first and itself counted: 05 00 fd fe a1 is
    // five bytes. If the length is zero, four more bytes give it, so 0a 00 00 00 covers the ten
    // bytes up to a3. 0xFD starts the page and the first 0xFE ends its head, which is why a T
    // stands alone where nothing lies between them. 0x0D ends a paragraph and 0x0C a page.
    struct Case { std::string records; const char* tenji; const char* note; };
    const Case cases[] = {
        {fromHex("0b 00 fd a1 fe a3 0d f6 a2 fe a9 fe ff"), "TA|RB|C  C|", "indent as blanks, kept for later lines"},
        {fromHex("06 00 fd fe a1 0c 08 00 fd a3 fe 0d fe ff"), "T|PA|TB|R|", "a page end skips the rest of the page; the closing 0xFE opens no line"},
        {fromHex("0a 00 fd fe a1 fe fe ff"), "T|CA|R|", "an empty line before the closing 0xFE stays"},
        {fromHex("0a 00 fd fe a1 fe a3 fe a9 fe ff"), "T|CA|CB|", "three lines per page at most"},
        {fromHex("00 00 0a 00 00 00 fd fe a1 a3 ff"), "T|CAB|", "the long length form"},
        {fromHex("05 00 fd fe a1 03 00 a1 ff"), "T|CA|", "a record without page start ends the data"},
        {fromHex("ff 7f fd a1"), "TA|", "a length beyond the file is bounded by it"},
        {fromHex("01 00 fd"), "", "a length below two ends the data"},
        {fromHex("09 00 fd f4 f5 a1 fe a1 0d ff"), "T|RA|", "bottom indent and heading mark ignored"},
        {"", "", "no records"},
    };
    for (const Case& c : cases) {
        std::string dyx;
        // The header and the EIL text give the same 10 cells and 3 lines. Even an empty list of
        // records is a valid file, whose section then has no lines.
        ASSERT_TRUE(LegacyConverter().brailleBytesToDyx(besForm(10, 3, c.records), kEil, 0, &dyx)) << c.note;
        size_t from = dyx.find("@tenji\r\n");
        size_t to = dyx.find("@endtenji\r\n");
        // Both positions must be real before substr is given their difference.
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        std::string tenji = dyx.substr(from + 8, to - from - 8);
        // Line ends become "|" and the CR goes, so that a page fits into one short literal of the
        // table.
        std::string joined;
        for (char ch : tenji)
            if (ch == '\n')
                joined += '|';
            else if (ch != '\r')
                joined += ch;
        EXPECT_EQ(joined, c.tenji) << c.note;
    }
}

TEST(LegacyConverterBesToDyx, RefusedInput) {
    // The first case loses nothing but the 0xFF after the header, and that one byte decides: the
    // same file with it is accepted in LinesOfPages. A page of a single line is refused because
    // the head alone would fill it.
    struct Case { std::string bes; std::string eil; const char* note; };
    const Case cases[] = {
        {besForm(10, 3, "").substr(0, 1024), kEil, "header only"},
        {"%BET200%" + besForm(10, 3, "").substr(8), kEil, "another identifier"},
        {besForm(0, 3, ""), kEil, "no cells"},
        {besForm(10, 1, ""), kEil, "a single line per page"},
        {besForm(10, 3, ""), "char/line:10\nline/page:3\n", "EIL without its mode line"},
    };
    for (const Case& c : cases) {
        std::string dyx;
        EXPECT_FALSE(LegacyConverter().brailleBytesToDyx(c.bes, c.eil, 0, &dyx)) << c.note;
    }
}

TEST(LegacyConverter, ArbitraryBytesNeverCrash) {
    // Mutations of the fixtures, deterministic so that a failure repeats.
    const std::string seeds[] = {testDataBytes("plain.dyx"), testDataBytes("extended.dyx")};
    // Unsigned arithmetic wraps by definition, so the sequence is the same on each run. The shift
    // drops the low 16 bits, which repeat after short cycles in a generator of this kind.
    unsigned state = 12345;
    auto next = [&state]() { state = state * 1103515245u + 12345u; return state >> 16; };
    // The characters are those the .dyx reader reacts to, so that many changes hit section names,
    // line letters, line ends or numbers. The literal is split because the escape 0x0C would
    // otherwise take in the digits after it. The terminating zero is left out by the - 1 below.
    const char alphabet[] = "@#TPRC:\r\n \x1a\x0c" "0123456789";
    for (const std::string& seed : seeds) {
        for (int round = 0; round < 300; ++round) {
            std::string s = seed;
            for (int k = 0; k < 6; ++k) {
                // The position may equal the size, where insert still works but erase and the
                // index do not, hence their tests. The + 1 also keeps the divisor above zero when
                // the string has become empty.
                size_t at = next() % (s.size() + 1);
                switch (next() % 3) {
                case 0: s.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
                case 1: if (at < s.size()) s.erase(at, 1); break;
                default: if (at < s.size()) s[at] = static_cast<char>(next()); break;
                }
            }
            ConvertedDocument r;
            // The two remainders together run through all six pairs of keep values.
            LegacyConverter().readDyxBytes(s, &r, round % 3, round % 2);
            std::string bes;
            // An altered file may be refused; just the accepted ones go on. Their output has to
            // reach past the header and its 0xFF, and end with a closing 0xFF.
            if (LegacyConverter().dyxToBrailleBytes(s, &bes) == 1) {
                ASSERT_GE(bes.size(), 1026u);
                EXPECT_EQ(static_cast<unsigned char>(bes.back()), 0xFF);
                // Cut and damaged BES bytes read back without harm.
                for (size_t n = 1024; n <= bes.size(); n += 3) {
                    // The cuts start with the bare header and grow by three bytes, so they end
                    // inside lengths, lines and page starts alike.
                    std::string cut = bes.substr(0, n);
                    // The shortest cuts stay undamaged. From there on the last byte but one is
                    // overwritten, which leaves the header and the first bytes of the first record
                    // intact, so that reading gets as far as the records.
                    if (n > 1030)
                        cut[n - 2] = static_cast<char>(next());
                    std::string back;
                    // The result is ignored, because a refusal is as good as a success here; what
                    // counts is that the call returns.
                    LegacyConverter().brailleBytesToDyx(cut, kEil, round % 2, &back);
                }
            }
        }
    }
}

} // namespace

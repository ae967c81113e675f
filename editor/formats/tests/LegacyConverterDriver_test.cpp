/*
 * Runs LegacyConverter through whole conversions between braille formats, first on bytes in memory
 * and then on temporary files. Most tests turn the sample kDyx into BES bytes with besOf, send
 * them through convert, and bring the result back to BES, where tenjiLines makes it comparable
 * line by line. The file tests get their paths from tempName and delete the files at the end.
 * Later tests add a translator for the kana readings and load the converted document into a
 * DocumentModel.
 */
#include "editor/formats/LegacyConverter.h"

#include "editor/formats/BrailleFileTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Handed to the converters as their clock, so that headers come out the same on each run and whole
// files can be compared byte for byte.
CalendarDate fixedDate() { return CalendarDate{2026, 3, 4}; }

// A document's braille pages as .dyx: 12 cells, 4 lines a page, heads with
// numbers, a paragraph over two lines, a page ended early, blank lines; the
// last page is full, as the document's writer fills it.
const char kDyx[] =
    "#dyx:1.0\r\n#mode:BR_E2_J\r\n#char/line:12\r\n#line/page:4\r\n#header:yes\r\n#pageno:yes\r\n"
    "#firstpageno:1\r\n#hastenji:yes\r\n#hastext:no\r\n#haskana:no\r\n@tenji\r\n"
    "TTITLE\r\nRABC DEF\r\nC'GHI JKL MN\r\nRO PQR 7S7\r\n"
    "TTITLE\r\nP\"STUVW\r\n"
    "TTITLE\r\nR#ABC\r\nR\r\nR  XY\r\n"
    "TTITLE\r\nR,ZZ\r\nR\r\nR\r\n@endtenji\r\n";

// An EXPECT is used because gtest's ASSERT macros need a function returning void. After a failure
// the caller goes on with whatever is in bes.
std::string besOf(const std::string& dyx) {
    std::string bes;
    EXPECT_EQ(LegacyConverter().dyxToBrailleBytes(dyx, &bes), 1);
    return bes;
}

// The braille section of a BES file read back, each line with its letter
// and without its trailing blanks.
Strings tenjiLines(const std::string& bes) {
    // The EIL text repeats the 12 cells and 4 lines of kDyx, which are also the defaults of
    // convert.
    std::string dyx;
    EXPECT_TRUE(LegacyConverter().brailleBytesToDyx(bes, "char/line:12\nline/page:4\nmode:BR_E2_J\n", 0, &dyx));
    Strings lines;
    // Eight is the length of "@tenji" with its CR LF, so the loop starts at the first line of the
    // section.
    size_t from = dyx.find("@tenji\r\n") + 8;
    for (size_t at; (at = dyx.find("\r\n", from)) != std::string::npos; from = at + 2) {
        std::string line = dyx.substr(from, at - from);
        if (line == "@endtenji")
            break;
        // For a line of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // line goes. "R  XY  " is cut after the Y and keeps its inner blanks.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

// Lines come before cells here, as in convertBytes. Each call makes its own converter, so no
// setting or failure carries over, and the EIL text is dropped; tests that look at it call
// convertBytes themselves.
std::string convert(const std::string& input, int from, int to, int lines = 4, int cells = 12,
                    bool pageNumbers = true) {
    LegacyConverter converter(nullptr, fixedDate);
    std::string out, eil;
    EXPECT_TRUE(converter.convertBytes(input, from, to, lines, cells, pageNumbers, &out, &eil))
        << from << " to " << to << " failed: " << static_cast<int>(converter.lastFailure());
    return out;
}

// BSE and NAB end every line with CR LF and mark no page end: their pages
// come back as paragraph lines, a short page filled with blank lines.
Strings asBseLines(const Strings& lines, size_t linesPerPage) {
    Strings out;
    // Counts the lines of the current page with its head included: a T line sets it to 0 and is
    // then counted as the first.
    size_t inPage = 0;
    for (const std::string& line : lines) {
        if (line[0] == 'T')
            inPage = 0;
        out.push_back(line[0] == 'T' ? line : "R" + line.substr(1));
        ++inPage;
        // Only a page ended early needs filling. The second page of kDyx has its head and one P
        // line, so two "R" lines are added to reach 4.
        if (line[0] == 'P')
            for (; inPage < linesPerPage; ++inPage)
                out.push_back("R");
    }
    return out;
}

TEST(LegacyConverterDriver, RoundTripsKeepCellsAndLines) {
    std::string bes = besOf(kDyx);
    Strings original = tenjiLines(bes);
    // The four pages have 4, 2, 4 and 4 lines. The count is settled first because two empty lists
    // would also compare equal below.
    ASSERT_EQ(original.size(), 14u);
    // marksLineEnds tells whether a format records what ended a line. Where it does, the C and P
    // letters must survive the trip; where it does not, the lines are compared in the form
    // asBseLines gives them.
    struct Case { int type; bool marksLineEnds; };
    const Case cases[] = {
        {BseBrailleFile, false}, {NabBrailleFile, false}, {Ld2BrailleFile, true},
        {Ld3BrailleFile, true},  {BetBrailleFile, true},  {BesBrailleFile, true},
    };
    for (const Case& c : cases) {
        // The type is the target on the way out and the source on the way back, so one case covers
        // both the writer and the reader of its format.
        std::string file = convert(bes, BesBrailleFile, c.type);
        std::string back = convert(file, c.type, BesBrailleFile);
        EXPECT_EQ(tenjiLines(back), c.marksLineEnds ? original : asBseLines(original, 4)) << "type " << c.type;
        // And once more: a second trip changes nothing.
        EXPECT_EQ(convert(convert(back, BesBrailleFile, c.type), c.type, BesBrailleFile), back) << "type " << c.type;
    }
}

} // namespace

namespace {

TEST(LegacyConverterDriver, BrlJoinsLinesAndGetsHeadsBack) {
    // The text carries no heads: the TITLE lines are gone. Only the page ended early is marked, by
    // a form feed; the full pages end in CR LF like any line, and the way back finds their ends by
    // counting lines.
    std::string brl = convert(besOf(kDyx), BesBrailleFile, BrlBrailleText);
    EXPECT_EQ(brl, "ABC DEF\r\n'GHI JKL MNO PQR 7S7\r\n\"STUVW\f#ABC\r\n\r\n  XY\r\n,ZZ\r\n\r\n\r\n");
    // The joined paragraph is broken anew at 12 cells. "'GHI JKL MNO" fills them exactly, so the
    // break that stood after MN now comes after MNO. The heads are rebuilt from the page number
    // alone, and TITLE does not return.
    Strings lines = tenjiLines(convert(brl, BrlBrailleText, BesBrailleFile));
    EXPECT_EQ(lines, Strings({"T       #A", "RABC DEF", "C'GHI JKL MNO", "RPQR 7S7", "T       #B", "P\"STUVW",
                              "T       #C", "R#ABC", "R", "R  XY", "T       #D", "R,ZZ", "R", "R"}));
}

} // namespace

#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/braille/FileBytes.h"

namespace {

// A BSE file of the given pages, 32 cells and 22 lines: a head line with the
// page number and full lines of text.
std::string generatedBse(unsigned pages) {
    // The header is built first and its page count is put in at the end, at position 504, where
    // the NAB case below also looks for it.
    std::string file = brailleFileHeader(BseBrailleFile, 32, 22, fixedDate());
    for (unsigned page = 1; page <= pages; ++page) {
        file += "  BOOK                    #" + std::to_string(page) + "\r\n";
        // Twenty-one lines and the head fill the 22 lines of a page, so no page ends early. Each
        // line has 31 of the 32 cells and needs no break, which keeps the page count as generated.
        for (int line = 1; line < 22; ++line)
            file += "ABC DEF GHI JKL MNO PQR STU VWX\r\n";
    }
    char count[12];
    // Padded to four digits, 7 giving "0007", so that the replacement is as long as the text it
    // replaces and nothing after it in the file moves.
    std::snprintf(count, sizeof count, "%04u", pages);
    file.replace(504, 4, count);
    return file;
}

TEST(LegacyConverterDriver, MoreThan999PagesAreKept) {
    // The formats store the count differently. BET has one less than the 1200 pages as decimal
    // text, LD has the same 1199 as two bytes with the low one first (0x04AF), and NAB has 1200
    // itself in four digits.
    struct Case { int type; size_t at; std::string count; };
    const Case cases[] = {
        {BetBrailleFile, 31, "1199"},
        {Ld3BrailleFile, 0, std::string("\xaf\x04", 2)},
        {NabBrailleFile, 504, "1200"},
    };
    std::string bse = generatedBse(1200);
    for (const Case& c : cases) {
        std::string out = convert(bse, BseBrailleFile, c.type, 22, 32);
        EXPECT_EQ(out.substr(c.at, c.count.size()), c.count) << c.type;
    }
}

TEST(LegacyConverterDriver, TheHeaderGeometryRules) {
    // A BSE of 12 cells and 4 lines, converted with other values given.
    std::string bse = convert(besOf(kDyx), BesBrailleFile, BseBrailleFile);
    // The 22 lines and 32 cells passed here must give way to the geometry in the BSE header. The
    // BET header then reads "13 4": 12 cells plus one, and the line count padded to two places.
    std::string out = convert(bse, BseBrailleFile, BetBrailleFile, 22, 32);
    EXPECT_EQ(out.substr(22, 4), "13 4");
    EXPECT_EQ(out.substr(8, 10), "2026/03/04") << "the date comes from the converter's clock";
}

TEST(LegacyConverterDriver, LongLinesAndForeignPassages) {
    // All cases are laid out at 12 cells, the default of convert. The first line has 17 cells and
    // is broken after its eighth, the blank, which tenjiLines then trims. The second has 15 cells
    // and no blank; a break at the twelfth would split the number, so it moves back to the sign.
    struct Case { std::string brl; Strings lines; const char* note; };
    // One literal is split before CD because a hex escape takes in every hex digit that follows
    // it. In the case with the quotation cells the blanks inside the marks disappear along with
    // the marks.
    const Case cases[] = {
        {"ABC DEF GHIJKLMNO\r\n", {"T       #A", "CABC DEF", "RGHIJKLMNO"}, "broken after the last blank"},
        {"ABCDEFGH#IJKLMN\r\n", {"T       #A", "CABCDEFGH", "R#IJKLMN"}, "broken before the number sign"},
        {"AB \x1d\r\n\x1c" "CD\r\n", {"T       #A", "RAB", "RCD"},
         "a foreign passage that goes on over the line end"},
        {"\x1c AB \x1d\r\n", {"T       #A", "R8AB0"}, "the marks become the quotation cells"},
        {"ab\r\n", {"T       #A", "RAB"}, "upper case"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tenjiLines(convert(c.brl, BrlBrailleText, BesBrailleFile)), c.lines) << c.note;
}

TEST(LegacyConverterDriver, TheEilFile) {
    std::string bes = besOf(kDyx);
    LegacyConverter converter(nullptr, fixedDate);
    std::string out, eil;
    ASSERT_TRUE(converter.convertBytes(bes, BesBrailleFile, BetBrailleFile, 4, 12, true, &out, &eil));
    EXPECT_EQ(eil, "char/line:12\r\nline/page:4\r\nmode:BR_E2_J\r\n") << "no companion lines unless asked";
    // The setting works on a converter already in use. With it the EIL text gets a line for each
    // braille line: heads come with their text and page number, the others show just their letter,
    // since the null translator has nothing to read them with.
    converter.setKanaCompanions(true);
    ASSERT_TRUE(converter.convertBytes(bes, BesBrailleFile, BetBrailleFile, 4, 12, true, &out, &eil));
    EXPECT_EQ(eil, "char/line:12\r\nline/page:4\r\nmode:BR_E2_J\r\n"
                   "TTITLE   #A\r\nR\r\nC\r\nR\r\nTTITLE   #B\r\nP\r\nTTITLE   #C\r\nR\r\nR\r\nR\r\n"
                   "TTITLE   #D\r\nR\r\nR\r\nR\r\n")
        << "a letter per line; without a translator the readings stay empty";
}

// The document conversions take no type argument, so each file gets the extension of its format.
// The array starts as zeros and takes at most seven characters, which leaves a terminating zero.
PathString tempName(const char* extension) {
    PathString path;
    unsigned short ext[8] = {0};
    for (int i = 0; extension[i] != 0 && i < 7; ++i)
        ext[i] = static_cast<unsigned char>(extension[i]);
    EXPECT_TRUE(makeTempFileName(&path, ext));
    return path;
}

std::string fileBytes(const PathString& path) {
    std::string bytes;
    readFileBytes(path, &bytes);
    return bytes;
}

TEST(LegacyConverterDriver, OpensFilesAsDocuments) {
    PathString bse = tempName("BSE");
    PathString dyx = tempName("dyx");
    PathString doc = tempName("vrf3");
    ASSERT_EQ(writeFileBytes(bse, convert(besOf(kDyx), BesBrailleFile, BseBrailleFile)), FileBytesResult::Done);
    ASSERT_EQ(writeFileBytes(dyx, kDyx), FileBytesResult::Done);
    ConverterLayout layout;
    // The document made from the BSE file must carry this value as the lang of its body.
    layout.braille.language = 6;

    LegacyConverter converter(nullptr, fixedDate);
    ASSERT_EQ(converter.convertToDocument(bse, doc, layout, 0, 0), LegacyConverter::DocumentDone);
    std::string xml = fileBytes(doc);
    EXPECT_NE(xml.find("<binfo pcols=\"12\" plines=\"4\"/>"), std::string::npos) << "the file's geometry";
    EXPECT_NE(xml.find("<b pagenum=\"right\" show=\"yes\">TITLE</b>"), std::string::npos) << "the global head";
    EXPECT_NE(xml.find("<body lang=\"6\" startpage=\"1\" tab=\"8\">"), std::string::npos);
    EXPECT_NE(xml.find("<b src=\"yes\" >ABC DEF</b>"), std::string::npos);

    // Writes over the document of the first conversion, so the XML has to be read again
    // afterwards. The C line "'GHI JKL MN" has 11 of the 12 cells; being short, it keeps its break
    // as 0x0B when the next line joins it.
    ASSERT_EQ(converter.convertToDocument(dyx, doc, layout, 0, 0), LegacyConverter::DocumentDone);
    xml = fileBytes(doc);
    EXPECT_NE(xml.find("<body lang=\"6\" startpage=\"1\" tab=\"8\">"), std::string::npos) << "the .dyx's own mode";
    EXPECT_NE(xml.find("<b src=\"yes\" >&apos;GHI JKL MN\x0bO PQR 7S7</b>"), std::string::npos) << "lines joined";

    // Two kinds of failure are told apart from here on. A source that is gone gives
    // DocumentCannotOpen, while an extension without a format and ten bytes that are no LD file
    // both give DocumentFailed.
    ASSERT_TRUE(FileSystem::deleteFile(bse));
    EXPECT_EQ(converter.convertToDocument(bse, doc, layout, 0, 0), LegacyConverter::DocumentCannotOpen);
    PathString unknown = tempName("xyz");
    EXPECT_EQ(converter.convertToDocument(unknown, doc, layout, 0, 0), LegacyConverter::DocumentFailed);
    PathString broken = tempName("LD");
    ASSERT_EQ(writeFileBytes(broken, std::string(10, 'x')), FileBytesResult::Done);
    EXPECT_EQ(converter.convertToDocument(broken, doc, layout, 0, 0), LegacyConverter::DocumentFailed)
        << "a refused file opens no empty document";
    for (const PathString* p : {&dyx, &doc, &unknown, &broken})
        FileSystem::deleteFile(*p);
}

// A .dyx whose page no braille file can hold opens no document: it could
// be saved in no braille format.
TEST(LegacyConverterDriver, ADyxOfUnusableGeometryIsRefused) {
    // The limits come from the braille header, which has two digits for cells + 1 and two for the
    // lines: 98 cells are recorded as 99 and pass, 99 would have to be recorded as 100. At least
    // two lines are needed, because the head takes one.
    struct Case { const char* cells; const char* lines; int result; const char* note; };
    const Case cases[] = {
        {"12", "4", LegacyConverter::DocumentDone, "the usual file"},
        {"98", "99", LegacyConverter::DocumentDone, "the largest a header records"},
        {"0", "4", LegacyConverter::DocumentFailed, "no cells"},
        {"-3", "4", LegacyConverter::DocumentFailed, "negative cells"},
        {"12", "0", LegacyConverter::DocumentFailed, "no lines"},
        {"12", "1", LegacyConverter::DocumentFailed, "the head line alone"},
        {"12", "-1", LegacyConverter::DocumentFailed, "negative lines"},
        {"99", "4", LegacyConverter::DocumentFailed, "cells + 1 needs three digits"},
        {"12", "2147483647", LegacyConverter::DocumentFailed, "the largest int"},
    };
    PathString dyx = tempName("dyx");
    PathString doc = tempName("vrf3");
    for (const Case& c : cases) {
        // Each case starts from the unchanged sample, so both searches find their text again. 13
        // and 12 are the lengths of the two header entries, and only their values change.
        std::string bytes = kDyx;
        bytes.replace(bytes.find("#char/line:12"), 13, std::string("#char/line:") + c.cells);
        bytes.replace(bytes.find("#line/page:4"), 12, std::string("#line/page:") + c.lines);
        ASSERT_EQ(writeFileBytes(dyx, bytes), FileBytesResult::Done) << c.note;
        EXPECT_EQ(LegacyConverter(nullptr, fixedDate).convertToDocument(dyx, doc, ConverterLayout(), 0, 0), c.result)
            << c.note;
    }
    FileSystem::deleteFile(dyx);
    FileSystem::deleteFile(doc);
}

// The three conversions depend on their order: the first leaves the source in place, the second
// moves it away, and the third relies on its being gone.
TEST(LegacyConverterDriver, CopiesAndMovesFiles) {
    PathString bes = tempName("BES");
    PathString out = tempName("BET");
    PathString eil = tempName("EIL");
    std::string source = besOf(kDyx);
    ASSERT_EQ(writeFileBytes(bes, source), FileBytesResult::Done);
    LegacyConverter converter(nullptr, fixedDate);
    // The target type comes before the source type, the reverse of convertBytes. The 22 lines and
    // 32 cells are overruled by the source's own 4 and 12, which is why the result equals that of
    // convert with its defaults.
    ASSERT_EQ(converter.convertFile(bes, out, eil, BetBrailleFile, BesBrailleFile, 22, 32, true, true), 1);
    EXPECT_EQ(fileBytes(out), convert(source, BesBrailleFile, BetBrailleFile));
    EXPECT_EQ(fileBytes(eil), "char/line:12\r\nline/page:4\r\nmode:BR_E2_J\r\n");

    PathString moved = tempName("BES");
    ASSERT_EQ(converter.convertFile(bes, moved, eil, BesBrailleFile, BesBrailleFile, 22, 32, true, true), 1);
    EXPECT_EQ(fileBytes(moved), source) << "the same type is moved, not laid out again";
    EXPECT_FALSE(fileExists(bes));

    // The source was moved by the step before, so the conversion returns 0 and leaves the reason
    // in lastFailure.
    ASSERT_EQ(converter.convertFile(bes, out, eil, BetBrailleFile, BesBrailleFile, 22, 32, true, false), 0);
    EXPECT_EQ(converter.lastFailure(), ConvertFailure::CannotOpen);
    for (const PathString* p : {&out, &eil, &moved})
        FileSystem::deleteFile(*p);
}

TEST(LegacyConverterDriver, SavesOverAReadOnlyNabTarget) {
    PathString bes = tempName("BES");
    PathString eil = tempName("EIL");
    std::string source = besOf(kDyx);
    ASSERT_EQ(writeFileBytes(bes, source), FileBytesResult::Done);
    // cleared tells whether the read-only mark is expected to be gone after the conversion.
    struct Case {
        int type;
        const char* extension;
        bool cleared;
        const char* note;
    };
    const Case kCases[] = {
        {NabBrailleFile, "NAB", true, "a NAB target loses its read-only mark and is written"},
        {BetBrailleFile, "BET", false, "other targets keep the mark"},
    };
    for (const Case& c : kCases) {
        PathString out = tempName(c.extension);
        // The target has to exist with some content before it can be marked, and "old" also shows
        // whether it was replaced.
        ASSERT_EQ(writeFileBytes(out, "old"), FileBytesResult::Done);
        ASSERT_TRUE(FileSystem::setReadOnly(out, true));
        LegacyConverter converter(nullptr, fixedDate);
        int result = converter.convertFile(bes, out, eil, c.type, BesBrailleFile, 22, 32, true, true);
        EXPECT_EQ(FileSystem::status(out).readOnly, !c.cleared) << c.note;
        // For the BET target only the mark is pinned; what convertFile returns there is left open.
        if (c.cleared) {
            EXPECT_EQ(result, 1) << c.note;
            EXPECT_EQ(fileBytes(out), convert(source, BesBrailleFile, c.type)) << c.note;
        }
        // Windows does not delete a read-only file, so the mark comes off first, whichever way the
        // case went.
        FileSystem::setReadOnly(out, false);
        FileSystem::deleteFile(out);
    }
    EXPECT_EQ(fileBytes(bes), source) << "the source is read, never moved, for another type";

    // A NAB source moved onto a read-only NAB target of the same type.
    PathString nab = tempName("NAB");
    PathString target = tempName("NAB");
    // Three bytes are no NAB file with a header, yet the conversion succeeds: between equal types
    // the content is not interpreted.
    ASSERT_EQ(writeFileBytes(nab, "new"), FileBytesResult::Done);
    ASSERT_EQ(writeFileBytes(target, "old"), FileBytesResult::Done);
    ASSERT_TRUE(FileSystem::setReadOnly(target, true));
    LegacyConverter converter(nullptr, fixedDate);
    EXPECT_EQ(converter.convertFile(nab, target, eil, NabBrailleFile, NabBrailleFile, 22, 32, true, true), 1);
    EXPECT_EQ(fileBytes(target), "new");
    EXPECT_FALSE(fileExists(nab));
    // Done even though the mark should be gone by now, so that the clean-up also works after a
    // failed expectation.
    FileSystem::setReadOnly(target, false);
    for (const PathString* p : {&bes, &eil, &nab, &target})
        FileSystem::deleteFile(*p);
}

} // namespace

#include "editor/engine/translation/BrailleTranslator.h"

namespace {

// Joins sub to the root and turns slashes into backslashes. Each byte becomes one 16-bit unit
// without decoding, and the cast to unsigned char keeps bytes above 0x7F from being sign-extended.
PathString standinFolder(const char* sub) {
    std::string s = std::string(VOREL_STANDIN_ROOT) + "/" + sub;
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return p;
}

TEST(LegacyConverterDriver, KanaCompanionsAreReadBack) {
    BrailleTranslator translator;
    PathString none;
    // Set before init, so that a message reported while the engine loads fails the test as well.
    translator.engine().report = [](const char* m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(translator.init(standinFolder("standin"), standinFolder("standin/Vorel"), none, false, none, false));
    // With a translator present, the readings that stay empty in TheEilFile are filled in.
    LegacyConverter converter(&translator, fixedDate);
    converter.setKanaCompanions(true);
    std::string out, eil;
    // The cells of a, i and u, then ka.
    ASSERT_TRUE(converter.convertBytes("ABC*\r\n", BrlBrailleText, BetBrailleFile, 4, 12, true, &out, &eil));
    // The head has nothing but the page number, since BRL text brings no heads. In the R line the
    // four braille letters have become four two-byte kana, ending with 82 A9 for the "*".
    EXPECT_EQ(eil, "char/line:12\r\nline/page:4\r\nmode:BR_E2_J\r\nT       #A\r\n"
                   "R\x82\xa0\x82\xa2\x82\xa4\x82\xa9\r\n")
        << "the line's reading in full-width hiragana";
}

} // namespace

#include "editor/model/tree/DocumentModel.h"

namespace {

TEST(LegacyConverterDriver, TheConvertedDocumentLoads) {
    struct Case { int type; const char* extension; };
    const Case cases[] = {{BseBrailleFile, "BSE"}, {Ld3BrailleFile, "LD"}, {BetBrailleFile, "BET"}};
    for (const Case& c : cases) {
        PathString source = tempName(c.extension);
        PathString doc = tempName("vrf3");
        ASSERT_EQ(writeFileBytes(source, convert(besOf(kDyx), BesBrailleFile, c.type)), FileBytesResult::Done);
        LegacyConverter converter(nullptr, fixedDate);
        ConvertedDocument record;
        // The source is read twice, once into a record that supplies the expected paragraph count
        // and once into a document file that the model loads. Equal counts mean that no paragraph
        // is lost or added by the XML.
        ASSERT_EQ(converter.convertByType(source, &record, 22, 32, 1, 0, 0), LegacyConverter::ByTypeRead);
        ASSERT_EQ(converter.convertToDocument(source, doc, ConverterLayout(), 0, 0), LegacyConverter::DocumentDone);
        DocumentModel model(nullptr, true, 100);
        ASSERT_EQ(model.load(doc, nullptr), DocumentModel::LoadOk) << c.extension;
        EXPECT_EQ(model.paraCount(), record.brailleCount()) << c.extension;
        // Two empty results would satisfy the comparison above, so a lower bound is checked too.
        EXPECT_GT(record.brailleCount(), 5u) << c.extension;
        FileSystem::deleteFile(source);
        FileSystem::deleteFile(doc);
    }
}

} // namespace

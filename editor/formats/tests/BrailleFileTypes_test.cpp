/*
 * Checks the helpers that know the byte layout of several braille file types: finding a type from
 * a file name, building and reading headers, patching the page count, recoding lines and framing
 * them. Expected bytes come from stored header files or are spelled out in tables of cases, and
 * some checks are round trips, where a value is encoded and then decoded again. The tests share no
 * state, so their order does not matter. The loops carry on after a mismatch, which is why the
 * expectations in them print the type, name or note of the case.
 */
#include "editor/formats/BrailleFileTypes.h"

#include "editor/braille/BrailleCodes.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Widens a narrow literal byte by byte. The inner cast to unsigned char keeps a byte above 0x7f
// from being sign-extended where char is signed: 0xe9 must become 0x00e9, not 0xffe9.
PathString path(const char* s) {
    PathString p;
    for (; *s != 0; ++s)
        p.append(static_cast<unsigned short>(static_cast<unsigned char>(*s)));
    return p;
}

TEST(BrailleFileTypes, TypeFromExtension) {
    struct Case { const char* name; int type; };
    // The types are plain numbers, so renumbering a type fails here. Case is ignored and the whole
    // text after the last dot must match: "a.b.LD" gives 11, but "a.bess" and "x.b" give 0. A dot
    // in a directory name does not count, nor does one that starts the name, as in ".brl".
    const Case cases[] = {
        {"book.BRL", 4},   {"book.brl", 4},        {"book.vrf2", 99},      {"book.VRF", 99},   {"a.b.LD", 11},
        {"archive.tar.gz", 0}, {".brl", 0},        {"", 0},                {"noext", 0},      {"x.dyx", 1},
        {"x.bse", 5},      {"x.Ble", 7},           {"x.nab", 8},           {"x.bet", 9},      {"x.bes", 10},
        {"x.ld", 11},      {"C:\\dir.bes\\file", 0}, {"x.vrf3", 0},        {"a.bess", 0},     {"x.b", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileTypeFromExtension(path(c.name)), c.type) << c.name;
}

TEST(BrailleFileTypes, HeadersByteExact) {
    struct Case { int type; const char* file; unsigned size; };
    // BSE and NAB share one expected file, so their headers must be identical. Their 514 bytes are
    // 504 leading bytes, four page digits, four geometry characters and CR LF.
    const Case cases[] = {
        {BseBrailleFile, "header-32x22.bse", 514}, {NabBrailleFile, "header-32x22.bse", 514},
        {Ld2BrailleFile, "header-32x22.ble", 256}, {Ld3BrailleFile, "header-32x22.ld", 256},
        {BetBrailleFile, "header-32x22.bet", 512}, {BesBrailleFile, "header-32x22-form.bes", 1025},
    };
    for (const Case& c : cases) {
        std::string h = brailleFileHeader(c.type, 32, 22, CalendarDate{2009, 4, 1});
        EXPECT_EQ(h.size(), c.size) << c.type;
        EXPECT_EQ(brailleFileHeaderSize(c.type), c.size) << c.type;
        EXPECT_EQ(h, testDataBytes(c.file)) << c.type;
        // Reading back the geometry of the header just built ties builder and reader together, so
        // an offset changed in only one of them fails.
        int cells = 0, lines = 0;
        EXPECT_TRUE(readHeaderGeometry(c.type, h, &cells, &lines)) << c.type;
        EXPECT_EQ(cells, 32) << c.type;
        EXPECT_EQ(lines, 22) << c.type;
    }
    // The text types have no header, so their file starts directly with braille.
    EXPECT_EQ(brailleFileHeader(BrlBrailleText, 32, 22, CalendarDate{2009, 4, 1}), "");
    EXPECT_EQ(brailleFileHeader(DyxBrailleText, 32, 22, CalendarDate{2009, 4, 1}), "");
}

TEST(BrailleFileTypes, PageCountPatch) {
    struct Case { int type; unsigned pages; size_t at; const char* bytes; bool ok; };
    // BSE and NAB store the count itself as four digits padded with zeros. LD stores pages - 1 as
    // a 16-bit number, low byte first: 1000 pages become 999, 0x03e7, written e7 03, and 65536 is
    // the largest count that fits. BET stores pages - 1 as text, left-aligned in four characters,
    // so 12 pages give "11  ". A refused count leaves the header's initial value in place.
    const Case cases[] = {
        {BseBrailleFile, 12, 504, "0012", true},   {BseBrailleFile, 0, 504, "0000", true},
        {BseBrailleFile, 999, 504, "0999", true},  {NabBrailleFile, 1000, 504, "1000", true},
        {BseBrailleFile, 10000, 504, "0001", false}, // four digits cannot hold it
        {Ld2BrailleFile, 12, 0, "0b 00", true},    {Ld3BrailleFile, 1000, 0, "e7 03", true},
        {Ld2BrailleFile, 65536, 0, "ff ff", true}, {Ld3BrailleFile, 65537, 0, "01 00", false},
        {BetBrailleFile, 12, 31, "11  ", true},    {BetBrailleFile, 1000, 31, "999 ", true},
        {BetBrailleFile, 10001, 31, "0   ", false},
    };
    for (const Case& c : cases) {
        std::string file = brailleFileHeader(c.type, 32, 22, CalendarDate{2009, 4, 1});
        EXPECT_EQ(patchPageCount(c.type, c.pages, 0, &file), c.ok) << c.type << " " << c.pages;
        std::string expect = c.type == Ld2BrailleFile || c.type == Ld3BrailleFile ? fromHex(c.bytes) : c.bytes;
        EXPECT_EQ(file.substr(c.at, expect.size()), expect) << c.type << " " << c.pages;
    }
}

TEST(BrailleFileTypes, BesFormPatchesTheLastRecord) {
    struct Case { unsigned pages; const char* at30; bool ok; };
    // BES also stores pages - 1. Up to four digits start at offset 31, and a fifth moves the start
    // back to offset 30, so 10000 pages give " 9999" and 10001 give "10000". A refused count
    // leaves the field blank.
    const Case cases[] = {{3, " 2   ", true}, {10000, " 9999", true}, {10001, "10000", true}, {32001, "     ", false}};
    for (const Case& c : cases) {
        std::string file = brailleFileHeader(BesBrailleFile, 32, 22, CalendarDate{2009, 4, 1});
        size_t record = file.size();
        // A last page record of eight bytes, whose first two are placeholders for its length. The
        // patched length counts those two bytes but not the closing 0xff, hence 7.
        file += fromHex("fd fd fd a1 fe a3 fe ff");
        EXPECT_EQ(patchPageCount(BesBrailleFile, c.pages, record, &file), c.ok) << c.pages;
        EXPECT_EQ(file.substr(30, 5), c.at30) << c.pages;
        if (c.ok) {
            EXPECT_EQ(file.substr(record, 2), fromHex("07 00")) << c.pages;
        }
    }
}

TEST(BrailleFileTypes, GeometryOfInputs) {
    std::string bse = brailleFileHeader(BseBrailleFile, 28, 20, CalendarDate{2009, 4, 1});
    struct Case { int type; std::string header; bool ok; int cells; int lines; const char* note; };
    // LD2 stores lines - 1 at offset 6, so 0x15 means 22 lines, while LD3 stores the number
    // itself, 0x16. BET stores cells + 1 in the two digits at offset 22: "33" means 32 cells, and
    // the "01" of the BES case means none and is refused. The LD headers get 20 filler bytes to
    // reach the minimum of 30.
    const Case cases[] = {
        {BseBrailleFile, bse + "ABC\r\n", true, 28, 20, "28 cells, 20 lines"},
        {BseBrailleFile, bse.substr(1), false, 0, 0, "a first line of 513 characters"},
        {BseBrailleFile, std::string(504, ' ') + "0001 0 0\r\n", false, 0, 0, "zero geometry"},
        {BseBrailleFile, std::string(504, ' ') + "0001ab22\r\n", false, 0, 0, "cells not digits"},
        {Ld2BrailleFile, fromHex("00 00 00 00 20 00 15 00 01 00") + std::string(20, ' '), true, 32, 22, "LD2"},
        {Ld3BrailleFile, fromHex("00 00 01 00 20 01 16 01 01 13") + std::string(20, '\0'), true, 32, 22, "LD3"},
        {Ld3BrailleFile, fromHex("00 00 01 00 00 01 16 01 01 13") + std::string(20, '\0'), false, 0, 0, "LD3 no cells"},
        {Ld2BrailleFile, fromHex("00 00 00 00 20 00 15 00 01 00"), false, 0, 0, "shorter than 30 bytes"},
        {Ld3BrailleFile, fromHex("00 00 01 00 20 01 01 01 01 13") + std::string(20, '\0'), false, 0, 0, "one line"},
        {BetBrailleFile, "%BET200%" + std::string(14, ' ') + "3322", true, 32, 22, "BET"},
        {BesBrailleFile, "%BET400%" + std::string(14, ' ') + "0110", false, 0, 0, "BES with no cells"},
        {BesBrailleFile, "%BET400%", false, 0, 0, "cut header"},
    };
    for (const Case& c : cases) {
        // The -1 shows whether a refused header leaves the caller's cell count untouched.
        int cells = -1, lines = -1;
        EXPECT_EQ(readHeaderGeometry(c.type, c.header, &cells, &lines), c.ok) << c.note;
        if (c.ok) {
            EXPECT_EQ(cells, c.cells) << c.note;
            EXPECT_EQ(lines, c.lines) << c.note;
        } else {
            EXPECT_EQ(cells, -1) << c.note;
        }
    }
    // With no header to read, BRL succeeds and keeps the geometry the caller passed in.
    int cells = 30, lines = 25;
    EXPECT_TRUE(readHeaderGeometry(BrlBrailleText, "", &cells, &lines));
    EXPECT_EQ(cells, 30);
    EXPECT_EQ(lines, 25);
}

TEST(BrailleFileTypes, CellCodesAndRemapping) {
    EXPECT_EQ(remapLineForType(Ld2BrailleFile, "AB C"), fromHex("81 83 20 89"));
    EXPECT_EQ(remapLineForType(BesBrailleFile, "AB C"), fromHex("a1 a3 a0 a9"));
    for (unsigned p = 1; p < 64; ++p) {
        // The literal is indexed by dot pattern, so the character at position p has the dots p. LD
        // codes run in two blocks: 'A' at 1 gives 0x81, and ',' at 32 gives 0xe0. The loop starts
        // at 1 because the blank has no code in this scheme.
        unsigned char code = nabccToLdCode(static_cast<char>(" A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)="[p]));
        EXPECT_EQ(code, p < 32 ? 0x80 + p : 0xC0 + p) << p;
        EXPECT_EQ(nabccToDots(ldCodeToNabcc(code)), p) << p;
    }
    EXPECT_EQ(nabccToLdCode(' '), 0);
    EXPECT_EQ(ldCodeToNabcc(0x41), 0);
    struct Case { int type; const char* in; const char* out; };
    // BET and BES codes are 0xa0 plus the dot pattern, with 0xa0 itself as the blank.
    const Case cases[] = {
        {Ld3BrailleFile, "A\f\r\n", "81 0c 0a"},        // the return after a form feed goes
        {Ld2BrailleFile, "A\r\n", "81 0d 0a"},
        {BetBrailleFile, "A\f\r\n", "a1 0c"},           // line feeds go too
        {BesBrailleFile, "A\r\n", "a1 0d"},
        {BetBrailleFile, "A\fB\x7f\xb1", "a1 a0 a3 a0 a0"}, // a lone form feed and other bytes are blanks
        {BseBrailleFile, "AB\f\r\n", "41 42 0c 0a"},    // the byte after the form feed goes
        {NabBrailleFile, "AB\r\n", "41 42 0d 0a"},
        {BrlBrailleText, "A\f", "41 0c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remapLineForType(c.type, c.in), fromHex(c.out)) << c.type << " " << c.in;
}

TEST(BrailleFileTypes, LdRecordsAndEndMarks) {
    struct Case { int type; std::string line; bool first; const char* bytes; };
    // An LD3 record starts with a 16-bit count of the words after it, then a flag word, then the
    // line without its line feed. For 81 83 0d the padded data is two words, so the count is 3
    // with the flag word. LD2 lines pass through unframed.
    const Case cases[] = {
        {Ld2BrailleFile, "\x81\x83\r\n", false, "81 83 0d 0a"},
        {Ld3BrailleFile, "\x81\x83\r\n", false, "03 00 00 00 81 83 0d 00"},  // padded to even
        {Ld3BrailleFile, "\x81\x83\n", true, "02 00 40 00 81 83"},          // a page's first line
        {Ld3BrailleFile, "\x81\x0c\n", true, "02 00 20 00 81 0c"},          // a page end wins
        {Ld3BrailleFile, "\n", false, "02 00 00 00 0d 00"},                   // only a line feed
        {Ld3BrailleFile, "", false, "01 00 00 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ldRecord(c.type, c.line, c.first), fromHex(c.bytes)) << c.bytes;
    EXPECT_EQ(brailleFileEnd(BetBrailleFile), fromHex("fe fe ff"));
    EXPECT_EQ(brailleFileEnd(BesBrailleFile), fromHex("fe ff"));
    std::string ld3 = brailleFileEnd(Ld3BrailleFile);
    // The same count rule gives the size of the end record: 0x18 is 24 words, or 48 bytes, plus
    // the two of the count itself.
    EXPECT_EQ(ld3.size(), 50u);
    EXPECT_EQ(ld3.substr(0, 4), fromHex("18 00 00 00"));
    EXPECT_EQ(ld3.find_first_not_of('\0', 1), std::string::npos);
    EXPECT_EQ(brailleFileEnd(BseBrailleFile), "");
}

} // namespace

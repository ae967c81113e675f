/*
 * Pins the byte coding of braille cells in both directions: ASCII braille into BET/BES and LD
 * cells, and coded bytes back into ASCII. The table tests pair an input with its expected result
 * and a note that is printed on failure. Coded results go through show, which spells them as
 * spaced hex, so a mismatch in control bytes can be read.
 */
#include "legacy/brfiles/LegacyCells.h"

#include "legacy/brfiles/JobSettings.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace legacy;
using testfiles::hex;
using testfiles::show;

namespace {

TEST(LegacyCells, BetBytes) {
    // The 64 codes 0xA0 to 0xDF are cells. Their neighbours 0x9F and 0xE0 come back unchanged, as
    // does a carriage return.
    EXPECT_EQ(betByte(0xA0), ' ');
    EXPECT_EQ(betByte(0xA1), 'A');
    EXPECT_EQ(betByte(0xDF), '=');
    EXPECT_EQ(betByte(0xBC), '>');
    EXPECT_EQ(betByte(0xDC), '#');
    EXPECT_EQ(betByte(0x9F), '\x9f');
    EXPECT_EQ(betByte(0xE0), '\xe0');
    EXPECT_EQ(betByte('\r'), '\r');
}

TEST(LegacyCells, Codings) {
    struct Case { std::string line; int type; std::string coded; const char* note; };
    const Case cases[] = {
        {"AB =\r\n", BesFile, hex("A1 A3 A0 DF 0D"), "cells, a paragraph end; the line feed goes"},
        {"a#\n", BetFile, hex("A1 DC"), "lower case is the same cell"},
        {"C\f\r\n", BesFile, hex("A9 0C"), "a page end keeps its form feed only"},
        {"AB =\r\n", Ld2File, hex("81 83 20 FF 0D 0A"), "LD cells; blanks and line ends stay"},
        {"D\f\r\n", Ld3File, hex("99 0C 0A"), "a page end"},
        {",-4\n", Ld2File, hex("E0 E4 F2 0A"), "patterns below 32 and the others"},
        {"A\fB\f\r\n", BaseFile, "AB\f\r\n", "other types lose their first form feed"},
        {"AB\r\n", StandardBraille, "AB\r\n", "and nothing else"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(codeLine(c.line, c.type)), show(c.coded)) << c.note;
}

TEST(LegacyCells, DecodeLd2Lines) {
    struct Case { std::string in; std::string out; const char* note; };
    // Two-byte keys have to be tried before single bytes: B7 AC gives "@*" as one syllable, not a
    // cell for each byte.
    const Case cases[] = {
        {"\xb1\xb2\xb3", "ABC", "kana by the kana cell table"},
        {"\xb7\xac", "@*", "kya, the longer key"},
        {"\xb6\xde", "\"*", "ga"},
        {"\x18\x1f", "\"c,V", "codes 24 and 31: vu (as the table writes it) and pi"},
        {"!\"#$%()", "67%?]80", "punctuation"},
        {",.:;<=>?@", "14129358[", "more punctuation"},
        {"0123456789", "JABCDEFGHI", "digits to number letters"},
        {"[\\]_`{|}~", "($)-E<\\>C", "and the rest of the map"},
        {"\x81\x83\x20\xff", "AB =", "LD cell codes"},
        {"\xa0", " ", "0xA0 is a blank cell"},
        {"AZ&'*+-/^", "AZ&'*+-/^", "bytes outside the map stay"},
        {"A\r\n", "A\r\n", "line ends stay"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeLd2Line(c.in), c.out) << c.note;
}

TEST(LegacyCells, InPlaceCodings) {
    // The return after the form feed goes in both codings, but the final line feed survives only
    // in the LD one.
    std::string bet = "A\f\rB\n";
    toBetCells(&bet);
    EXPECT_EQ(show(bet), "A1 0C A3");
    std::string ld = "A\f\rB\n";
    toLdCells(&ld);
    EXPECT_EQ(show(ld), "81 0C 83 0A");
}

} // namespace

/*
 * Checks the names and control strings of the embosser models against strings written by hand.
 * modelSetup builds the string that opens a job from the model number and its ModelParams, while
 * modelBackSide and modelEnd go by the model number alone. encodeKanaLine wraps and converts one
 * line of kana for the models that take it. Expected and actual strings both pass through show
 * before they are compared.
 */
#include "legacy/brfiles/EmbosserModels.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace legacy;
using testfiles::hex;
using testfiles::show;

namespace {

// A string of its own, because a digit or a letter from A to F written straight after \x1b in one
// literal would be read as part of the escape.
const std::string E = "\x1b";

// A form length of 0 means that none is set, and the rows below then leave its string out. sides
// is a code and not a count: 1 single-sided, 2 double-sided, 3 front, 4 back, 5 both sides in
// interpoint or interline.
ModelParams params(int formLength, int sides, int cells = 32, int lines = 22) {
    ModelParams p;
    p.formLength = formLength;
    p.sides = sides;
    p.charsPerLine = cells;
    p.linesPerPage = lines;
    return p;
}

TEST(EmbosserModels, Names) {
    struct Case { int model; std::string name; };
    // Double-byte names are given as byte values, so they do not depend on the encoding of the
    // source. Models count from 1 to 18, and the numbers just outside give an empty name.
    const Case cases[] = {
        {1, "NABCC(generic)"},
        {2, hex("82 64 82 73") + "(IP)"},                                    // ET(IP)
        {5, hex("83 47 83 78 83 8C 83 58 83 67") + "(IL)"},                  // Everest(IL)
        {7, hex("83 6F 81 5B 83 54 83 7C 83 43 83 93 83 67 81 69 93 FA 8E 64 97 6C 81 6A")},
        {9, hex("83 49 81 5B 83 63 83 4C") + "BT5000"},
        {15, hex("83 49 81 5B 83 63 83 4C") + "BT2000" + hex("83 4A 83 69 95 74")},
        {17, hex("82 61 82 6C 82 6F 82 52 82 51 82 4F 96 6E 8E 9A 95 74")}, // BMP320 with ink
        {18, hex("82 61 82 6C 82 6F 82 52 82 51 82 4F 83 4A 83 69 95 74")}, // BMP320 with kana
        {0, ""},
        {19, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelName(c.model), c.name) << c.model;
}

TEST(EmbosserModels, ControlStrings) {
    // Counted from 1, three values in the list change with the sides and the model. The 16th is 0
    // for single-sided and 1 for both sides, the 28th is 1 for both sides only, and the 30th is 0
    // for interpoint and 1 for interline.
    const std::string everestSingle = E + "\x0f\x02" +
                                      "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,0,0,0,0,0,0,3,x,x,x,x,x,x,x,1,x,x,x,x,x,x,x,x,x,x," +
                                      E + "\x0f";
    const std::string everestEnd = E + "\x0f\x02" +
                                   "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x," +
                                   E + "\x0f";
    // back and end take no parameters, so rows of one model repeat them whatever the sides or form
    // length.
    struct Case { int model; ModelParams p; std::string setup; std::string back; std::string end; const char* note; };
    // Models 2 and 3 send cells and form length as one byte, 40 hex plus the value. Form length 11
    // gives 4B; 32 cells give 61 for model 2, which adds one, and 60 for model 3. Model 13 adds 30
    // hex, so 12 is sent as <. For model 16 single-sided the lines choose the digit after P: 18
    // gives 1, 22 gives 3 and 24 gives 5. Double-sided gives 9, but model 17 goes by the lines
    // even then.
    const Case cases[] = {
        {1, params(12, 1), "", "", "", "generic: nothing"},
        {2, params(11, 1), E + "K@" + E + "s@" + E + "iA" + E + "LB" + E + "R\x61" + E + "T\x4b", "", E + "i@",
         "single-sided, 32 cells, form length 11"},
        {2, params(0, 5), E + "K@" + E + "s@" + E + "i@" + E + "LB" + E + "R\x61", "", E + "i@", "interpoint"},
        {2, params(0, 2), "", "", E + "i@", "no string for double-sided"},
        {3, params(12, 1, 40), E + "K@" + E + "sD" + E + "iA" + E + "LA" + E + "R\x68" + E + "T\x4c", "", E + "i@",
         "interline, 40 cells"},
        {3, params(0, 5), E + "K@" + E + "sE" + E + "i@" + E + "LA" + E + "R\x60", "", E + "i@", "interline both"},
        {4, params(0, 1), everestSingle, "", everestEnd, "Everest"},
        {4, params(0, 5),
         E + "\x0f\x02" + "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,1,x,0,x,x,x,x,x,x,x,x,x,x," + E +
             "\x0f",
         "", everestEnd, "Everest interpoint"},
        {5, params(0, 5),
         E + "\x0f\x02" + "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,1,x,1,x,x,x,x,x,x,x,x,x,x," + E +
             "\x0f",
         "", everestEnd, "Everest interline"},
        {5, params(0, 1), everestSingle, "", everestEnd, "Everest interline single"},
        {6, params(12, 1), E + "D12", "", "", "form length in digits"},
        {6, params(0, 1), "", "", "", "no form length"},
        {7, params(14, 2), E + "D14" + E + "2", E + "3" + E + "2", E + "]", "double-sided"},
        {7, params(0, 1), E + "]", E + "3" + E + "2", E + "]", "single-sided"},
        {8, params(0, 3),
         E + E + "SF" + E + E + "SA" + E + E + "RB" + E + E + "RC" + E + E + "SD" + E + E + "N" + E + E + "F14",
         E + E + "F07\n" + E + E + "F14", E + E + "F11", "front side"},
        {8, params(0, 1),
         E + E + "SF" + E + E + "SA" + E + E + "RB" + E + E + "RC" + E + E + "SD" + E + E + "N" + E + E + "F11",
         E + E + "F07\n" + E + E + "F14", E + E + "F11", "single-sided"},
        {9, params(0, 1), E + "A" + E + "Z" + E + "B", "", "", "BT5000"},
        {10, params(0, 2), E + "A" + E + "Z" + E + "B" + E + "ll", E + "l4\n" + E + "ll",
         E + "A" + E + "Z" + E + "B" + E + "lU", "BT3000 double-sided"},
        {10, params(0, 1), E + "A" + E + "Z" + E + "B" + E + "lU", E + "l4\n" + E + "ll",
         E + "A" + E + "Z" + E + "B" + E + "lU", "BT3000 single"},
        {11, params(0, 4), E + E + "P9", "", "", "TP32 back side"},
        {11, params(0, 1), "", "", "", "TP32 single"},
        {12, params(13, 1), E + "\x1e" + "D\n  " + E + "A\n", E + "A\n  \n" + E + "B\n", E + "A\n", "form 13"},
        {12, params(10, 2), E + "\x1e" + "7\n  " + E + "B\n", E + "A\n  \n" + E + "B\n", E + "A\n", "form 10"},
        {12, params(0, 1), "  " + E + "A\n", E + "A\n  \n" + E + "B\n", E + "A\n", "no form length"},
        {13, params(12, 1), E + ".<", "", "", "Beta X3"},
        {14, params(0, 3), E + "0" + E + "A" + E + "B" + E + "lp", E + "l<\n" + E + "lp",
         E + "A" + E + "Z" + E + "B" + E + "lU", "BT2000 front"},
        {15, params(0, 1), E + "0" + E + "A" + E + "B" + E + "lA", "", "", "BT2000 with kana"},
        {16, params(0, 1, 32, 22), E + E + "N" + E + E + "L3" + E + E + "P3", "", "", "22 lines"},
        {16, params(10, 1, 32, 24), E + E + "N" + E + E + "L3" + E + E + "P5" + E + E + "L0", "", "", "24 lines"},
        {16, params(11, 1, 32, 18), E + E + "N" + E + E + "L3" + E + E + "P1" + E + E + "L1", "", "", "18 lines"},
        {16, params(0, 2, 32, 18), E + E + "N" + E + E + "L3" + E + E + "P9", "", "", "double-sided"},
        {17, params(11, 2, 32, 22), E + E + "N" + E + E + "L2" + E + E + "P3" + E + E + "L1", "", "",
         "with ink: the lines whatever the sides"},
        {18, params(0, 1, 32, 23), E + E + "N" + E + E + "L2" + E + E + "P5", "", "", "with kana"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(modelSetup(c.model, c.p)), show(c.setup)) << c.note;
        EXPECT_EQ(show(modelBackSide(c.model)), show(c.back)) << c.note;
        EXPECT_EQ(show(modelEnd(c.model)), show(c.end)) << c.note;
    }
}

TEST(EmbosserModels, KanaLines) {
    // Model 15: its own switch, the double quotation brackets as single
    // bytes and other double-byte characters as two hyphens.
    EXPECT_EQ(show(encodeKanaLine(15, hex("81 77") + "\xb1" + hex("81 78 8A BF") + "\r\n")),
              show(E + "P" + E + "l\x19" + hex("A2 B1 A3") + "--\r\n" + E + "B" + E + "lA"));
    // Models 17 and 18: three full-width blanks first, each double-byte
    // character as its JIS code between ESC 5 marks, runs announced.
    const std::string blank = E + "\x05" + "\x21\x21" + E + "\x05";
    // The line opens in the ESC K state for the three blanks. The single byte B1 needs ESC H, and
    // 82 A0 needs ESC K again before it goes out as 24 22.
    EXPECT_EQ(show(encodeKanaLine(18, "\xb1" + hex("82 A0") + "\r\n")),
              show(E + "K" + blank + blank + blank + E + "H" + "\xb1" + E + "K" + E + "\x05" + "\x24\x22" + E +
                   "\x05" + "\r\n"));
    // A line end between runs passes without a switch.
    EXPECT_EQ(show(encodeKanaLine(17, hex("88 9F") + "\f")),
              show(E + "K" + blank + blank + blank + E + "\x05" + "\x30\x21" + E + "\x05" + "\f"));
}

} // namespace

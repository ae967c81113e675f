/*
 * Builds the control bytes that embosser models are sent around their pages and ties them into one
 * table of five steps per model. A step picks its bytes from the SequenceValues or the stream's
 * options, writes them through the EmbosserStream and passes back whether that worked. A side or
 * paper a model has no sequence for sends nothing and still counts as success. The DOG-Multi and
 * BMP320 ink steps also work on page state kept in the stream, which their set-up clears and their
 * page end flushes.
 */
#include "editor/print/ModelSequences.h"

#include "editor/print/DogMultiPages.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/InkStripRenderer.h"

#include <string>

namespace {

using V = const SequenceValues&;

// Control bytes as the sequences below spell them.
const std::string ESC = "\x1B", FS = "\x1C", CR = "\r", LF = "\n", FF = "\f", SI = "\x0F", STX = "\x02",
                  ETX = "\x03", RS = "\x1E";

// Keeps the low eight bits. The result has length 1 even for 0, so a zero byte survives when it is
// joined into a longer sequence.
std::string byte(int value) { return std::string(1, static_cast<char>(value & 0xFF)); }

bool send(EmbosserStream& s, const std::string& bytes) { return s.writeText(bytes); }

// Everest parameter strings, sent between ESC SI STX and ESC SI.
const char kEverestSingle[] = "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,0,0,0,0,0,0,3,x,x,x,x,x,x,x,1,x,x,x,x,x,x,x,x,x,x,";
// The two duplex strings differ in a single field, the 30th: 0 here and 1 for interline. The
// single-sided string has 0 instead of 1 in the 16th.
const char kEverestDuplexInterpoint[] =
    "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,1,x,0,x,x,x,x,x,x,x,x,x,x,";
const char kEverestDuplexInterline[] =
    "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,1,x,1,x,x,x,x,x,x,x,x,x,x,";
const char kEverestEnd[] = "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,";

std::string everest(const char* parameters) { return ESC + SI + STX + parameters + ESC + SI; }

// Two empty steps are needed because the set-up members take the values and the closing members do
// not. They let a caller run every step without testing for null.
bool nothing(EmbosserStream&, V) { return true; }
bool nothingAtEnd(EmbosserStream&) { return true; }
// The flag is ignored, so the last page gets its form feed too.
bool formFeed(EmbosserStream& s, bool) { return send(s, FF); }

// ET: the paper length follows whatever the side mode sent.
bool etPaper(EmbosserStream& s, V v) {
    // Inches 1 to 22 become the letters 'A' to 'V': 11 gives 0x4B, 'K'. With 0 or a larger value
    // the printer keeps its own setting.
    if (v.paper >= 1 && v.paper <= 22)
        return send(s, ESC + "T" + byte(v.paper + 0x40));
    return true;
}
// The cell count goes out as one byte above 0x40 for duplex but above 0x41 for single-sided: 32
// cells give 0x60 or 0x61. Other sides get the paper length alone, and a failed write keeps the
// paper from being sent.
bool etInterpointSetup(EmbosserStream& s, V v) {
    bool ok = true;
    if (v.side == 5)
        ok = send(s, ESC + "K@" + ESC + "s@" + ESC + "i@" + ESC + "LA" + ESC + "R" + byte(v.cells + 0x40));
    else if (v.side == 1)
        ok = send(s, ESC + "K@" + ESC + "s@" + ESC + "iA" + ESC + "LA" + ESC + "R" + byte(v.cells + 0x41));
    return ok && etPaper(s, v);
}
// Unlike the interpoint set-up, both sides count the cells from 0x40 here; the side shows in the
// bytes after "s" and "i".
bool etInterlineSetup(EmbosserStream& s, V v) {
    bool ok = true;
    if (v.side == 5)
        ok = send(s, ESC + "K@" + ESC + "sE" + ESC + "i@" + ESC + "LA" + ESC + "R" + byte(v.cells + 0x40));
    else if (v.side == 1)
        ok = send(s, ESC + "K@" + ESC + "sD" + ESC + "iA" + ESC + "LA" + ESC + "R" + byte(v.cells + 0x40));
    return ok && etPaper(s, v);
}
bool etJobEnd(EmbosserStream& s) { return send(s, ESC + "i@"); }

// Single-sided printing gets the same string in the interpoint and the interline set-up. Sides 2
// to 4 get none.
bool everestInterpointSetup(EmbosserStream& s, V v) {
    if (v.side == 1)
        return send(s, everest(kEverestSingle));
    if (v.side == 5)
        return send(s, everest(kEverestDuplexInterpoint));
    return true;
}
bool everestInterlineSetup(EmbosserStream& s, V v) {
    if (v.side == 1)
        return send(s, everest(kEverestSingle));
    if (v.side == 5)
        return send(s, everest(kEverestDuplexInterline));
    return true;
}
// Sent whatever the side was, even when the set-up sent nothing.
bool everestJobEnd(EmbosserStream& s) { return send(s, everest(kEverestEnd)); }

bool versaPointUSetup(EmbosserStream& s, V v) {
    // The length is written in decimal digits, so 11 goes out as the two characters "11", not as
    // one coded byte as for the ET.
    if (v.paper >= 1 && v.paper <= 22)
        return send(s, ESC + "D" + std::to_string(v.paper));
    return true;
}
bool versaPointJSetup(EmbosserStream& s, V v) {
    bool ok = versaPointUSetup(s, v);
    // The send stands before the && so that the side is still sent after a failed paper length,
    // while the failure is kept in the answer.
    if (v.side == 2 || v.side == 3)
        ok = send(s, ESC + "2") && ok;
    else if (v.side == 1)
        ok = send(s, ESC + "]") && ok;
    return ok;
}
// Ends with the same ESC 2 that the set-up sends for sides 2 and 3, so the back page goes on in
// that state.
bool versaPointJBackPage(EmbosserStream& s, V) { return send(s, ESC + "3" + ESC + "2"); }
bool versaPointJJobEnd(EmbosserStream& s) { return send(s, ESC + "]"); }

// ESA: the form length class 14 for short pages, else 11.
bool esaSetup(EmbosserStream& s, V v) {
    // Paper of 10 inches is short at exactly 18 lines, so 17 or 20 lines give "11". For other
    // paper, the printer default 0 included, 21 lines give "14" and 22 give "11".
    const bool shortForm = (v.paper == 10 && v.lines == 18) || (v.paper != 10 && v.lines < 22);
    const std::string e2 = ESC + ESC;
    return send(s, e2 + "SF" + e2 + "SA" + e2 + "RB" + e2 + "RC" + e2 + "SD" + e2 + "N" + e2 + "F" +
                       (shortForm ? "14" : "11"));
}
// Leaves "F14" in force even where the set-up chose "F11"; the job end sends "F11" again.
bool esaBackPage(EmbosserStream& s, V) { return send(s, ESC + ESC + "F07" + LF + ESC + ESC + "F14"); }
bool esa721PageEnd(EmbosserStream& s, bool) { return send(s, "   " + FF); }
bool esaJobEnd(EmbosserStream& s) { return send(s, ESC + ESC + "F11"); }
// The back-page bytes with one more line feed after them.
bool esaSheet(EmbosserStream& s) { return send(s, ESC + ESC + "F07" + LF + ESC + ESC + "F14" + LF); }

bool bt5000Setup(EmbosserStream& s, V) { return send(s, ESC + "A" + ESC + "Z" + ESC + "B"); }

// Sides 2 and 3 end in "ll", single-sided in "lU"; sides 4 and 5 get nothing.
bool bt3000Setup(EmbosserStream& s, V v) {
    if (v.side == 2 || v.side == 3)
        return send(s, ESC + "A" + ESC + "Z" + ESC + "B" + ESC + "ll");
    if (v.side == 1)
        return send(s, ESC + "A" + ESC + "Z" + ESC + "B" + ESC + "lU");
    return true;
}
// "l4" applies to the one line feed only; "ll" then restores what the set-up sent.
bool bt3000BackPage(EmbosserStream& s, V) { return send(s, ESC + "l4" + LF + ESC + "ll"); }
// The bytes of the single-sided BT-3000 set-up, whatever side was printed. The BT-2000 table uses
// this step as well.
bool btResetJobEnd(EmbosserStream& s) { return send(s, ESC + "A" + ESC + "Z" + ESC + "B" + ESC + "lU"); }

bool tp32Setup(EmbosserStream& s, V v) {
    if (v.side == 2 || v.side == 3 || v.side == 4)
        return send(s, ESC + ESC + "P9");
    return true;
}
// Ends the current line before the form feed, for the models whose page end needs both.
bool lineEndFormFeed(EmbosserStream& s, bool) { return send(s, CR + LF + FF); }

bool cometSetup(EmbosserStream& s, V v) {
    bool ok = true;
    // The code runs through '0' to '5' for 4 to 9 inches, then '7' and '9' for 10 and 11, then
    // 'B', 'D' and 'F' for 12 to 14. No single formula covers it, because the step doubles from 10
    // and the characters between '9' and 'A' are jumped over.
    if (v.paper >= 12 && v.paper <= 14)
        ok = send(s, ESC + RS + byte(2 * v.paper + 0x2A) + LF);
    else if (v.paper == 10 || v.paper == 11)
        ok = send(s, ESC + RS + byte(2 * v.paper + 0x23) + LF);
    else if (v.paper >= 4 && v.paper <= 9)
        ok = send(s, ESC + RS + byte(v.paper + 0x2C) + LF);
    if (v.side == 2 || v.side == 3)
        ok = send(s, "  " + ESC + "B" + LF) && ok;
    else if (v.side == 1)
        ok = send(s, "  " + ESC + "A" + LF) && ok;
    return ok;
}
// Switches to "A" for a nearly empty line and back to "B", the state the set-up left for sides 2
// and 3.
bool cometBackPage(EmbosserStream& s, V) { return send(s, ESC + "A" + LF + "  " + LF + ESC + "B" + LF); }
bool cometJobEnd(EmbosserStream& s) { return send(s, ESC + "A" + LF); }

bool thielSetup(EmbosserStream& s, V v) {
    // One byte above 0x30, not a decimal number: 9 gives '9', but 10 gives ':' and 22 gives 'F'.
    if (v.paper >= 1 && v.paper <= 22)
        return send(s, ESC + "." + byte(v.paper + 0x30));
    return true;
}

bool bt2000Setup(EmbosserStream& s, V v) {
    // The pattern of the BT-3000 with other bytes: ESC 0 leads, there is no ESC Z, and sides 2 and
    // 3 end in "lp", which the back page restores after its line feed.
    if (v.side == 2 || v.side == 3)
        return send(s, ESC + "0" + ESC + "A" + ESC + "B" + ESC + "lp");
    if (v.side == 1)
        return send(s, ESC + "0" + ESC + "A" + ESC + "B" + ESC + "lU");
    return true;
}
bool bt2000BackPage(EmbosserStream& s, V) { return send(s, ESC + "l<" + LF + ESC + "lp"); }
bool bt2000KanaSetup(EmbosserStream& s, V) { return send(s, ESC + "0" + ESC + "A" + ESC + "B" + ESC + "lA"); }

// BMP320: the lines per page by class, then the paper.
std::string bmp320Lines(int L) { return ESC + ESC + (L <= 20 ? "P1" : L == 23 || L == 24 ? "P5" : "P3"); }
// Any paper but 11 inches, the printer default included, falls under "L0".
std::string bmp320Paper(int P) { return ESC + ESC + (P == 11 ? "L1" : "L0"); }
bool bmp320Setup(EmbosserStream& s, V v) {
    // For the manual sides "P9" takes the place of the lines class, so the number of lines has no
    // effect there.
    const bool manual = v.side == 2 || v.side == 3 || v.side == 4;
    return send(s, ESC + ESC + "N" + ESC + ESC + "L3" + (manual ? ESC + ESC + "P9" : bmp320Lines(v.lines)) +
                       bmp320Paper(v.paper));
}
bool bmp320InkSetup(EmbosserStream& s, V v) {
    // The page state is cleared before the job's first bytes, so that nothing from before reaches
    // its first page.
    s.bmp320().clear();
    return send(s, ESC + ESC + "N" + ESC + ESC + "L2" + bmp320Lines(v.lines) + bmp320Paper(v.paper));
}
bool bmp320InkPageEnd(EmbosserStream& s, bool isLast) {
    // The last page is finished by the page object alone. Earlier pages get a form feed here, and
    // only once their flush has succeeded.
    if (isLast)
        return s.bmp320().finishBmp320Page(s.output());
    return s.bmp320().flushBmp320Page(s.output()) && send(s, FF);
}

// DOG-Multi: the line spacing class from the paper and the lines per page,
// written as its digit (the packet turns it into its value).
int dogSpacingClass(int P, int L) {
    int a, b;
    switch (P) {
    case 0:
    case 10: a = 18, b = 20; break;
    case 11: a = 20, b = 22; break;
    case 12: a = 22, b = 24; break;
    case 13: a = 24, b = 26; break;
    case 14: a = 26, b = 28; break;
    default: return 1;
    }
    // With 10-inch paper, 18 lines give 2, 20 give 1 and 21 give 0. Both limits rise by two lines
    // per inch; paper outside the cases gets 1 for any number of lines.
    return L <= a ? 2 : L <= b ? 1 : 0;
}
// The printer default is treated as 10 inches, so the length is always stated: 11 inches go out as
// byte 110. `mode` is 0 for plain braille and 2 with ink, and its zero byte is kept as part of the
// block.
std::string dogSetupBlock(V v, int mode) {
    const int P = v.paper == 0 ? 10 : v.paper;
    const std::string e2 = ESC + ESC;
    return e2 + "C" + byte(v.cells) + e2 + "I" + byte(dogSpacingClass(P, v.lines) + 0x30) + e2 + "H" +
           byte(P == 10 ? 80 : 100) + e2 + "B" + byte(2) + e2 + "V" + byte(10 * P) + e2 + "M" + byte(mode);
}
// The printer data that follows the set-up of the models with ink lines.
const char kDogInkData[] = "\x1B\x40\x1C\x2E\x1B\x50\x1B\x20\x03\x1B\x6C\x0F\x1B\x51\x4C\x1B\x20\x00\x1C\x53\x00\x0D";

bool dogSetup(EmbosserStream& s, V v) {
    s.dogMulti().clearTables();
    return s.dogMulti().sendDogPacket(dogSetupBlock(v, 0), std::string());
}
// `aboveFirst`: the models whose ink line may stand above the braille line
// say so in the set-up; the Super models place their images themselves.
bool dogInkPacket(EmbosserStream& s, V v, bool aboveFirst, bool tailDoubling) {
    const EmbosserOptions& o = s.options();
    s.dogMulti().clearTables();
    std::string block = dogSetupBlock(v, 2);
    // Both branches add "D" under the same option; they differ only in the "F" that goes before
    // it.
    if (aboveFirst && o.dogmultiSumijiUe == 1) {
        block += ESC + ESC + "F";
        if (o.dogmultiSumijiTateBaikaku == 1)
            block += ESC + ESC + "D";
    } else if (o.dogmultiSumijiTateBaikaku == 1) {
        block += ESC + ESC + "D";
    }
    // The data contains zero bytes, so its length has to be given; a string made from the pointer
    // alone would end at the first of them. The - 1 drops the closing terminator.
    std::string tail(kDogInkData, sizeof kDogInkData - 1);
    if (tailDoubling && o.dogmultiSumijiYokoBaikaku == 1)
        tail += "\x1B\x57\x01";
    return s.dogMulti().sendDogPacket(block, tail);
}
bool dogInkSetup(EmbosserStream& s, V v) { return dogInkPacket(s, v, true, true); }
bool dogSuperInkSetup(EmbosserStream& s, V v) {
    const EmbosserOptions& o = s.options();
    // The font is made before the packet and stays until the job end. With an option at 0 its side
    // is 24 high or 18 wide, with 1 it is 48 or 36. A failed createFont does not stop the job.
    if (s.inkRenderer() != nullptr)
        s.inkRenderer()->createFont(24 * (o.dogmultiSumijiTateBaikaku + 1), 18 * (o.dogmultiSumijiYokoBaikaku + 1));
    return dogInkPacket(s, v, false, false);
}
// Once per job, before the first back page.
bool dogBackPage(EmbosserStream& s, V v) {
    if (s.dogBackPageSent())
        return true;
    // Marked before sending, so a failed packet is not tried again at the next back page.
    s.setDogBackPageSent();
    s.dogMulti().clearTables();
    const std::string e2 = ESC + ESC;
    std::string block = e2 + "C" + byte(v.cells) + e2 + "I2" + e2 + "H" + byte(0x82) + e2 + "B" + byte(2);
    // Unlike dogSetupBlock, the printer default leaves the length out here instead of standing for
    // 10 inches.
    if (v.paper != 0)
        block += e2 + "V" + byte(10 * v.paper);
    block += e2 + "M" + byte(1);
    return s.dogMulti().sendDogPacket(block, std::string());
}
// The first argument tells the flush whether the page has ink lines; that is all that separates
// this step from dogInkPageEnd.
bool dogPageEnd(EmbosserStream& s, bool isLast) { return s.dogMulti().flushDogPage(false, isLast); }
bool dogInkPageEnd(EmbosserStream& s, bool isLast) { return s.dogMulti().flushDogPage(true, isLast); }
bool dogJobEnd(EmbosserStream& s) { return s.dogMulti().sendDogEnd(); }
bool dogSuperInkJobEnd(EmbosserStream& s) {
    // The font is released first, so it goes even when the closing packet fails.
    if (s.inkRenderer() != nullptr)
        s.inkRenderer()->deleteFont();
    return s.dogMulti().sendDogEnd();
}

// BT-201: each item goes by its own write, as the device takes it.
bool bt201Setup(EmbosserStream& s, V v) {
    // The && chain stops at the first failed write. Single-sided printing replaces the fixed "lp"
    // with a spacing worked out from the paper and the lines.
    if (v.side == 2 || v.side == 3)
        return send(s, ESC + "A") && send(s, ESC + "Z") && send(s, ESC + "B") && send(s, ESC + "lp");
    if (v.side == 1)
        return send(s, ESC + "A") && send(s, ESC + "Z") && send(s, ESC + "B") &&
               s.sendBt201LineSpacing(v.paper, v.lines);
    return true;
}
bool bt201InkSetup(EmbosserStream& s, V) { return send(s, ESC + "A") && send(s, ESC + ESC + "C"); }
// The turn ends in "lp", the state the set-up gave sides 2 and 3. It serves as the sheet
// completion directly and as the back-page step through bt201BackPage, which only adds the values
// parameter.
bool bt201Turn(EmbosserStream& s) { return send(s, ESC + "l9") && send(s, CR + LF) && send(s, ESC + "lp"); }
bool bt201BackPage(EmbosserStream& s, V) { return bt201Turn(s); }

// INDEX BASIC-D V4: cells and lines as decimal numbers.
std::string indexSetup(V v, int duplex, int tactileDistance, int lineSpacing) {
    // For 32 cells and 22 lines single-sided this gives, after ESC,
    // "DBT0,TM0,CH32,DP1,LP22,TD1,LS50;".
    return ESC + "DBT0,TM0,CH" + std::to_string(v.cells) + ",DP" + std::to_string(duplex) + ",LP" +
           std::to_string(v.lines) + ",TD" + std::to_string(tactileDistance) + ",LS" + std::to_string(lineSpacing) +
           ";";
}
bool indexInterpointSetup(EmbosserStream& s, V v) {
    if (v.side == 1)
        return send(s, indexSetup(v, 1, 1, 50));
    // The option only matters in duplex: TD is 2 when it is set and 0 when it is not, while
    // single-sided printing uses 1.
    if (v.side == 5)
        return send(s, indexSetup(v, 2, s.options().basicV4InterPointHaba != 0 ? 2 : 0, 50));
    return true;
}
bool indexInterlineSetup(EmbosserStream& s, V v) {
    if (v.side == 1)
        return send(s, indexSetup(v, 1, 1, 50));
    // Duplex interline sends LS100, twice the value used elsewhere, and ignores the interpoint
    // option.
    if (v.side == 5)
        return send(s, indexSetup(v, 2, 1, 100));
    return true;
}

} // namespace

namespace Sequences {
// {setup, back-page set-up, page end, job end, sheet completion}
const ModelSequences kPlain = {nothing, nothing, formFeed, nothingAtEnd, nothingAtEnd};
// The order counts: the two set-up members share one type, as do the job end and the sheet
// completion, so swapped entries would still compile. The header's extern declarations make these
// constants visible to other sources.
const ModelSequences kEtInterpoint = {etInterpointSetup, nothing, formFeed, etJobEnd, nothingAtEnd};
const ModelSequences kEtInterline = {etInterlineSetup, nothing, formFeed, etJobEnd, nothingAtEnd};
const ModelSequences kEverestInterpoint = {everestInterpointSetup, nothing, formFeed, everestJobEnd, nothingAtEnd};
const ModelSequences kEverestInterline = {everestInterlineSetup, nothing, formFeed, everestJobEnd, nothingAtEnd};
const ModelSequences kVersaPointU = {versaPointUSetup, nothing, formFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kVersaPointJ = {versaPointJSetup, versaPointJBackPage, formFeed, versaPointJJobEnd,
                                     nothingAtEnd};
// The three ESA sets share the set-up, back page and job end. They differ in the spaces before the
// form feed here and in the missing sheet completion of kEsa919.
const ModelSequences kEsa721 = {esaSetup, esaBackPage, esa721PageEnd, esaJobEnd, esaSheet};
const ModelSequences kEsa919 = {esaSetup, esaBackPage, formFeed, esaJobEnd, nothingAtEnd};
const ModelSequences kEsa300Pro = {esaSetup, esaBackPage, formFeed, esaJobEnd, esaSheet};
const ModelSequences kBt5000 = {bt5000Setup, nothing, formFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kBt3000 = {bt3000Setup, bt3000BackPage, formFeed, btResetJobEnd, nothingAtEnd};
const ModelSequences kTp32 = {tp32Setup, nothing, lineEndFormFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kComet = {cometSetup, cometBackPage, formFeed, cometJobEnd, nothingAtEnd};
const ModelSequences kThiel = {thielSetup, nothing, formFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kBt2000 = {bt2000Setup, bt2000BackPage, formFeed, btResetJobEnd, nothingAtEnd};
const ModelSequences kBt2000Kana = {bt2000KanaSetup, nothing, formFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kBmp320 = {bmp320Setup, nothing, lineEndFormFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kBmp320Ink = {bmp320InkSetup, nothing, bmp320InkPageEnd, nothingAtEnd, nothingAtEnd};
// Of the DOG-Multi sets only this one has a back-page step; the ink sets have none.
const ModelSequences kDogMulti = {dogSetup, dogBackPage, dogPageEnd, dogJobEnd, nothingAtEnd};
const ModelSequences kDogMultiInk = {dogInkSetup, nothing, dogInkPageEnd, dogJobEnd, nothingAtEnd};
// Has its own job end because its set-up makes a font that must be released.
const ModelSequences kDogMultiSuperInk = {dogSuperInkSetup, nothing, dogInkPageEnd, dogSuperInkJobEnd,
                                          nothingAtEnd};
const ModelSequences kBt201 = {bt201Setup, bt201BackPage, formFeed, nothingAtEnd, bt201Turn};
const ModelSequences kBt201Ink = {bt201InkSetup, nothing, formFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kIndexInterpoint = {indexInterpointSetup, nothing, formFeed, nothingAtEnd, nothingAtEnd};
const ModelSequences kIndexInterline = {indexInterlineSetup, nothing, formFeed, nothingAtEnd, nothingAtEnd};
} // namespace Sequences

/*
 * Builds the control strings that each embosser model needs: the set-up, the change to the back
 * side and the end of a job. One table row per model holds a set-up function and fixed strings,
 * and the public functions look the row up by a number from 1; an unknown number gives an empty
 * string. Set-up functions add a command only for the values they know, so an odd setting usually
 * leaves its part out instead of failing. encodeKanaLine stands apart from the table and turns a
 * Shift_JIS line into the bytes for a kana line.
 */
#include "legacy/brfiles/EmbosserModels.h"

#include "legacy/brfiles/KanaTables.h"

namespace legacy {

namespace {

const char ESC = '\x1b';

bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }

std::string esc(const char* s) { return std::string(1, ESC) + s; }
// Keeps the low eight bits as one raw character; 75 gives "K".
std::string byte(int v) { return std::string(1, static_cast<char>(v & 0xFF)); }

// The per-model set-up strings; a part whose condition fails is empty.
std::string setupNone(const ModelParams&) { return std::string(); }

// The length is sent as a letter code: 11 becomes 75, "K". Outside 1 to 22 nothing is sent.
std::string formLengthEt(const ModelParams& p) {
    return between(p.formLength, 1, 22) ? esc("T") + byte(p.formLength + 64) : std::string();
}

// Only sides 5 and 1 have a set-up; with any other value just the form length remains. The line
// width is sent plus 65 here, so 32 gives 97, but plus 64 in setupEtInterline, where it gives 96.
std::string setupEtInterpoint(const ModelParams& p) {
    std::string s;
    if (p.sides == 5)
        s = esc("K@") + esc("s@") + esc("i@") + esc("LB") + esc("R") + byte(p.charsPerLine + 65);
    else if (p.sides == 1)
        s = esc("K@") + esc("s@") + esc("iA") + esc("LB") + esc("R") + byte(p.charsPerLine + 65);
    return s + formLengthEt(p);
}

std::string setupEtInterline(const ModelParams& p) {
    std::string s;
    if (p.sides == 5)
        s = esc("K@") + esc("sE") + esc("i@") + esc("LA") + esc("R") + byte(p.charsPerLine + 64);
    else if (p.sides == 1)
        s = esc("K@") + esc("sD") + esc("iA") + esc("LA") + esc("R") + byte(p.charsPerLine + 64);
    return s + formLengthEt(p);
}

// Frames a list of comma-separated fields; the position of a field in the list carries its
// meaning, so none may be dropped or added.
std::string everest(const char* fields) { return esc("\x0f\x02") + fields + esc("\x0f"); }

// This block and the next differ in two places: the 16th field is 0 here and 1 there, and the 30th
// is 1 here and "x" there.
const char kEverestSingle[] = "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,0,0,0,0,0,0,3,x,x,x,x,x,x,x,1,x,x,x,x,x,x,x,x,x,x,";
const char kEverestEnd[] = "x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,";

std::string setupEverestInterpoint(const ModelParams& p) {
    if (p.sides == 1)
        return everest(kEverestSingle);
    if (p.sides == 5)
        return everest("x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,1,x,0,x,x,x,x,x,x,x,x,x,x,");
    return std::string();
}

std::string setupEverestInterline(const ModelParams& p) {
    if (p.sides == 1)
        return everest(kEverestSingle);
    // Differs from the interpoint block for sides 5 only in the 30th field, which is 1 here and 0
    // there.
    if (p.sides == 5)
        return everest("x,0,0,x,5,1,1,0,x,x,x,x,x,x,x,1,0,0,0,0,0,3,x,x,x,x,x,1,x,1,x,x,x,x,x,x,x,x,x,x,");
    return std::string();
}

// The length goes as decimal digits, not as one byte: 12 is sent as ESC, "D", "1", "2".
std::string formLengthVersa(const ModelParams& p) {
    return between(p.formLength, 1, 22) ? esc("D") + std::to_string(p.formLength) : std::string();
}

std::string setupVersaJapan(const ModelParams& p) {
    std::string s = formLengthVersa(p);
    if (p.sides == 2 || p.sides == 3)
        s += esc("2");
    else if (p.sides == 1)
        s += esc("]");
    return s;
}

// Every command of this model starts with two ESC characters, one added here and one from esc.
std::string setupEsa(const ModelParams& p) {
    std::string s = std::string(1, ESC) + esc("SF") + ESC + esc("SA") + ESC + esc("RB") + ESC + esc("RC") + ESC +
                    esc("SD") + ESC + esc("N");
    if (p.sides == 2 || p.sides == 3)
        return s + ESC + esc("F14");
    if (p.sides == 1)
        return s + ESC + esc("F11");
    // For other values of sides the whole set-up is dropped, not just the part for the sides.
    return std::string();
}

std::string setupBt5000(const ModelParams&) { return esc("A") + esc("Z") + esc("B"); }

std::string setupBt3000(const ModelParams& p) {
    std::string s = esc("A") + esc("Z") + esc("B");
    if (p.sides == 2 || p.sides == 3)
        s += esc("ll");
    else if (p.sides == 1)
        s += esc("lU");
    return s;
}

std::string setupTp32(const ModelParams& p) {
    return p.sides >= 2 && p.sides <= 4 ? std::string(1, ESC) + esc("P9") : std::string();
}

// The code for the form length follows a different rule in each range: 4 to 9 give "0" to "5", 10
// and 11 give "7" and "9", and 12 to 14 give "B", "D" and "F". Other lengths send none.
std::string setupComet(const ModelParams& p) {
    std::string s;
    const int L = p.formLength;
    if (between(L, 12, 14))
        s = esc("\x1e") + byte(2 * L + 42) + "\n";
    else if (between(L, 10, 11))
        s = esc("\x1e") + byte(2 * L + 35) + "\n";
    else if (between(L, 4, 9))
        s = esc("\x1e") + byte(L + 44) + "\n";
    if (p.sides == 2 || p.sides == 3)
        s += "  " + esc("B") + "\n";
    else if (p.sides == 1)
        s += "  " + esc("A") + "\n";
    return s;
}

std::string setupBetaX3(const ModelParams& p) {
    return between(p.formLength, 1, 22) ? esc(".") + byte(p.formLength + 48) : std::string();
}

std::string setupBt2000(const ModelParams& p) {
    std::string s = esc("0") + esc("A") + esc("B");
    if (p.sides == 2 || p.sides == 3)
        s += esc("lp");
    else if (p.sides == 1)
        s += esc("lU");
    return s;
}

std::string setupBt2000Kana(const ModelParams&) { return esc("0") + esc("A") + esc("B") + esc("lA"); }

// The range 23 to 24 must be tested first, since the next test covers it too. P3 is then left for
// 21, 22 and anything above 24, and P1 for 20 and below.
std::string bmpPageLength(const ModelParams& p) {
    if (between(p.linesPerPage, 23, 24))
        return std::string(1, ESC) + esc("P5");
    if (p.linesPerPage > 20)
        return std::string(1, ESC) + esc("P3");
    return std::string(1, ESC) + esc("P1");
}

std::string bmpFormLength(const ModelParams& p) {
    if (p.formLength == 10)
        return std::string(1, ESC) + esc("L0");
    if (p.formLength == 11)
        return std::string(1, ESC) + esc("L1");
    return std::string();
}

std::string setupBmp(const ModelParams& p) {
    std::string s = std::string(1, ESC) + esc("N") + ESC + esc("L3");
    // For sides 2 to 4 the P9 command takes the place of the page length, so linesPerPage has no
    // effect there.
    s += p.sides >= 2 && p.sides <= 4 ? std::string(1, ESC) + esc("P9") : bmpPageLength(p);
    return s + bmpFormLength(p);
}

// The same commands as setupBmp except L2 for L3, and the page length is sent whatever the sides
// are.
std::string setupBmpLines(const ModelParams& p) {
    return std::string(1, ESC) + esc("N") + ESC + esc("L2") + bmpPageLength(p) + bmpFormLength(p);
}

// An empty backSide or end means there is nothing to send. A null end is different: it tells
// modelEnd to send the Everest block, so end must be tested before it is used as a string.
struct Model {
    // Names are Shift_JIS bytes. Literals in the table are split where a hex digit such as "d"
    // follows an escape, which would otherwise take the digit in.
    const char* name;
    std::string (*setup)(const ModelParams&);
    const char* backSide;
    const char* end;
};

// Model n is entry n - 1.
const Model kModels[kModelCount] = {
    {"NABCC(generic)", setupNone, "", ""},
    {"\x82" "d\x82s(IP)", setupEtInterpoint, "", "\x1bi@"},                               // ET(IP)
    {"\x82" "d\x82s(IL)", setupEtInterline, "", "\x1bi@"},                                // ET(IL)
    {"\x83G\x83x\x83\x8c\x83X\x83g(IP)", setupEverestInterpoint, "", nullptr},            // Everest(IP)
    {"\x83G\x83x\x83\x8c\x83X\x83g(IL)", setupEverestInterline, "", nullptr},             // Everest(IL)
    {"\x83o\x81[\x83T\x83|\x83" "C\x83\x93\x83g\x81i\x95\xc4\x8e" "d\x97l\x81j", formLengthVersa, "", ""},
    {"\x83o\x81[\x83T\x83|\x83" "C\x83\x93\x83g\x81i\x93\xfa\x8e" "d\x97l\x81j", setupVersaJapan, "\x1b" "3\x1b" "2",
     "\x1b]"},
    {"\x82" "d\x82r\x82`\x82V\x82Q\x82P", setupEsa, "\x1b\x1b" "F07\n\x1b\x1b" "F14", "\x1b\x1b" "F11"},
    {"\x83I\x81[\x83" "c\x83LBT5000", setupBt5000, "", ""},
    {"\x83I\x81[\x83" "c\x83LBT3000", setupBt3000, "\x1bl4\n\x1bll", "\x1b" "A\x1bZ\x1b" "B\x1blU"},
    {"\x82s\x82o\x82R\x82Q", setupTp32, "", ""},
    {"\x83u\x83\x8c\x83" "C\x83\x8d\x83R\x83\x81\x83" "b\x83g", setupComet, "\x1b" "A\n  \n\x1b" "B\n",
     "\x1b" "A\n"},
    {"\x83" "e\x83" "B\x81[\x83\x8b\x83x\x81[\x83^\x82w\x82R", setupBetaX3, "", ""},
    {"\x83I\x81[\x83" "c\x83LBT2000", setupBt2000, "\x1bl<\n\x1blp", "\x1b" "A\x1bZ\x1b" "B\x1blU"},
    {"\x83I\x81[\x83" "c\x83LBT2000\x83J\x83i\x95t", setupBt2000Kana, "", ""},
    {"\x82" "a\x82l\x82o\x82R\x82Q\x82O", setupBmp, "", ""},
    {"\x82" "a\x82l\x82o\x82R\x82Q\x82O\x96n\x8e\x9a\x95t", setupBmpLines, "", ""},
    {"\x82" "a\x82l\x82o\x82R\x82Q\x82O\x83J\x83i\x95t", setupBmpLines, "", ""},
};

const Model* modelOf(int model) { return between(model, 1, kModelCount) ? &kModels[model - 1] : nullptr; }

// Shift_JIS to the row and cell of JIS X 0208, each offset by 0x20.
void jisPair(unsigned char lead, unsigned char trail, std::string* out) {
    // One lead byte covers two rows. Trail bytes from 0x9F on belong to the second, the rest to
    // the first, hence the step back below. 0x82A0 gives row 0x24 and cell 0x22; 0x8140 gives 0x21
    // and 0x21.
    unsigned row = (lead <= 0x9F ? lead - 0x70u : lead - 0xB0u) * 2;
    unsigned cell;
    if (trail >= 0x9F) {
        cell = trail - 0x7Eu;
    } else {
        --row;
        // Shift_JIS skips the trail byte 0x7F, so one more is taken off from 0x80 on.
        cell = trail - (trail >= 0x80 ? 0x20u : 0x1Fu);
    }
    *out += static_cast<char>(row);
    *out += static_cast<char>(cell);
}

} // namespace

const char* modelName(int model) {
    const Model* m = modelOf(model);
    return m ? m->name : "";
}

std::string modelSetup(int model, const ModelParams& params) {
    const Model* m = modelOf(model);
    return m ? m->setup(params) : std::string();
}

std::string modelBackSide(int model) {
    const Model* m = modelOf(model);
    return m ? m->backSide : "";
}

std::string modelEnd(int model) {
    const Model* m = modelOf(model);
    if (!m)
        return std::string();
    // The Everest models end with the block of their interpoint set-up.
    return m->end ? std::string(m->end) : everest(kEverestEnd);
}

// One model gets the line as single bytes between a fixed opening and closing. The others get runs
// of wide and narrow characters, with wide ones converted to JIS.
std::string encodeKanaLine(int model, const std::string& line) {
    std::string out;
    if (model == kKanaLineModel) {
        out = esc("P") + esc("l") + "\x19";
        for (size_t i = 0; i < line.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if (isLeadByte(c) && i + 1 < line.size()) {
                unsigned code = c << 8 | static_cast<unsigned char>(line[i + 1]);
                // Only the two double corner brackets have a single-byte form here, 0xA2 and 0xA3;
                // any other double-byte character becomes two hyphens.
                out += code == 0x8177 ? "\xa2" : code == 0x8178 ? "\xa3" : "--";
                ++i;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out + esc("B") + esc("lA");
    }
    // Three full-width blanks lead the line; each character run announces
    // its width, and line ends pass between runs unannounced.
    const std::string text = "\x81\x40\x81\x40\x81\x40" + line;
    // Zero matches neither kind, so the first run is announced. The leading blanks make that a "K"
    // run.
    char run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n' || c == '\f') {
            // The run is left as it is, so a wide character after a line end needs no new ESC K.
            out += static_cast<char>(c);
        } else if (isLeadByte(c) && i + 1 < text.size()) {
            if (run != 'K')
                out += esc("K");
            run = 'K';
            // Each character pair is enclosed in its own ESC 0x05 marks, even within one run.
            out += esc("\x05");
            jisPair(c, static_cast<unsigned char>(text[i + 1]), &out);
            out += esc("\x05");
            ++i;
        } else {
            if (run != 'H')
                out += esc("H");
            run = 'H';
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace legacy

#include "editor/engine/translation/BrailleAsciiToKana.h"

#include <cstring>
#include <vector>

namespace {

// A cell reading is a Shift_JIS character (lead byte in the high byte), a
// single byte below 0x100, or 0 for none.
typedef unsigned short Reading;

struct Replacement {
    const char* cells;
    Reading reading[2]; // goes to the first cells of a match
};

// The readings of the cells 0x20..0x5F on their own.
constexpr unsigned short kCellReadings[64] = {
    0x8140, 0x82D9, 0, 0, 0x82AF, 0x82AD, 0x82D6, 0x82ED, 0x82DD, 0x82E0, 0x82A9, 0x82E4, 0, 0x8175, 0, 0x82E2,
    0x82F1, 0x82C1, 0, 0x815B, 0x8142, 0x8148, 0x8149, 0x8169, 0, 0x82F0, 0x82B3, 0x8141, 0x82AB, 0x82DF, 0x82E6, 0x82B7,
    0, 0x82A0, 0x82A2, 0x82A4, 0x82E9, 0x82E7, 0x82A6, 0x82EA, 0x82E8, 0x82A8, 0x82EB, 0x82C8, 0x82C9, 0x82CA, 0x82C2, 0x82BD,
    0x82CB, 0x82C4, 0x82BF, 0x82CC, 0x82C6, 0x82CD, 0x82D0, 0x82BB, 0x82D3, 0x82DE, 0x82DC, 0x82B1, 0x82B5, 0x82B9, 0, 0,
};

// Marks and brackets, replaced before letters and numbers are read.
constexpr Replacement kSymbols[] = {
    {"--", {0x8160}}, // ～
    {"111", {0x8163}}, // …
    {"[33O", {0x81A9, 0x81A8}}, // ←→
    {"[33", {0x81A9}}, // ←
    {"33O", {0x81A8}}, // →
    {";'", {0x8171}}, // 〈
    {",2", {0x8172}}, // 〉
    {";-", {0x8177}}, // 『
    {"-2", {0x8178}}, // 』
    {";(", {0x8169, 0x8169}}, // （（
    {"72", {0x816A, 0x816A}}, // ））
    {"\"7", {0x816D}}, // ［
    {"71", {0x816E}}, // ］
    {"; ", {0x8141, 0x8140}}, // 、　
};

// Voiced, semi-voiced and contracted sounds: two cells, one or two kana.
constexpr Replacement kCombinations[] = {
    {"\"*", {0x82AA}}, // が
    {"\"<", {0x82AC}}, // ぎ
    {"\"%", {0x82AE}}, // ぐ
    {"\"$", {0x82B0}}, // げ
    {"\"[", {0x82B2}}, // ご
    {"\":", {0x82B4}}, // ざ
    {"\"\\", {0x82B6}}, // じ
    {"\"?", {0x82B8}}, // ず
    {"\"]", {0x82BA}}, // ぜ
    {"\"W", {0x82BC}}, // ぞ
    {"\"O", {0x82BE}}, // だ
    {"\"R", {0x82C0}}, // ぢ
    {"\"N", {0x82C3}}, // づ
    {"\"Q", {0x82C5}}, // で
    {"\"T", {0x82C7}}, // ど
    {"\"U", {0x82CE}}, // ば
    {"\"V", {0x82D1}}, // び
    {"\"X", {0x82D4}}, // ぶ
    {"\"&", {0x82D7}}, // べ
    {"\"!", {0x82DA}}, // ぼ
    {",U", {0x82CF}}, // ぱ
    {",V", {0x82D2}}, // ぴ
    {",X", {0x82D5}}, // ぷ
    {",&", {0x82D8}}, // ぺ
    {",!", {0x82DB}}, // ぽ
    {"@*", {0x82AB, 0x82E1}}, // きゃ
    {"@%", {0x82AB, 0x82E3}}, // きゅ
    {"@$", {0x82AB, 0x82A5}}, // きぇ
    {"@[", {0x82AB, 0x82E5}}, // きょ
    {"5*", {0x82AD, 0x829F}}, // くぁ
    {"5<", {0x82AD, 0x82A1}}, // くぃ
    {"5$", {0x82AD, 0x82A5}}, // くぇ
    {"5[", {0x82AD, 0x82A7}}, // くぉ
    {"@:", {0x82B5, 0x82E1}}, // しゃ
    {"@?", {0x82B5, 0x82E3}}, // しゅ
    {"@]", {0x82B5, 0x82A5}}, // しぇ
    {"@W", {0x82B5, 0x82E5}}, // しょ
    {"@O", {0x82BF, 0x82E1}}, // ちゃ
    {"@N", {0x82BF, 0x82E3}}, // ちゅ
    {"@Q", {0x82BF, 0x82A5}}, // ちぇ
    {"@T", {0x82BF, 0x82E5}}, // ちょ
    {"@R", {0x82C4, 0x82A1}}, // てぃ
    {".N", {0x82C4, 0x82E3}}, // てゅ
    {"5N", {0x82C6, 0x82A3}}, // とぅ
    {"5O", {0x82C2, 0x829F}}, // つぁ
    {"5R", {0x82C2, 0x82A1}}, // つぃ
    {"5Q", {0x82C2, 0x82A5}}, // つぇ
    {"5T", {0x82C2, 0x82A7}}, // つぉ
    {"@K", {0x82C9, 0x82E1}}, // にゃ
    {"@M", {0x82C9, 0x82E3}}, // にゅ
    {"@P", {0x82C9, 0x82A5}}, // にぇ
    {"@S", {0x82C9, 0x82E5}}, // にょ
    {"5U", {0x82D3, 0x829F}}, // ふぁ
    {"5V", {0x82D3, 0x82A1}}, // ふぃ
    {"5&", {0x82D3, 0x82A5}}, // ふぇ
    {"5!", {0x82D3, 0x82A7}}, // ふぉ
    {"@U", {0x82D0, 0x82E1}}, // ひゃ
    {"@X", {0x82D0, 0x82E3}}, // ひゅ
    {"@&", {0x82D0, 0x82A5}}, // ひぇ
    {"@!", {0x82D0, 0x82E5}}, // ひょ
    {"@Z", {0x82DD, 0x82E1}}, // みゃ
    {"@Y", {0x82DD, 0x82E3}}, // みゅ
    {"@)", {0x82DD, 0x82E5}}, // みょ
    {"@E", {0x82E8, 0x82E1}}, // りゃ
    {"@D", {0x82E8, 0x82E3}}, // りゅ
    {"@J", {0x82E8, 0x82E5}}, // りょ
    {"^*", {0x82AC, 0x82E1}}, // ぎゃ
    {"^%", {0x82AC, 0x82E3}}, // ぎゅ
    {"^[", {0x82AC, 0x82E5}}, // ぎょ
    {"4*", {0x82AE, 0x829F}}, // ぐぁ
    {"4<", {0x82AE, 0x82A1}}, // ぐぃ
    {"4$", {0x82AE, 0x82A5}}, // ぐぇ
    {"4[", {0x82AE, 0x82A7}}, // ぐぉ
    {"^:", {0x82B6, 0x82E1}}, // じゃ
    {"^?", {0x82B6, 0x82E3}}, // じゅ
    {"^]", {0x82B6, 0x82A5}}, // じぇ
    {"^W", {0x82B6, 0x82E5}}, // じょ
    {"^O", {0x82C0, 0x82E1}}, // ぢゃ
    {"^N", {0x82C0, 0x82E3}}, // ぢゅ
    {"^T", {0x82C0, 0x82E5}}, // ぢょ
    {"^R", {0x82C5, 0x82A1}}, // でぃ
    {"_N", {0x82C5, 0x82E3}}, // でゅ
    {"^U", {0x82D1, 0x82E1}}, // びゃ
    {"^X", {0x82D1, 0x82E3}}, // びゅ
    {"^!", {0x82D1, 0x82E5}}, // びょ
    {".U", {0x82D2, 0x82E1}}, // ぴゃ
    {".X", {0x82D2, 0x82E3}}, // ぴゅ
    {".!", {0x82D2, 0x82E5}}, // ぴょ
    {"4U", {0x8394, 0x829F}}, // ヴぁ
    {"4V", {0x8394, 0x82A1}}, // ヴぃ
    {"\"C", {0x8394}}, // ヴ
    {"4&", {0x8394, 0x82A5}}, // ヴぇ
    {"4!", {0x8394, 0x82A7}}, // ヴぉ
    {"@F", {0x82A2, 0x82A5}}, // いぇ
    {"5B", {0x82A4, 0x82A1}}, // うぃ
    {"5F", {0x82A4, 0x82A5}}, // うぇ
    {"5I", {0x82A4, 0x82A7}}, // うぉ
    {"_>", {0x8394, 0x82E5}}, // ヴょ
    {"@\\", {0x82B7, 0x82A1}}, // すぃ
    {"^\\", {0x82B8, 0x82A1}}, // ずぃ
    {"4N", {0x82C7, 0x82A3}}, // どぅ
    {".+", {0x82D3, 0x82E3}}, // ふゅ
    {".>", {0x82D3, 0x82E5}}, // ふょ
    {"_+", {0x8394, 0x82E3}}, // ヴゅ
};

const char kForeignCells[] = "0123468'";
const char kForeignReadings[] = "\",;:.!?'";

Reading numberReading(char c) {
    if (c >= 'A' && c <= 'I')
        return static_cast<Reading>(0x8250 + (c - 'A')); // １..９
    switch (c) {
    case 'J': return 0x824F;  // ０
    case '1': return 0x8144;  // ．
    case '\'': return 0x8143; // ，
    }
    return 0;
}

class Line {
public:
    Line(char* cells, unsigned n) : c(cells), n(n), r(n, 0) {}

    void readCells() {
        for (unsigned i = 0; i < n; ++i) {
            unsigned char b = static_cast<unsigned char>(c[i]);
            r[i] = b >= 0x20 && b <= 0x5F ? kCellReadings[b - 0x20] : 0;
        }
    }

    // Every occurrence of the sequence, left to right, without overlaps.
    void replaceAll(const Replacement& rep) {
        unsigned len = static_cast<unsigned>(std::strlen(rep.cells));
        for (unsigned i = 0; i + len <= n;) {
            if (std::memcmp(c + i, rep.cells, len) != 0) {
                ++i;
                continue;
            }
            for (unsigned k = 0; k < len; ++k) {
                r[i + k] = k < 2 ? rep.reading[k] : 0;
                c[i + k] = ' ';
            }
            i += len;
        }
    }

    void readForeign() {
        enum { Off, Next, All } capitals = Off;
        bool inPassage = false;
        for (unsigned i = 0; i < n; ++i) {
            char cell = c[i];
            if (cell == ';') {
                r[i] = 0;
                inPassage = true;
                capitals = Off;
                continue;
            }
            if (!inPassage)
                continue;
            if (cell == ',') {
                r[i] = 0;
                capitals = capitals == Off ? Next : All;
                continue;
            }
            Reading letter = 0;
            if (cell >= 'A' && cell <= 'Z')
                letter = static_cast<Reading>(capitals == Off ? cell + 0x20 : cell);
            else if (const char* p = std::strchr(kForeignCells, cell))
                letter = static_cast<unsigned char>(kForeignReadings[p - kForeignCells]);
            if (!letter || cell == 0) {
                inPassage = false;
                continue;
            }
            r[i] = letter;
            c[i] = ' ';
            if (capitals == Next)
                capitals = Off;
        }
    }

    void readNumbers() {
        bool inNumber = false;
        for (unsigned i = 0; i < n; ++i) {
            char cell = c[i];
            if (cell == '#') {
                r[i] = inNumber ? 0x8141 : 0; // 、between two numbers
                inNumber = true;
                continue;
            }
            if (!inNumber)
                continue;
            if (cell == '-') {
                r[i] = 0;
                c[i] = ' ';
                inNumber = false;
                continue;
            }
            Reading digit = numberReading(cell);
            if (!digit) {
                inNumber = false;
                continue;
            }
            r[i] = digit;
            c[i] = ' ';
        }
    }

    // Opening cells keep their reading, closing ones get the closing mark.
    bool pairBrackets(char cell, Reading closing, bool open) {
        for (unsigned i = 0; i < n; ++i) {
            if (c[i] != cell)
                continue;
            if (open)
                r[i] = closing;
            open = !open;
        }
        return open;
    }

    unsigned write(char* out) const {
        unsigned k = 0;
        for (Reading code : r) {
            if (code > 0xFF)
                out[k++] = static_cast<char>(code >> 8);
            if (code)
                out[k++] = static_cast<char>(code & 0xFF);
        }
        out[k] = 0;
        return k;
    }

private:
    char* c;
    unsigned n;
    std::vector<Reading> r;
};

} // namespace

unsigned brailleAsciiToKana(char* braille, unsigned length, char* output, unsigned state) {
    while (length > 0 && braille[length - 1] == ' ')
        --length;
    Line line(braille, length);
    line.readCells();
    for (const Replacement& s : kSymbols)
        line.replaceAll(s);
    line.readForeign();
    line.readNumbers();
    for (const Replacement& s : kCombinations)
        line.replaceAll(s);
    bool paren = line.pairBrackets('7', 0x816A, (state & kBracketParenOpen) != 0); // ）
    bool quote = line.pairBrackets('-', 0x8176, (state & kBracketQuoteOpen) != 0); // 」
    line.write(output);
    return (paren ? kBracketParenOpen : 0u) | (quote ? kBracketQuoteOpen : 0u);
}

void brailleAsciiToKanaString(const KBL::TSubString<char>& braille, KBL::TString<char>& output) {
    unsigned n = braille.length();
    std::vector<char> cells(braille.data(), braille.data() + n);
    std::vector<char> work(2 * static_cast<size_t>(n) + 10);
    brailleAsciiToKana(cells.data(), n, work.data(), 0);
    output.assign(work.data());
}

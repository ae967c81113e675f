/*
 * Converts braille cells between NABCC characters, dot patterns, names, header codes and BES
 * bytes. The dot pattern is the common middle step: kDots gives it for a character, and both the
 * reverse table and the dot names are computed from kDots at compile time, so a change there
 * reaches them all. The kana names are a separate list, with the dot names as their fallback.
 */
#include "editor/braille/BrailleCodes.h"

#include <array>

namespace {

// Patterns of 0x20..0x5F; 0x60..0x7E share those of 0x40..0x5E.
constexpr unsigned char kDots[64] = {
    0,  46, 16, 60, 43, 41, 47, 4,  55, 62, 33, 44, 32, 36, 40, 12,
    52, 2,  6,  18, 50, 34, 22, 54, 38, 20, 49, 48, 35, 63, 28, 57,
    8,  1,  3,  9,  25, 17, 11, 27, 19, 10, 26, 5,  7,  13, 29, 21,
    15, 31, 23, 14, 30, 37, 39, 58, 45, 61, 53, 42, 51, 59, 24, 56,
};

// Inverts kDots: '!' has index 1 and pattern 46, so entry 46 becomes '!'. The loop starts at 1,
// which leaves entry 0 as 0 for the blank. Each pattern may occur only once in kDots, or a later
// character would overwrite an earlier one.
constexpr std::array<char, 64> makeCharOfDots() {
    std::array<char, 64> t{};
    for (int i = 1; i < 64; ++i)
        t[kDots[i]] = static_cast<char>(0x20 + i);
    return t;
}
constexpr std::array<char, 64> kCharOfDots = makeCharOfDots();

constexpr char kInvalid[] = "\x95\x73\x90\xb3" "NABCC" "\x83\x52\x81\x5b\x83\x68";

// "<dots>の点" for every cell '!'..'~', built once at compile time.
struct DotNames {
    // Six dot digits, four suffix bytes and the final null take 11 bytes at most.
    char text[95][12];
};
constexpr DotNames makeDotNames() {
    DotNames n{};
    for (int c = 0x21; c <= 0x7E; ++c) {
        // Lower-case forms fold onto the upper-case entries: 'a' (0x61) becomes 0x41, index 33,
        // pattern 1.
        unsigned p = kDots[(c >= 0x60 ? c - 0x20 : c) - 0x20];
        char* out = n.text[c - 0x21];
        int k = 0;
        for (int dot = 0; dot < 6; ++dot)
            if (p & (1u << dot))
                out[k++] = static_cast<char>('1' + dot);
        const char suffix[] = "\x82\xcc\x93\x5f";
        for (int i = 0; suffix[i]; ++i)
            out[k++] = suffix[i];
        out[k] = 0;
    }
    return n;
}
constexpr DotNames kDotNames = makeDotNames();

struct KanaName {
    char cell;
    const char* name;
};
// The basic kana of Japanese braille; the first match wins.
constexpr KanaName kKanaNames[] = {
    {' ', " "},
    {'A', "\x82\xa0"}, {'B', "\x82\xa2"}, {'C', "\x82\xa4"}, {'F', "\x82\xa6"},
    {'I', "\x82\xa8"}, {'*', "\x82\xa9"}, {'<', "\x82\xab"}, {'%', "\x82\xad"},
    {'$', "\x82\xaf"}, {'[', "\x82\xb1"}, {':', "\x82\xb3"}, {'\\', "\x82\xb5"},
    {'?', "\x82\xb7"}, {']', "\x82\xb9"}, {'W', "\x82\xbb"}, {'O', "\x82\xbd"},
    {'R', "\x82\xbf"}, {'N', "\x82\xc2"}, {'Q', "\x82\xc4"}, {'T', "\x82\xc6"},
    {'K', "\x82\xc8"}, {'L', "\x82\xc9"}, {'M', "\x82\xca"}, {'P', "\x82\xcb"},
    {'S', "\x82\xcc"}, {'U', "\x82\xcd"}, {'V', "\x82\xd0"}, {'X', "\x82\xd3"},
    {'&', "\x82\xd6"}, {'!', "\x82\xd9"}, {'Z', "\x82\xdc"}, {'(', "\x82\xdd"},
    {'Y', "\x82\xde"}, {'=', "\x82\xdf"}, {')', "\x82\xe0"}, {'/', "\x82\xe2"},
    {'+', "\x82\xe4"}, {'>', "\x82\xe6"}, {'E', "\x82\xe7"}, {'H', "\x82\xe8"},
    {'D', "\x82\xe9"}, {'G', "\x82\xea"}, {'J', "\x82\xeb"}, {'\'', "\x82\xed"},
    {'2', "\x82\xee"}, {'9', "\x82\xf0"}, {'0', "\x82\xf1"}, {'1', "\x82\xc1"},
};

// Bytes from 0x80 up fail whether char is signed (negative, below '!') or unsigned (above '~'), so
// the table indexes stay in range.
bool isCell(char c) { return c >= '!' && c <= '~'; }

} // namespace

unsigned char nabccToDots(char c) {
    if (!isCell(c))
        return 0;
    int i = static_cast<unsigned char>(c);
    return kDots[(i >= 0x60 ? i - 0x20 : i) - 0x20];
}

char dotsToNabcc(unsigned pattern) {
    return pattern >= 1 && pattern <= 63 ? kCharOfDots[pattern] : 0;
}

char dotsToNabccLower(unsigned pattern) {
    char c = dotsToNabcc(pattern);
    // '_' stays as it is: adding 0x20 would give 0x7F, which is no cell.
    return c >= '@' && c <= '^' ? static_cast<char>(c + 0x20) : c;
}

unsigned char swapDotColumns(unsigned char pattern) {
    // For '!', 46 is binary 101 110; exchanging the halves gives 110 101, which is 53, the pattern
    // of 'Z'.
    return static_cast<unsigned char>(((pattern & 7) << 3) | ((pattern >> 3) & 7));
}

char mirrorNabcc(char c) {
    if (!isCell(c))
        return ' ';
    // The result is always upper case: 'a' has pattern 1, which becomes 8 and so '@'.
    return dotsToNabcc(swapDotColumns(nabccToDots(c)));
}

void digitsToNumberLetters(char* s, unsigned length) {
    for (unsigned i = 0; i < length; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            s[i] = s[i] == '0' ? 'J' : static_cast<char>('A' + (s[i] - '1'));
}

// The range takes in punctuation that toupper would leave alone, such as '{', which becomes '['.
void upcaseNabcc(char* s, unsigned length) {
    for (unsigned i = 0; i < length; ++i)
        if (s[i] >= '`' && s[i] <= '~')
            s[i] = static_cast<char>(s[i] - 0x20);
}

const char* nabccToKanaText(char c) {
    // The match is exact, so 'a' misses the entry for 'A' and gets its dot name. The blank is
    // found here, while nabccDotName would call it invalid.
    for (const KanaName& k : kKanaNames)
        if (k.cell == c)
            return k.name;
    return nabccDotName(c);
}

const char* nabccDotName(char c) {
    if (!isCell(c))
        return kInvalid;
    return kDotNames.text[static_cast<unsigned char>(c) - 0x21];
}

char headerCodeToNabcc(unsigned char code) {
    if (code < 0x20 || code > 0x5F)
        return 0;
    // The blank needs its own case because dotsToNabcc gives 0 for pattern 0. Code 0x4E less 0x20
    // is 46, hence '!'.
    return code == 0x20 ? ' ' : dotsToNabcc(code - 0x20u);
}

unsigned char nabccToHeaderCode(char c) {
    if (c == ' ')
        return 0x20;
    // Lower-case forms are refused, which keeps codes and characters paired one to one.
    if (c < '!' || c > '_')
        return 0;
    return static_cast<unsigned char>(0x20 + nabccToDots(c));
}

std::string nabccLineToBesCells(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // Takes both characters at once, so the "\r" does not also produce a paragraph end. A form
        // feed without it falls through to the blank cell.
        if (c == '\f' && i + 1 < line.size() && line[i + 1] == '\r') {
            out += '\f';
            ++i;
        } else if (c == '\n') {
            continue;
        } else if (c == '\r') {
            out += '\r';
        } else if (c >= ' ' && c <= '~') {
            // Cells run from 0xA0 to 0xDF ('=' with pattern 63), so they never collide with the
            // control bytes 0x0C and 0x0D.
            out += static_cast<char>(0xA0 + nabccToDots(static_cast<char>(c)));
        } else {
            out += static_cast<char>(0xA0);
        }
    }
    return out;
}

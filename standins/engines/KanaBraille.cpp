#include "KanaBraille.h"

#include "Dictionary.h"
#include "EngineTables.h"

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// Half-width bytes with a meaning of their own.
const unsigned char kMaru = 0xA1;      // ｡
const unsigned char kOpenKagi = 0xA2;  // ｢
const unsigned char kCloseKagi = 0xA3; // ｣
const unsigned char kTen = 0xA4;       // ､
const unsigned char kNaka = 0xA5;      // ･

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool isLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool isUpper(unsigned char b) { return b >= 'A' && b <= 'Z'; }
bool isHalfKana(unsigned char b) { return b >= 0xA6 && b <= 0xDF; }
bool isDigitCell(unsigned char c) { return c >= 'A' && c <= 'J'; }

// Kana sounds by their first byte, longest first.
struct SoundIndex {
    std::vector<const KanaCells*> byKana[256];
    SoundIndex() {
        for (unsigned i = 0; i < kKanaCellCount; ++i) {
            const KanaCells& k = kKanaCells[i];
            byKana[static_cast<unsigned char>(k.kana[0])].push_back(&k);
        }
        for (auto& v : byKana)
            std::stable_sort(v.begin(), v.end(), [](const KanaCells* a, const KanaCells* b) {
                return std::strlen(a->kana) > std::strlen(b->kana);
            });
    }
};

const SoundIndex& sounds() {
    static const SoundIndex index;
    return index;
}

const KanaCells* matchKana(const unsigned char* p, unsigned n) {
    for (const KanaCells* k : sounds().byKana[p[0]]) {
        size_t len = std::strlen(k->kana);
        if (len <= n && std::memcmp(k->kana, p, len) == 0)
            return k;
    }
    return nullptr;
}

// The kana of a sound, padded so that it is copied as one four-byte word.
struct SoundKana {
    char kana[4];
    unsigned char length; // 0: no sound
};

// Kana sounds by their cells, for reading braille back: every sound is one
// or two cells, so a lookup is one or two array reads instead of a scan of
// the table per cell read.
struct CellIndex {
    SoundKana one[256];         // sounds of one cell, by the cell
    unsigned char pairRow[256]; // 1 + the row of `pairs` for a first cell of two-cell sounds; 0 none
    std::vector<SoundKana> pairs; // rows of 256, by the second cell
    unsigned kanaPerCell = 1;   // the most kana bytes a cell reads as
    // A one-cell sound that starts no longer one and is no sign of the
    // reading itself: outside numbers and letters it always reads as `one`.
    bool plain[256];

    CellIndex() : one(), pairRow(), plain() {
        for (unsigned i = 0; i < kKanaCellCount; ++i) {
            const KanaCells& k = kKanaCells[i];
            size_t cells = std::strlen(k.cells);
            size_t kana = std::strlen(k.kana);
            if (cells < 1 || cells > 2 || kana < 1 || kana > 3)
                continue; // cannot be held; the engine's tests read every sound back
            unsigned char first = static_cast<unsigned char>(k.cells[0]);
            SoundKana* slot = &one[first];
            if (cells == 2) {
                if (!pairRow[first]) {
                    pairs.resize(pairs.size() + 256, SoundKana());
                    pairRow[first] = static_cast<unsigned char>(pairs.size() / 256);
                }
                slot = &pairs[(pairRow[first] - 1u) * 256u + static_cast<unsigned char>(k.cells[1])];
            }
            std::memcpy(slot->kana, k.kana, kana);
            slot->length = static_cast<unsigned char>(kana);
            kanaPerCell = std::max(kanaPerCell, static_cast<unsigned>((kana + cells - 1) / cells));
        }
        for (unsigned x = 0; x < 256; ++x)
            plain[x] = one[x].length && !pairRow[x] && !std::strchr(" #;-7_", static_cast<int>(x));
    }

    // The sound at p, the two-cell one first; sets the cells it covers.
    const SoundKana* match(const unsigned char* p, unsigned n, unsigned& cells) const {
        if (n >= 2 && pairRow[p[0]]) {
            const SoundKana& s = pairs[(pairRow[p[0]] - 1u) * 256u + p[1]];
            if (s.length) {
                cells = 2;
                return &s;
            }
        }
        cells = 1;
        return one[p[0]].length ? &one[p[0]] : nullptr;
    }
};

const CellIndex& cellSounds() {
    static const CellIndex index;
    return index;
}

// Small kana that stand alone are written as their large forms.
unsigned char largeKana(unsigned char b) {
    static const unsigned char small[] = {0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE};
    static const unsigned char large[] = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xD4, 0xD5, 0xD6};
    for (unsigned i = 0; i < sizeof small; ++i)
        if (small[i] == b)
            return large[i];
    return 0;
}

// Blanks owed after a punctuation mark before the next word: two after a
// sentence's end.
int blanksAfter(unsigned char b) { return b == kMaru || b == '.' || b == '?' || b == '!' ? 2 : 1; }

// Two-byte symbols with cells of their own, kept as they are in the
// reading: no half-width form tells them apart from other marks.
struct WideSymbol {
    unsigned short code;
    const char* cells;
    char side; // 'o' opens, 'c' closes, 0 neither
};
const WideSymbol kWideSymbols[] = {
    {0x815C, "33", 0},   {0x8160, "--", 0},   {0x8163, "111", 0},  {0x816B, "\"--", 'o'}, {0x816C, "--\"", 'c'},
    {0x8171, ";'", 'o'}, {0x8172, "';", 'c'}, {0x8173, ";--", 'o'}, {0x8174, "--2", 'c'}, {0x8177, ";-", 'o'},
    {0x8178, "-;", 'c'}, {0x8179, "\"-", 'o'}, {0x817A, "-\"", 'c'}, {0x8199, "99", 0},   {0x819A, "55", 0},
    {0x81A8, "33O", 0},  {0x81A9, "[33", 0},
};

const WideSymbol* wideSymbol(unsigned code) {
    for (const WideSymbol& w : kWideSymbols)
        if (w.code == code)
            return &w;
    return nullptr;
}

// The one-byte symbols of the typing table that have no use of their own
// in the reading, with their cells for Japanese and for English text.
struct AsciiSymbol {
    char symbol;
    const char* japanese;
    const char* english;
};
const AsciiSymbol kAsciiSymbols[] = {
    {'"', "7", "8"},    {'#', "%", ";%"},    {'$', "?", "@4"},  {'%', "]", ";P"},   {'&', "&", ";&"},
    {'\'', "'", ";'"}, {'*', "*", "99"},    {'+', "+", "\"5"}, {'-', "-", "-"},    {'/', "/", ";/"},
    {':', "\"1", "\"1"}, {';', "2", "2"},   {'<', "99", "99"},  {'=', "33", "33"},  {'>', "55", "55"},
    {'@', "[", "@["},   {'[', "(", ";7"},    {'\\', "$", "$"},  {']', ")", "72"},   {'^', "^", "@"},
    {'_', "\"-", "."},  {'`', "\"E", "-"},   {'{', "<", "\"7"}, {'|', "\\", ";"},  {'}', ">", "71"},
    {'~', "\"C", "@^"},
};

const AsciiSymbol* asciiSymbol(unsigned char b) {
    for (const AsciiSymbol& a : kAsciiSymbols)
        if (static_cast<unsigned char>(a.symbol) == b)
            return &a;
    return nullptr;
}
bool isPunctuation(unsigned char b) {
    return b == kMaru || b == kTen || b == kNaka || b == '?' || b == '!';
}
bool isClosing(unsigned char b) { return b == kCloseKagi || b == ')'; }

// ---------------------------------------------------------------- reading

class TextReader {
public:
    TextReader(const unsigned char* t, unsigned n, const Dictionary* d, TextReading& r)
        : t(t), n(n), dict(d), r(r) {
        r.kana.clear();
        r.start.assign(n, 0);
        r.code.assign(n, 0);
    }

    void run() {
        unsigned i = 0;
        while (i < n) {
            const Word* w = dict ? dict->longest(t + i, n - i) : nullptr;
            i = w ? word(i, *w) : character(i);
        }
    }

private:
    enum Last { Nothing, Blank, Kana, Latin, Digit, Open, Mark, Symbol };

    unsigned charLength(unsigned i) const { return isLead(t[i]) && i + 1 < n ? 2 : 1; }

    void mark(unsigned from, unsigned to) {
        for (unsigned k = from; k < to && k < n; ++k)
            r.start[k] = static_cast<int>(r.kana.size());
    }

    void payBlanks() {
        if (pending && !r.kana.empty())
            r.kana.append(pending, ' ');
        pending = 0;
    }

    // A new braille word starts here.
    void divide() {
        payBlanks();
        if (!r.kana.empty() && r.kana.back() != ' ' && last != Open && last != Digit && last != Symbol)
            r.kana += ' ';
    }

    unsigned word(unsigned i, const Word& w) {
        divide();
        unsigned len = static_cast<unsigned>(w.written.size());
        const std::string& reading = w.readings[0];
        std::vector<std::string> parts(1);
        for (char c : reading) {
            if (c == '/' || c == '\\')
                parts.emplace_back();
            else
                parts.back() += c == '~' ? ' ' : c;
        }
        std::vector<unsigned> chars;
        for (unsigned k = i; k < i + len; k += charLength(k))
            chars.push_back(k);
        if (parts.size() == chars.size()) {
            for (size_t c = 0; c < chars.size(); ++c) {
                mark(chars[c], c + 1 < chars.size() ? chars[c + 1] : i + len);
                r.kana += parts[c];
            }
        } else {
            mark(i, i + len);
            for (const std::string& p : parts)
                r.kana += p;
        }
        if (w.readings.size() > 1)
            for (unsigned k = i; k < i + len; ++k)
                r.code[k] = w.properNoun ? 2 : 1;
        last = Kana;
        return i + len;
    }

    unsigned char nextByte(unsigned i) const { return i < n ? t[i] : 0; }

    unsigned character(unsigned i) {
        unsigned len = charLength(i);
        unsigned char b = t[i];
        std::string half;
        if (len == 2) {
            unsigned code = (static_cast<unsigned>(b) << 8) | t[i + 1];
            half = fullWidth(code);
        } else if (b == '\t') {
            half = " ";
        } else if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            half = std::string(1, static_cast<char>(b));
        }
        unsigned char h = half.empty() ? 0 : static_cast<unsigned char>(half[0]);
        const WideSymbol* wide = half.size() == 2 ? wideSymbol((static_cast<unsigned>(h) << 8) | t[i + 1]) : nullptr;
        if (half.empty()) {
            mark(i, i + len); // no reading: unknown kanji and symbols
        } else if (wide) {
            if (wide->side != 'c')
                payBlanks(); // the blanks owed go after a closing mark
            mark(i, i + len);
            r.kana += half;
            last = wide->side == 'o' ? Open : wide->side == 'c' ? Mark : Symbol;
        } else if (h == ' ') {
            if (!r.kana.empty() && r.kana.back() != ' ') {
                r.kana.append(std::max(pending, 1), ' ');
                pending = 0;
            }
            mark(i, i + len);
            last = Blank;
        } else if (isDigit(h)) {
            payBlanks();
            mark(i, i + len);
            r.kana += half;
            last = Digit;
        } else if ((h == '.' || h == ',') && last == Digit && isDigit(nextHalf(i + len))) {
            mark(i, i + len);
            r.kana += half;
        } else if ((h == '.' || h == '\'') && last == Latin && isLetter(nextHalf(i + len))) {
            mark(i, i + len);
            r.kana += half;
        } else if (isLetter(h)) {
            payBlanks();
            if (last == Kana)
                r.kana += ' ';
            mark(i, i + len);
            r.kana += half;
            last = Latin;
        } else if (h == '.' || h == ',' || isPunctuation(h)) {
            unsigned char m = h == '.' ? kMaru : h == ',' ? kTen : h;
            pending = 0; // marks that follow each other take no blanks between them
            mark(i, i + len);
            r.kana += static_cast<char>(m);
            pending = blanksAfter(m);
            last = Mark;
        } else if (isClosing(h)) {
            mark(i, i + len); // the blanks owed go after the bracket
            r.kana += half;
            last = Mark;
        } else if (h == kOpenKagi || h == '(') {
            payBlanks();
            mark(i, i + len);
            r.kana += half;
            last = Open;
        } else if (isHalfKana(h)) {
            payBlanks();
            if (last == Latin)
                r.kana += ' ';
            mark(i, i + len);
            r.kana += half;
            last = Kana;
        } else if (asciiSymbol(h)) {
            payBlanks();
            mark(i, i + len);
            r.kana += half;
            last = Symbol;
        } else {
            mark(i, i + len);
        }
        return i + len;
    }

    // The half-width form of the character at i, first byte only.
    unsigned char nextHalf(unsigned i) const {
        if (i >= n)
            return 0;
        if (isLead(t[i]) && i + 1 < n) {
            std::string h = fullWidth((static_cast<unsigned>(t[i]) << 8) | t[i + 1]);
            return h.empty() ? 0 : static_cast<unsigned char>(h[0]);
        }
        return t[i];
    }

    static std::string fullWidth(unsigned code) {
        if (code >= 0x829F && code <= 0x82F1)
            return kHiraganaHalf[code - 0x829F];
        if (code >= 0x8340 && code <= 0x8396)
            return kKatakanaHalf[code - 0x8340];
        if (code >= 0x824F && code <= 0x8258)
            return std::string(1, static_cast<char>('0' + code - 0x824F));
        if (code >= 0x8260 && code <= 0x8279)
            return std::string(1, static_cast<char>('A' + code - 0x8260));
        if (code >= 0x8281 && code <= 0x829A)
            return std::string(1, static_cast<char>('a' + code - 0x8281));
        switch (code) {
        case 0x8140: return " ";
        case 0x8141: return "\xa4"; // 、
        case 0x8142: return "\xa1"; // 。
        case 0x8143: return ",";    // ， a comma or, inside a number, its digit comma
        case 0x8144: return ".";    // ． a full stop or, inside a number, its decimal point
        case 0x8145: return "\xa5"; // ・
        case 0x8148: return "?";
        case 0x8149: return "!";
        case 0x815B: return "\xb0"; // ー
        case 0x8169: return "(";
        case 0x816A: return ")";
        case 0x8175: return "\xa2"; // 「
        case 0x8176: return "\xa3"; // 」
        }
        if (wideSymbol(code))
            return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        // The full-width forms of the typing table's one-byte symbols.
        static const unsigned short kFullSymbols[][2] = {
            {0x8146, ':'}, {0x8147, ';'}, {0x814F, '^'}, {0x8151, '_'}, {0x815E, '/'},  {0x8162, '|'},
            {0x8166, '\''}, {0x8168, '"'}, {0x816D, '['}, {0x816E, ']'}, {0x816F, '{'},  {0x8170, '}'},
            {0x817B, '+'}, {0x817C, '-'}, {0x8181, '='}, {0x8183, '<'}, {0x8184, '>'},  {0x818F, '\\'},
            {0x8190, '$'}, {0x8193, '%'}, {0x8194, '#'}, {0x8195, '&'}, {0x8196, '*'},  {0x8197, '@'},
        };
        for (const auto& f : kFullSymbols)
            if (f[0] == code)
                return std::string(1, static_cast<char>(f[1]));
        return std::string();
    }

    const unsigned char* t;
    unsigned n;
    const Dictionary* dict;
    TextReading& r;
    Last last = Nothing;
    int pending = 0;
};

// ---------------------------------------------------------------- writing

class BrailleWriter {
public:
    BrailleWriter(const unsigned char* k, unsigned n, const Codes& codes, std::string& out,
                  std::vector<int>* starts)
        : k(k), n(n), english(codes.englishMain()), out(out), starts(starts) {
        out.clear();
        if (starts)
            starts->assign(n, 0);
    }

    void run() {
        unsigned i = 0;
        while (i < n) {
            unsigned char b = k[i];
            if (b == ' ') {
                i = blanks(i);
                continue;
            }
            // A two-byte character is one unit: its second byte is never
            // read as a character of its own.
            if (isLead(b) && i + 1 < n) {
                i = wideUnit(i);
                continue;
            }
            bool kana = b >= 0xA1;
            if (english && kana != inPassage) {
                pending = 0;
                out += kana ? "_8" : "_0";
                inPassage = kana;
                run_ = None;
            }
            i = (english && !kana) ? englishUnit(i) : japaneseUnit(i);
        }
        if (inPassage)
            out += "_0";
    }

private:
    enum Run { None, Number, Latin };

    void mark(unsigned from, unsigned to, size_t at) {
        if (!starts)
            return;
        for (unsigned j = from; j < to && j < n; ++j)
            (*starts)[j] = static_cast<int>(at);
    }

    unsigned blanks(unsigned i) {
        unsigned j = i;
        while (j < n && k[j] == ' ')
            ++j;
        if (inPassage) {
            out += "_0";
            inPassage = false;
        }
        unsigned count = j - i;
        // A run at the very end keeps only its own blanks.
        unsigned owed = j < n ? std::max<unsigned>(count, static_cast<unsigned>(pending)) : count;
        size_t at = out.size();
        out.append(owed, ' ');
        for (unsigned b = i; b < j; ++b)
            mark(b, b + 1, at + (b - i));
        pending = 0;
        run_ = None;
        return j;
    }

    void payBlanks(unsigned char next) {
        if (pending && !isClosing(next) && !isPunctuation(next) && next != '.' && next != ',')
            out.append(static_cast<size_t>(pending), ' ');
        if (!isClosing(next))
            pending = 0;
    }

    // Letters after a number sign would read as digits: a connector cell
    // keeps them apart, and ends a passage of letters before anything else.
    void connect(const char* cells) {
        unsigned char c = static_cast<unsigned char>(cells[0]);
        if ((run_ == Number && (isDigitCell(c) || c == '1' || c == '\'' || c == '-')) ||
            (run_ == Latin && !english))
            out += '-';
        run_ = None;
    }

    unsigned number(unsigned i) {
        size_t at = out.size();
        if (run_ != Number)
            out += '#';
        out += k[i] == '0' ? 'J' : static_cast<char>('A' + (k[i] - '1'));
        run_ = Number;
        mark(i, i + 1, at);
        return i + 1;
    }

    bool numberMark(unsigned i) const {
        return run_ == Number && (k[i] == '.' || k[i] == ',') && i + 1 < n && isDigit(k[i + 1]);
    }

    unsigned letter(unsigned i) {
        size_t at = out.size();
        if (run_ != Latin) {
            if (!english)
                out += ';';
            unsigned letters = 0, capitals = 0;
            for (unsigned j = i; j < n; ++j) {
                if (isLetter(k[j])) {
                    ++letters;
                    capitals += isUpper(k[j]);
                } else if (!((k[j] == '\'' || k[j] == '.') && j + 1 < n && isLetter(k[j + 1]))) {
                    break;
                }
            }
            allCapitals = letters >= 2 && capitals == letters;
            if (allCapitals)
                out += ",,";
            run_ = Latin;
        }
        if (isUpper(k[i]) && !allCapitals)
            out += ',';
        out += static_cast<char>(isUpper(k[i]) ? k[i] : k[i] - 0x20);
        mark(i, i + 1, at);
        return i + 1;
    }

    // A two-byte character: its cells from the table of two-byte symbols,
    // nothing for any other (a kanji, a symbol without cells).
    unsigned wideUnit(unsigned i) {
        const WideSymbol* w = wideSymbol((static_cast<unsigned>(k[i]) << 8) | k[i + 1]);
        if (!w || w->side != 'c') {
            if (pending)
                out.append(static_cast<size_t>(pending), ' ');
            pending = 0;
        }
        size_t at = out.size();
        if (w) {
            symbolCells(w->cells);
            out += w->cells;
        } else {
            run_ = None; // what follows starts afresh, a number with its sign
        }
        mark(i, i + 2, at);
        return i + 2;
    }

    // Before a symbol's cells: a passage of letters ends with the connector
    // as before any other cell; a number ends without one, except where the
    // cell would read as part of it.
    void symbolCells(const char* cells) {
        if (cells[0] == '-' && run_ == Number)
            run_ = None;
        connect(cells);
    }

    unsigned japaneseUnit(unsigned i) {
        unsigned char b = k[i];
        payBlanks(b);
        if (isDigit(b))
            return number(i);
        if (numberMark(i)) {
            mark(i, i + 1, out.size());
            out += b == '.' ? '1' : '\'';
            return i + 1;
        }
        if (isLetter(b))
            return letter(i);
        if (run_ == Latin && (b == '\'' || b == '.') && i + 1 < n && isLetter(k[i + 1])) {
            mark(i, i + 1, out.size());
            out += b == '.' ? '4' : '\'';
            return i + 1;
        }
        unsigned len = 1;
        const char* cells = nullptr;
        int owe = 0;
        char one[2] = {0, 0};
        if (const KanaCells* s = matchKana(k + i, n - i)) {
            cells = s->cells;
            len = static_cast<unsigned>(std::strlen(s->kana));
        } else if (unsigned char large = largeKana(b)) {
            cells = matchKana(&large, 1)->cells;
        } else {
            switch (b) {
            case kTen: case ',': one[0] = ';'; owe = 1; break;
            case kMaru: case '.': one[0] = '4'; owe = 2; break;
            case '?': one[0] = '5'; owe = 2; break;
            case '!': one[0] = '6'; owe = 2; break;
            case kNaka: one[0] = '"'; owe = 1; break;
            case kOpenKagi: case kCloseKagi: one[0] = '-'; break;
            case '(': case ')': one[0] = '7'; break;
            }
            if (one[0])
                cells = one;
            else if (const AsciiSymbol* a = asciiSymbol(b))
                cells = a->japanese;
        }
        if (!cells) { // nothing to write for this byte
            mark(i, i + 1, out.size());
            return i + 1;
        }
        size_t at = out.size(); // a connector belongs to what it connects
        if (asciiSymbol(b))
            symbolCells(cells);
        else
            connect(cells);
        mark(i, i + len, at);
        out += cells;
        if (owe)
            pending = owe;
        return i + len;
    }

    unsigned englishUnit(unsigned i) {
        unsigned char b = k[i];
        if (isDigit(b))
            return number(i);
        if (numberMark(i)) {
            mark(i, i + 1, out.size());
            out += b == '.' ? '1' : '\'';
            return i + 1;
        }
        if (isLetter(b))
            return letter(i);
        static const char from[] = ".,?!';:-()";
        static const char to[] = "4186'23-77";
        const char* p = std::strchr(from, b);
        char one[2] = {p && b ? to[p - from] : '\0', '\0'};
        const AsciiSymbol* a = one[0] ? nullptr : asciiSymbol(b);
        const char* cells = one[0] ? one : a ? a->english : nullptr;
        if (cells) {
            mark(i, i + 1, out.size());
            connect(cells);
            out += cells;
        } else {
            mark(i, i + 1, out.size());
        }
        return i + 1;
    }

    const unsigned char* k;
    unsigned n;
    bool english;
    std::string& out;
    std::vector<int>* starts;
    Run run_ = None;
    bool allCapitals = false;
    bool inPassage = false;
    int pending = 0;
};

// ---------------------------------------------------------------- back

class BrailleReader {
public:
    BrailleReader(const unsigned char* c, unsigned n, bool english, ReadState& state, std::string& out)
        : c(c), n(n), english(english), s(state), state(state), out(out), sounds(cellSounds()) {}

    void run() {
        // Sized once for the most the cells can read as, with room for a
        // sound's whole padded word at the end; cut to what was read.
        out.resize(static_cast<size_t>(n) * sounds.kanaPerCell + sizeof(SoundKana::kana));
        w = &out[0];
        unsigned i = 0;
        while (i < n) {
            // Runs of plain sounds, the bulk of Japanese braille, go
            // straight through.
            if (s.mode == 0 && (!english || s.passage)) {
                i = plainRun(i);
                if (i == n)
                    break;
            }
            i = step(i);
        }
        out.resize(static_cast<size_t>(w - out.data()));
        state = s;
    }

private:
    unsigned char at(unsigned i) const { return i < n ? c[i] : ' '; }

    void put(char k) { *w++ = k; }

    // Held in locals: a byte written through `w` could otherwise be any of
    // the members, which would be read again for every cell.
    unsigned plainRun(unsigned i) {
        const unsigned char* cells = c;
        const unsigned end = n;
        const CellIndex& index = sounds;
        char* to = w;
        for (; i < end && index.plain[cells[i]]; ++i) {
            const SoundKana& k = index.one[cells[i]];
            std::memcpy(to, k.kana, sizeof k.kana);
            to += k.length;
        }
        w = to;
        return i;
    }

    unsigned step(unsigned i) {
        unsigned char x = c[i];
        if (x == ' ') {
            put(' ');
            s.mode = 0;
            return i + 1;
        }
        if (s.mode == 1) {
            if (isDigitCell(x)) {
                put(x == 'J' ? '0' : static_cast<char>('1' + (x - 'A')));
                return i + 1;
            }
            if ((x == '1' || x == '\'') && isDigitCell(at(i + 1))) {
                put(x == '1' ? '.' : ',');
                return i + 1;
            }
            s.mode = 0;
            return x == '-' ? i + 1 : i;
        }
        if (s.mode >= 2) {
            if (x == ',') {
                s.mode = s.mode == 2 ? 3 : 4;
                return i + 1;
            }
            if (x >= 'A' && x <= 'Z') {
                put(static_cast<char>(s.mode >= 3 ? x : x + 0x20));
                if (s.mode == 3)
                    s.mode = 2;
                return i + 1;
            }
            if ((x == '\'' || x == '4') && isLetterCell(at(i + 1))) {
                put(x == '4' ? '.' : '\'');
                return i + 1;
            }
            s.mode = 0;
            if (!english || s.passage)
                return x == '-' ? i + 1 : i;
        }
        if (english && !s.passage)
            return englishStep(i);
        if (english && x == '_' && at(i + 1) == '0') {
            s.passage = 0;
            return i + 2;
        }
        return japaneseStep(i);
    }

    static bool isLetterCell(unsigned char x) { return (x >= 'A' && x <= 'Z') || x == ','; }

    unsigned englishStep(unsigned i) {
        unsigned char x = c[i];
        if (x == '_' && at(i + 1) == '8') {
            s.passage = 1;
            return i + 2;
        }
        if (x == '#') {
            s.mode = 1;
            return i + 1;
        }
        if (isLetterCell(x)) {
            s.mode = 2;
            return i; // read again as a letter
        }
        static const char from[] = "418'23-";
        static const char to[] = ".,?';:-";
        if (x == '6') {
            put('!');
        } else if (x == '7') {
            put(bracket(2, '(', ')'));
        } else if (const char* p = std::strchr(from, x)) {
            put(to[p - from]);
        }
        return i + 1;
    }

    char bracket(int bit, char open, char close) {
        s.brackets ^= bit;
        return (s.brackets & bit) ? open : close;
    }

    unsigned japaneseStep(unsigned i) {
        unsigned char x = c[i];
        if (x == '#') {
            s.mode = 1;
            return i + 1;
        }
        if (x == ';' && isLetterCell(at(i + 1))) {
            s.mode = 2;
            return i + 1;
        }
        if (x == '-') {
            put(bracket(1, static_cast<char>(kOpenKagi), static_cast<char>(kCloseKagi)));
            return i + 1;
        }
        if (x == '7') {
            put(bracket(2, '(', ')'));
            return i + 1;
        }
        unsigned cells;
        if (const SoundKana* k = sounds.match(c + i, n - i, cells)) {
            std::memcpy(w, k->kana, sizeof k->kana);
            w += k->length;
            return i + cells;
        }
        switch (x) {
        case ';': put(static_cast<char>(kTen)); break;
        case '4': put(static_cast<char>(kMaru)); break;
        case '5': put('?'); break;
        case '6': put('!'); break;
        case '"': put(static_cast<char>(kNaka)); break;
        }
        return i + 1;
    }

    const unsigned char* c;
    unsigned n;
    bool english;
    // Worked on in a copy: the caller's words could be anywhere, and every
    // byte written would otherwise make them be read again.
    ReadState s;
    ReadState& state;
    std::string& out;
    const CellIndex& sounds;
    char* w = nullptr;
};

} // namespace

void readText(const unsigned char* text, unsigned n, const Dictionary* dict, TextReading& r) {
    TextReader(text, n, dict, r).run();
}

void writeBraille(const unsigned char* kana, unsigned n, const Codes& codes, std::string& cells,
                  std::vector<int>* cellStart) {
    BrailleWriter(kana, n, codes, cells, cellStart).run();
}

void readBraille(const unsigned char* cells, unsigned n, const Codes& codes, ReadState& state,
                 std::string& kana) {
    BrailleReader(cells, n, codes.englishMain(), state, kana).run();
}

} // namespace standin

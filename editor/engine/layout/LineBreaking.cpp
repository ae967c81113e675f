#include "editor/engine/layout/LineBreaking.h"

#include "editor/model/layout/TextColumns.h"

#include <bitset>
#include <cstring>

namespace LineBreaking {

namespace {

// The character classes are zero-terminated byte strings; the two-byte ones
// are sequences of lead and trail byte pairs.

// ` " < $ ( [ { and the half-width opening corner bracket and yen sign.
const char kNoEndSingle[] = "\x60\x22\x3C\x24\x28\x5B\x7B\xA2\x5C";

// ' > ! % ) , . : ; ? ] } then the half-width ideographic full stop,
// closing corner bracket, comma and middle dot, small kana and the prolonged
// sound mark (0xA7-0xB0) and the two sound marks.
const char kNoBeginSingle[] = "'>!%),.:;?]}"
                              "\xA1\xA3\xA4\xA5"
                              "\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF\xB0"
                              "\xDE\xDF";

// Opening quotation marks and brackets, dollar, pound and yen signs.
const char kNoEndDouble[] = "\x81\x65\x81\x67\x81\x71\x81\x73\x81\x75\x81\x77\x81\x79"
                            "\x81\x6B\x81\x90\x81\x69\x81\x6D\x81\x6F\x81\x92\x81\x8F";

// Cent sign, degree signs, closing quotation marks, per mille, prime signs,
// ideographic comma and full stop, iteration mark, closing brackets, small
// hiragana and katakana, sound marks, iteration marks, middle dot, prolonged
// sound mark and the full-width closing punctuation.
const char kNoBeginDouble[] =
    "\x81\x91\x81\x8B\x81\x66\x81\x68\x81\xF1\x81\x8C\x81\x8D\x81\x8E"
    "\x81\x41\x81\x42\x81\x58\x81\x72\x81\x74\x81\x76\x81\x78\x81\x7A\x81\x6C"
    "\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82\xA7\x82\xC1\x82\xE1\x82\xE3\x82\xE5\x82\xEC"
    "\x81\x4A\x81\x4B\x81\x54\x81\x55"
    "\x83\x40\x83\x42\x83\x44\x83\x46\x83\x48\x83\x62\x83\x83\x83\x85\x83\x87\x83\x8E"
    "\x83\x95\x83\x96"
    "\x81\x45\x81\x5B\x81\x52\x81\x53"
    "\x81\x49\x81\x93\x81\x6A\x81\x43\x81\x44\x81\x46\x81\x47\x81\x48\x81\x6E\x81\x70";

bool inSingleTable(const char* table, char c) {
    return c != 0 && std::strchr(table, c) != nullptr;
}

// The four classes as bit sets over every byte and every byte pair: every
// line of the ink layers asks for two of them, and a walk through the
// lists above costs more than the line's measuring.
struct ClassSets {
    std::bitset<256> noEndSingle, noBeginSingle;
    std::bitset<65536> noEndDouble, noBeginDouble;
    ClassSets() {
        for (int c = 1; c < 256; ++c) {
            noEndSingle[static_cast<size_t>(c)] = inSingleTable(kNoEndSingle, static_cast<char>(c));
            noBeginSingle[static_cast<size_t>(c)] = inSingleTable(kNoBeginSingle, static_cast<char>(c));
        }
        fill(kNoEndDouble, noEndDouble);
        fill(kNoBeginDouble, noBeginDouble);
    }
    static size_t pair(const char* ch) {
        return static_cast<size_t>(static_cast<unsigned char>(ch[0])) << 8 | static_cast<unsigned char>(ch[1]);
    }
    static void fill(const char* table, std::bitset<65536>& set) {
        for (const char* p = table; p[0] != 0; p += 2)
            set[pair(p)] = true;
    }
};

const ClassSets& classSets() {
    static const ClassSets sets;
    return sets;
}

bool isLead(char c) { return TextColumns::isLeadByte(static_cast<unsigned char>(c)); }

// Lead bytes as a table, for the walks over every character of a line.
struct LeadTable {
    unsigned char width[256];
    LeadTable() {
        for (int c = 0; c < 256; ++c)
            width[c] = TextColumns::isLeadByte(static_cast<unsigned char>(c)) ? 2 : 1;
    }
};
const LeadTable kLeadTable;

// Length of the character at i: 2 for a lead byte followed by its trail
// byte inside the text, else 1.
int charLength(const char* text, int i, int length) {
    return isLead(text[i]) && i + 1 < length ? 2 : 1;
}

// The start of the character that holds byte p, as a walk from the text's
// start finds it. A byte outside the lead byte range is a character of its
// own or a trail byte: either way a character starts behind it. From there
// on every byte up to p is a lead byte, so the characters go in pairs. The
// text must go on past p.
int charStartOf(const char* text, int p) {
    int q = p;
    while (q > 0 && kLeadTable.width[static_cast<unsigned char>(text[q - 1])] == 2)
        --q;
    return (p - q) % 2 != 0 ? p - 1 : p;
}

// Where a line of width columns from startColumn overflows.
struct Overflow {
    int offset = 0;       // offset of the first character that does not fit
    int previousLen = 0;  // byte length of the character before it, 0 when none
    bool found = false;   // false: everything fits and offset is the length
    bool isTab = false;   // the overflowing character is a TAB
};

Overflow measure(int width, int startColumn, int tabUnit, const char* text, int length) {
    Overflow o;
    if (width < 0)
        width = 0;
    // Without a TAB every byte takes one column: text that fits needs no
    // walk at all, and a longer one ends with the character that holds the
    // byte at the width.
    const int reach = length < width + 1 ? length : width + 1;
    if (reach <= 0 || !std::memchr(text, TextColumns::kTab, static_cast<size_t>(reach))) {
        if (length <= width) {
            o.offset = length;
            return o;
        }
        // The line ends with the character that holds byte `width`, found
        // from behind; the one before it gives the previous length.
        o.offset = charStartOf(text, width);
        o.previousLen = o.offset > 0 ? o.offset - charStartOf(text, o.offset - 1) : 0;
        o.found = true;
        return o;
    }
    const int limit = startColumn + width;
    int column = startColumn;
    int i = 0;
    while (i < length) {
        const int n = charLength(text, i, length);
        const bool tab = static_cast<unsigned char>(text[i]) == TextColumns::kTab;
        const int after = tab ? TextColumns::tabStop(column, tabUnit) : column + n;
        if (after > limit) {
            o.offset = i;
            o.found = true;
            o.isTab = tab;
            return o;
        }
        column = after;
        o.previousLen = n;
        i += n;
    }
    o.offset = length;
    return o;
}

int firstNonSpaceFrom(const char* text, int from, int length) {
    while (from < length && text[from] == ' ')
        ++from;
    return from;
}

// The start, middle and end characters of each rule pattern.
struct RulePattern {
    const char* start;
    const char* middle;
    const char* end;
};

const char kLine[] = "\x84\x9F";       // box drawings light horizontal
const char kDownRight[] = "\x84\xA1";  // light down and right
const char kDownLeft[] = "\x84\xA2";   // light down and left
const char kUpLeft[] = "\x84\xA3";     // light up and left
const char kUpRight[] = "\x84\xA4";    // light up and right
const char kSquare[] = "\x81\xA1";     // black square
const char kOverline[] = "\x81\x50";   // full-width macron
const char kLowLine[] = "\x81\x51";    // full-width low line

const RulePattern kInkRules[8] = {
    {kLine, kLine, kLine},
    {kDownRight, kLine, kDownLeft},
    {kUpRight, kLine, kUpLeft},
    {kDownRight, kLine, kDownLeft},
    {kUpRight, kLine, kUpLeft},
    {kSquare, kSquare, kSquare},
    {kOverline, kOverline, kOverline},
    {kLowLine, kLowLine, kLowLine},
};

const RulePattern kBrailleRules[8] = {
    {"3", "3", "3"}, {"P", "C", "?"}, {"V", "-", "#"}, {"S", "C", ":"},
    {"<", "-", ">"}, {"=", "=", "="}, {"C", "C", "C"}, {"-", "-", "-"},
};

} // namespace

int plainFitLength(int width, int startColumn, int tabUnit, const char* text, int length) {
    const Overflow o = measure(width, startColumn, tabUnit, text, length);
    return o.found && o.isTab ? o.offset + 1 : o.offset;
}

int breakJapaneseLine(int width, int startColumn, int tabUnit, const char* text, int length) {
    const Overflow o = measure(width, startColumn, tabUnit, text, length);
    if (!o.found)
        return o.offset;
    if (o.isTab)
        return o.offset + 1;
    if (o.previousLen == 0)
        return o.offset;
    const int p = o.offset;
    if (mayNotEndLine(text + p - o.previousLen, o.previousLen) ||
        mayNotBeginLine(text + p, charLength(text, p, length)))
        return p - o.previousLen;
    return p;
}

int wrapBrailleLine(int width, const char* text, int length) {
    const char kForcedEnd = 0x0B;
    if (width < 0)
        width = 0;
    if (length <= width) {
        const void* end = length > 0 ? std::memchr(text, kForcedEnd, length) : nullptr;
        return end ? static_cast<int>(static_cast<const char*>(end) - text) + 1 : length;
    }
    // The byte just behind the line counts too: a forced end there still
    // belongs to this line.
    for (int i = 0; i <= width; ++i)
        if (text[i] == kForcedEnd)
            return i + 1;
    if (text[width] == ' ')
        return firstNonSpaceFrom(text, width, length);
    for (int p = width; p >= 1; --p)
        if (text[p - 1] == ' ')
            return p != width ? p : firstNonSpaceFrom(text, width, length);
    return width;
}

int alignToCharStart(const char* text, int offset) {
    int i = 0;
    while (i < offset)
        i += isLead(text[i]) ? 2 : 1;
    return i == offset ? offset : offset - 1;
}

bool mayNotEndLine(const char* ch, int n) {
    const ClassSets& sets = classSets();
    return n == 2 ? sets.noEndDouble[ClassSets::pair(ch)] : sets.noEndSingle[static_cast<unsigned char>(ch[0])];
}

bool mayNotBeginLine(const char* ch, int n) {
    const ClassSets& sets = classSets();
    return n == 2 ? sets.noBeginDouble[ClassSets::pair(ch)] : sets.noBeginSingle[static_cast<unsigned char>(ch[0])];
}

int fitLength(Rule rule, int width, int startColumn, int tabUnit, const char* text, int length) {
    switch (rule) {
    case Rule::Japanese:
        return breakJapaneseLine(width, startColumn, tabUnit, text, length);
    case Rule::Braille:
        return wrapBrailleLine(width, text, length);
    case Rule::Plain:
        break;
    }
    return plainFitLength(width, startColumn, tabUnit, text, length);
}

int breakLength(Rule rule, int width, int startColumn, int tabUnit, const char* text, int length) {
    if (rule == Rule::Braille) {
        // Running heads are cut at the width, not wrapped at words.
        const int w = width < 0 ? 0 : width;
        return w < length ? w : length;
    }
    return fitLength(rule, width, startColumn, tabUnit, text, length);
}

int alignToChar(Rule rule, const char* text, int offset) {
    return rule == Rule::Japanese ? alignToCharStart(text, offset) : offset;
}

KBL::String* makeRuleString(Rule rule) {
    return new KBL::String(rule == Rule::Braille ? "3" : kLine);
}

void ruleText(Rule rule, int ruleNumber, int width, KBL::String& out) {
    const int number = ruleNumber < 0 ? 0 : ruleNumber > 7 ? 7 : ruleNumber;
    const bool braille = rule == Rule::Braille;
    const RulePattern& pattern = braille ? kBrailleRules[number] : kInkRules[number];
    // An ink character is two columns wide: the ends take four columns.
    const int middles = braille ? width - 2 : (width - 4) / 2;
    out.assign(pattern.start);
    for (int i = 0; i < middles; ++i)
        out.append(pattern.middle);
    out.append(pattern.end);
}

} // namespace LineBreaking

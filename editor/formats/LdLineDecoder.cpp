/*
 * Turns one line of an LD file into braille ASCII in two passes. The first maps each byte by its
 * range and leaves kana as Shift_JIS bytes; the second replaces kana, by the longest matching key,
 * with cells from a table. That table is parsed once from a UTF-8 literal and shared by later
 * calls. Bytes neither pass knows come out unchanged, so decoding has no failure result.
 */
#include "editor/formats/LdLineDecoder.h"

#include "editor/braille/BrailleCodes.h"
#include "editor/formats/BrailleFileTypes.h"

#include <vector>

namespace {

// Keys are half-width katakana written here in UTF-8 (U+FF61..U+FF9F, the
// bytes 0xA1..0xDF of Shift_JIS); each cell is given by its dot numbers.
const char kKanaTable[] =
    "ﾝ 356;ﾜ 3;ﾛ 245;ﾚ 1245;ﾙ 145;ﾘｮ 4/245;ﾘｭ 4/145;ﾘｬ 4/15;ﾘ 125;ﾗ 15;ﾖ 345;ﾕ 346;ﾔ 34;ﾓ 23456;ﾒ 123456;"
    "ﾑ 13456;ﾐｮ 4/23456;ﾐｭ 4/13456;ﾐｬ 4/1356;ﾐ 12356;ﾏ 1356;ﾎﾟ 6/2346;ﾎﾞ 5/2346;ﾎ 2346;ﾍﾟ 6/12346;ﾍﾞ 5/12346;"
    "ﾍ 12346;ﾌﾟ 6/1346;ﾌﾞ 5/1346;ﾌｭ 46/346;ﾌｫ 26/2346;ﾌｪ 26/12346;ﾌｨ 26/1236;ﾌｧ 26/136;ﾌ 1346;ﾋﾟｮ 46/2346;"
    "ﾋﾟｭ 46/1346;ﾋﾟｬ 46/136;ﾋﾟ 6/1236;ﾋﾞｮ 45/2346;ﾋﾞｭ 45/1346;ﾋﾞｬ 45/136;ﾋﾞ 5/1236;ﾋｮ 4/2346;ﾋｭ 4/1346;"
    "ﾋｬ 4/136;ﾋｪ 4/12346;ﾋ 1236;ﾊﾟ 6/136;ﾊﾞ 5/136;ﾊ 136;ﾉ 234;ﾈ 1234;ﾇ 134;ﾆｮ 4/234;ﾆｭ 4/134;ﾆｬ 4/13;"
    "ﾆｪ 4/1234;ﾆ 123;ﾅ 13;ﾄﾞｩ 256/1345;ﾄﾞ 5/2345;ﾄｩ 26/1345;ﾄ 2345;ﾃﾞｭ 456/1345;ﾃﾞｨ 45/1235;ﾃﾞ 5/12345;"
    "ﾃｭ 46/1345;ﾃｨ 4/1235;ﾃ 12345;ﾂﾞ 5/1345;ﾂｫ 26/2345;ﾂｪ 26/12345;ﾂｨ 26/1235;ﾂｧ 26/135;ﾂ 1345;ﾁﾞｮ 45/2345;"
    "ﾁﾞｭ 45/1345;ﾁﾞｬ 45/135;ﾁﾞｪ 45/12345;ﾁﾞ 5/1235;ﾁｮ 4/2345;ﾁｭ 4/1345;ﾁｬ 4/135;ﾁｪ 4/12345;ﾁ 1235;ﾀﾞ 5/135;"
    "ﾀ 135;ｿﾞ 5/2456;ｿ 2456;ｾﾞ 5/12456;ｾ 12456;ｽﾞｨ 45/1256;ｽﾞ 5/1456;ｽｨ 4/1256;ｽ 1456;ｼﾞｮ 45/2456;ｼﾞｭ 45/1456;"
    "ｼﾞｬ 45/156;ｼﾞｪ 45/12456;ｼﾞ 5/1256;ｼｮ 4/2456;ｼｭ 4/1456;ｼｬ 4/156;ｼｪ 4/12456;ｼ 1256;ｻﾞ 5/156;ｻ 156;"
    "ｺﾞ 5/246;ｺ 246;ｹﾞ 5/1246;ｹ 1246;ｸﾞｫ 256/246;ｸﾞｪ 256/1246;ｸﾞｨ 256/126;ｸﾞｧ 256/16;ｸﾞ 5/146;ｸｫ 26/246;"
    "ｸｪ 26/1246;ｸｨ 26/126;ｸｧ 26/16;ｸ 146;ｷﾞｮ 45/246;ｷﾞｭ 45/146;ｷﾞｬ 45/16;ｷﾞ 5/126;ｷｮ 4/246;ｷｭ 4/146;"
    "ｷｬ 4/16;ｷｪ 4/1246;ｷ 126;ｶﾞ 5/16;ｶ 16;ｵ 24;ｴ 124;ｳﾞｭ 456/346;ｳﾞｫ 256/2346;ｳﾞｪ 256/12346;ｳﾞｨ 256/1236;"
    "ｳﾞｧ 256/136;ｳﾞ 5/14;ｳｫ 26/24;ｳｪ 26/124;ｳｨ 26/12;ｳｧ 5/235;ｳ 14;ｲｪ 4/124;ｲ 12;ｱ 1;ｰ 25;ｯ 2;ｮ 345;ｭ 346;"
    "ｬ 34;ｫ 24;ｪ 124;ｩ 14;ｨ 12;ｧ 1;ｦ 35;･ 5;､ 56;｣ 36;｢ 36;｡ 256;";

// Codes 24-31: voiced and semi-voiced kana of one byte each.
const char* const kVoicedCodes[8] = {"\xb3\xde", "\xb7\xde", "\xbc\xde", "\xc1\xde",
                                     "\xc3\xde", "\xc4\xde", "\xcb\xde", "\xcb\xdf"};

struct Punctuation {
    char from;
    char to;
};
// Results are not looked up again, so ',' gives '1' and does not go on to 'A'. Several signs share
// a cell, as '(' and ')' both give '7', so the mapping cannot be reversed.
const Punctuation kPunctuation[] = {
    {'!', '6'}, {'"', '7'}, {'(', '7'}, {')', '7'}, {'#', '%'}, {'$', '?'}, {'%', ']'}, {',', '1'}, {':', '1'},
    {'.', '4'}, {'0', 'J'}, {'1', 'A'}, {'2', 'B'}, {'3', 'C'}, {'4', 'D'}, {'5', 'E'}, {'6', 'F'}, {'7', 'G'},
    {'8', 'H'}, {'9', 'I'}, {'~', 'C'}, {'`', 'E'}, {';', '2'}, {'<', '9'}, {'=', '3'}, {'>', '5'}, {'?', '8'},
    {'@', '['}, {'[', '('}, {'\\', '$'}, {']', ')'}, {'_', '-'}, {'{', '<'}, {'|', '\\'}, {'}', '>'},
};

struct KanaKey {
    std::string key;
    std::string cells;
};

// Decodes the UTF-8 half-width katakana of the table into Shift_JIS bytes.
std::vector<KanaKey> buildKanaTable() {
    std::vector<KanaKey> table;
    const char* p = kKanaTable;
    while (*p != 0) {
        KanaKey entry;
        // The parser has no bounds checks: each entry needs three-byte characters, one space, dot
        // digits and a closing semicolon, or it runs past the literal.
        while (*p != ' ') {
            // Three-byte UTF-8 of U+FF61..U+FF9F: EF BD A1..BF or EF BE 80..9F.
            unsigned code = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            // For example, U+FF71 becomes 0xFF71 - 0xFF61 + 0xA1 = 0xB1.
            entry.key += static_cast<char>(code - 0xFF61u + 0xA1u);
            p += 3;
        }
        ++p;
        unsigned pattern = 0;
        for (; *p != ';'; ++p) {
            if (*p == '/') {
                entry.cells += dotsToNabcc(pattern);
                pattern = 0;
            } else {
                // Dot n sets bit n-1: "4/245" gives the pattern 0x08 and then 0x1A, two cells.
                pattern |= 1u << (*p - '1');
            }
        }
        entry.cells += dotsToNabcc(pattern);
        ++p;
        table.push_back(entry);
    }
    return table;
}

const std::vector<KanaKey>& kanaTable() {
    // Built on first use; the language makes this initialisation run once even with several
    // threads.
    static const std::vector<KanaKey> table = buildKanaTable();
    return table;
}

char punctuationCell(char c) {
    for (const Punctuation& p : kPunctuation)
        if (p.from == c)
            return p.to;
    // Zero can mean "no entry" because no pair maps to it.
    return 0;
}

} // namespace

unsigned ldKanaKeyCount() { return static_cast<unsigned>(kanaTable().size()); }

std::string decodeLdLine(const std::string& line) {
    std::string first;
    first.reserve(line.size() * 2);
    for (char ch : line) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Expanding to two bytes here lets the second pass join a following small kana: code 25
        // gives B7 DE, and with AC after it the three-byte key for 45/16 matches.
        if (c >= 24 && c <= 31) {
            first += kVoicedCodes[c - 24];
        } else if (c < 0x80) {
            char cell = punctuationCell(ch);
            first += cell != 0 ? cell : ch;
        } else if (c >= 0xA1 && c <= 0xDF) {
            first += ch;
        } else {
            char cell = ldCodeToNabcc(c);
            first += cell != 0 ? cell : ch;
        }
    }
    const std::vector<KanaKey>& table = kanaTable();
    std::string out;
    out.reserve(first.size() * 2);
    for (size_t i = 0; i < first.size();) {
        const KanaKey* best = nullptr;
        // The scan covers the whole table, so the order of entries does not matter; taking a
        // shorter match would split one sound into the wrong cells.
        for (const KanaKey& k : table)
            if ((best == nullptr || k.key.size() > best->key.size()) && first.compare(i, k.key.size(), k.key) == 0)
                best = &k;
        if (best != nullptr) {
            out += best->cells;
            i += best->key.size();
        } else {
            out += first[i++];
        }
    }
    return out;
}

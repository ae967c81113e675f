/*
 * Converts Shift_JIS text between full-width, half-width katakana and hiragana, and half-width
 * kana into braille ASCII. The source arrays are turned into record tables once, on first use,
 * each in descending byte order and closed by a terminator record that the searches leave out. A
 * search finds the first record with the wanted lead byte by halving, then walks down the records
 * sharing it, so the longest matching key wins. Input that matches no record is copied through
 * unchanged, which lets mixed text pass any of the conversions.
 */
#include "legacy/brfiles/KanaTables.h"

#include <algorithm>
#include <cstring>

namespace legacy {

namespace {

// The kana are written here as UTF-8 half-width katakana (U+FF61..U+FF9F),
// which are the single bytes 0xA1..0xDF of Shift_JIS; ASCII stands for
// itself. The braille follows Japanese braille in braille ASCII.
struct KanaCellSource {
    // One to three half-width characters, which become the same number of bytes after sjis().
    const char* kana;
    // One or two braille ASCII characters. A sound that needs a prefix cell has it first, as in
    // "\"U" for the voiced form of "U".
    const char* braille;
};
// The order here is the search order, since buildKanaCells does not sort. Lead bytes must descend,
// and a longer key must stand before its own beginning: were ﾋﾟ placed ahead of ﾋﾟｮ, the text ﾋﾟｮ
// would come out as ",V" and ">" instead of ".!".
const KanaCellSource kKanaCells[] = {
    {u8"ﾝ", "0"}, {u8"ﾜ", "'"}, {u8"ﾛ", "J"}, {u8"ﾚ", "G"}, {u8"ﾙ", "D"}, {u8"ﾘｮ", "@J"},
    {u8"ﾘｭ", "@D"}, {u8"ﾘｬ", "@E"}, {u8"ﾘ", "H"}, {u8"ﾗ", "E"}, {u8"ﾖ", ">"}, {u8"ﾕ", "+"},
    {u8"ﾔ", "/"}, {u8"ﾓ", ")"}, {u8"ﾒ", "="}, {u8"ﾑ", "Y"}, {u8"ﾐｮ", "@)"}, {u8"ﾐｭ", "@Y"},
    {u8"ﾐｬ", "@Z"}, {u8"ﾐ", "("}, {u8"ﾏ", "Z"}, {u8"ﾎﾟ", ",!"}, {u8"ﾎﾞ", "\"!"}, {u8"ﾎ", "!"},
    {u8"ﾍﾟ", ",&"}, {u8"ﾍﾞ", "\"&"}, {u8"ﾍ", "&"}, {u8"ﾌﾟ", ",X"}, {u8"ﾌﾞ", "\"X"}, {u8"ﾌｭ", ".+"},
    {u8"ﾌｫ", "5!"}, {u8"ﾌｪ", "5&"}, {u8"ﾌｨ", "5V"}, {u8"ﾌｧ", "5U"}, {u8"ﾌ", "X"}, {u8"ﾋﾟｮ", ".!"},
    {u8"ﾋﾟｭ", ".X"}, {u8"ﾋﾟｬ", ".U"}, {u8"ﾋﾟ", ",V"}, {u8"ﾋﾞｮ", "^!"}, {u8"ﾋﾞｭ", "^X"}, {u8"ﾋﾞｬ", "^U"},
    {u8"ﾋﾞ", "\"V"}, {u8"ﾋｮ", "@!"}, {u8"ﾋｭ", "@X"}, {u8"ﾋｬ", "@U"}, {u8"ﾋｪ", "@&"}, {u8"ﾋ", "V"},
    {u8"ﾊﾟ", ",U"}, {u8"ﾊﾞ", "\"U"}, {u8"ﾊ", "U"}, {u8"ﾉ", "S"}, {u8"ﾈ", "P"}, {u8"ﾇ", "M"},
    {u8"ﾆｮ", "@S"}, {u8"ﾆｭ", "@M"}, {u8"ﾆｬ", "@K"}, {u8"ﾆｪ", "@P"}, {u8"ﾆ", "L"}, {u8"ﾅ", "K"},
    {u8"ﾄﾞｩ", "4N"}, {u8"ﾄﾞ", "\"T"}, {u8"ﾄｩ", "5N"}, {u8"ﾄ", "T"}, {u8"ﾃﾞｭ", "_N"}, {u8"ﾃﾞｨ", "^R"},
    {u8"ﾃﾞ", "\"Q"}, {u8"ﾃｭ", ".N"}, {u8"ﾃｨ", "@R"}, {u8"ﾃ", "Q"}, {u8"ﾂﾞ", "\"N"}, {u8"ﾂｫ", "5T"},
    {u8"ﾂｪ", "5Q"}, {u8"ﾂｨ", "5R"}, {u8"ﾂｧ", "5O"}, {u8"ﾂ", "N"}, {u8"ﾁﾞｮ", "^T"}, {u8"ﾁﾞｭ", "^N"},
    {u8"ﾁﾞｬ", "^O"}, {u8"ﾁﾞｪ", "^Q"}, {u8"ﾁﾞ", "\"R"}, {u8"ﾁｮ", "@T"}, {u8"ﾁｭ", "@N"}, {u8"ﾁｬ", "@O"},
    {u8"ﾁｪ", "@Q"}, {u8"ﾁ", "R"}, {u8"ﾀﾞ", "\"O"}, {u8"ﾀ", "O"}, {u8"ｿﾞ", "\"W"}, {u8"ｿ", "W"},
    {u8"ｾﾞ", "\"]"}, {u8"ｾ", "]"}, {u8"ｽﾞｨ", "^\\"}, {u8"ｽﾞ", "\"?"}, {u8"ｽｨ", "@\\"}, {u8"ｽ", "?"},
    {u8"ｼﾞｮ", "^W"}, {u8"ｼﾞｭ", "^?"}, {u8"ｼﾞｬ", "^:"}, {u8"ｼﾞｪ", "^]"}, {u8"ｼﾞ", "\"\\"}, {u8"ｼｮ", "@W"},
    {u8"ｼｭ", "@?"}, {u8"ｼｬ", "@:"}, {u8"ｼｪ", "@]"}, {u8"ｼ", "\\"}, {u8"ｻﾞ", "\":"}, {u8"ｻ", ":"},
    {u8"ｺﾞ", "\"["}, {u8"ｺ", "["}, {u8"ｹﾞ", "\"$"}, {u8"ｹ", "$"}, {u8"ｸﾞｫ", "4["}, {u8"ｸﾞｪ", "4$"},
    {u8"ｸﾞｨ", "4<"}, {u8"ｸﾞｧ", "4*"}, {u8"ｸﾞ", "\"%"}, {u8"ｸｫ", "5["}, {u8"ｸｪ", "5$"}, {u8"ｸｨ", "5<"},
    {u8"ｸｧ", "5*"}, {u8"ｸ", "%"}, {u8"ｷﾞｮ", "^["}, {u8"ｷﾞｭ", "^%"}, {u8"ｷﾞｬ", "^*"}, {u8"ｷﾞ", "\"<"},
    {u8"ｷｮ", "@["}, {u8"ｷｭ", "@%"}, {u8"ｷｬ", "@*"}, {u8"ｷｪ", "@$"}, {u8"ｷ", "<"}, {u8"ｶﾞ", "\"*"},
    {u8"ｶ", "*"}, {u8"ｵ", "I"}, {u8"ｴ", "F"}, {u8"ｳﾞｭ", "_+"}, {u8"ｳﾞｫ", "4!"}, {u8"ｳﾞｪ", "4&"},
    {u8"ｳﾞｨ", "4V"}, {u8"ｳﾞｧ", "4U"}, {u8"ｳﾞ", "\"c"}, {u8"ｳｫ", "5I"}, {u8"ｳｪ", "5F"}, {u8"ｳｨ", "5B"},
    {u8"ｳｧ", "\"6"}, {u8"ｳ", "C"}, {u8"ｲｪ", "@F"}, {u8"ｲ", "B"}, {u8"ｱ", "A"}, {u8"ｰ", "3"},
    {u8"ｯ", "1"}, {u8"ｮ", ">"}, {u8"ｭ", "+"}, {u8"ｬ", "/"}, {u8"ｫ", "I"}, {u8"ｪ", "F"},
    {u8"ｩ", "C"}, {u8"ｨ", "B"}, {u8"ｧ", "A"}, {u8"ｦ", "9"}, {u8"･", "\""}, {u8"､", ";"},
    {u8"｣", "-"}, {u8"｢", "-"}, {u8"｡", "4"},
};

// The half-width readings of the 83 hiragana from 0x829F (small a) to
// 0x82F1 (n), which are also those of the katakana from 0x8340 in order.
const char kHalfOfKana[] =
    u8"ｧ ｱ ｨ ｲ ｩ ｳ ｪ ｴ ｫ ｵ ｶ ｶﾞ ｷ ｷﾞ ｸ ｸﾞ ｹ ｹﾞ ｺ ｺﾞ ｻ ｻﾞ ｼ ｼﾞ ｽ ｽﾞ ｾ ｾﾞ ｿ ｿﾞ ﾀ ﾀﾞ ﾁ ﾁﾞ ｯ ﾂ ﾂﾞ ﾃ ﾃﾞ ﾄ ﾄﾞ "
    u8"ﾅ ﾆ ﾇ ﾈ ﾉ ﾊ ﾊﾞ ﾊﾟ ﾋ ﾋﾞ ﾋﾟ ﾌ ﾌﾞ ﾌﾟ ﾍ ﾍﾞ ﾍﾟ ﾎ ﾎﾞ ﾎﾟ ﾏ ﾐ ﾑ ﾒ ﾓ ｬ ﾔ ｭ ﾕ ｮ ﾖ ﾗ ﾘ ﾙ ﾚ ﾛ ﾜ ﾜ ｲ ｴ ｦ ﾝ";
// The katakana past n: vu, small ka, small ke.
const char kHalfOfKatakanaTail[] = u8"ｳﾞ ｶ ｹ";

// Used in both directions: kSymbols is read from full to half, kVoicedHiragana from half to full.
struct SymbolSource {
    // The Shift_JIS code with the lead byte in the high half.
    unsigned short full;
    const char* half;
};
// Full-width symbols with a half-width form of their own.
const SymbolSource kSymbols[] = {
    {0x8140, " "},  {0x8141, u8"､"}, {0x8142, u8"｡"}, {0x8143, ","},  {0x8144, "."},  {0x8145, u8"･"},
    {0x8146, ":"},  {0x8147, ";"},   {0x8148, "?"},   {0x8149, "!"},  {0x814A, u8"ﾞ"}, {0x814B, u8"ﾟ"},
    {0x814F, "^"},  {0x8151, "_"},   {0x815B, u8"ｰ"}, {0x815D, "-"},  {0x815E, "/"},  {0x815F, "\\"},
    {0x8160, "~"},  {0x8162, "|"},   {0x8166, "'"},   {0x8168, "\""}, {0x8169, "("},  {0x816A, ")"},
    {0x816D, "["},  {0x816E, "]"},   {0x816F, "{"},   {0x8170, "}"},  {0x8175, u8"｢"}, {0x8176, u8"｣"},
    {0x817B, "+"},  {0x817C, "-"},   {0x8181, "="},   {0x8183, "<"},  {0x8184, ">"},  {0x818F, "\\"},
    {0x8190, "$"},  {0x8193, "%"},   {0x8194, "#"},   {0x8195, "&"},  {0x8196, "*"},  {0x8197, "@"},
};

// The hiragana of the half-width katakana 0xA1..0xDF in byte order.
const unsigned short kHiraganaOfHalf[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x82F0, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82E1, 0x82E3,
    0x82E5, 0x82C1, 0x815B, 0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1,
    0x82B3, 0x82B5, 0x82B7, 0x82B9, 0x82BB, 0x82BD, 0x82BF, 0x82C2, 0x82C4, 0x82C6, 0x82C8, 0x82C9, 0x82CA,
    0x82CB, 0x82CC, 0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9, 0x82DC, 0x82DD, 0x82DE, 0x82DF, 0x82E0, 0x82E2,
    0x82E4, 0x82E6, 0x82E7, 0x82E8, 0x82E9, 0x82EA, 0x82EB, 0x82ED, 0x82F1, 0x814A, 0x814B,
};
// The voiced and semi-voiced syllables written with a mark byte.
const SymbolSource kVoicedHiragana[] = {
    {0x82AA, u8"ｶﾞ"}, {0x82AC, u8"ｷﾞ"}, {0x82AE, u8"ｸﾞ"}, {0x82B0, u8"ｹﾞ"}, {0x82B2, u8"ｺﾞ"}, {0x82B4, u8"ｻﾞ"},
    {0x82B6, u8"ｼﾞ"}, {0x82B8, u8"ｽﾞ"}, {0x82BA, u8"ｾﾞ"}, {0x82BC, u8"ｿﾞ"}, {0x82BE, u8"ﾀﾞ"}, {0x82C0, u8"ﾁﾞ"},
    {0x82C3, u8"ﾂﾞ"}, {0x82C5, u8"ﾃﾞ"}, {0x82C7, u8"ﾄﾞ"}, {0x82CE, u8"ﾊﾞ"}, {0x82CF, u8"ﾊﾟ"}, {0x82D1, u8"ﾋﾞ"},
    {0x82D2, u8"ﾋﾟ"}, {0x82D4, u8"ﾌﾞ"}, {0x82D5, u8"ﾌﾟ"}, {0x82D7, u8"ﾍﾞ"}, {0x82D8, u8"ﾍﾟ"}, {0x82DA, u8"ﾎﾞ"},
    {0x82DB, u8"ﾎﾟ"}, {0x8394, u8"ｳﾞ"},
};
// The full-width forms of printable ASCII; the reverse solidus and the
// tilde have none of their own in the code page and are left out.
const char kAsciiSymbols[] = "!\"#$%&'()*+,-./:;<=>?@[]^_`{|}";
// Runs parallel to kAsciiSymbols: entry i is the full-width form of character i there, so a
// character added to or removed from one must change the other at the same place.
const unsigned short kFullOfAsciiSymbols[] = {
    0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
    0x817C, 0x8144, 0x815E, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x816D, 0x816E,
    0x814F, 0x8151, 0x814D, 0x816F, 0x8162, 0x8170,
};

// UTF-8 half-width katakana to their Shift_JIS bytes; ASCII is kept.
std::string sjis(const char* utf8) {
    std::string out;
    // The text must hold nothing but ASCII and U+FF61..U+FF9F, because every byte from 0x80 up is
    // taken as the start of a three-byte sequence.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
        if (*p < 0x80) {
            out += static_cast<char>(*p++);
            continue;
        }
        // For ｱ the bytes EF BD B1 give 0xF000 + 0xF40 + 0x31 = 0xFF71, and 0xFF71 - 0xFF61 + 0xA1
        // is the Shift_JIS byte 0xB1.
        unsigned code = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        out += static_cast<char>(code - 0xFF61u + 0xA1u);
        p += 3;
    }
    return out;
}

// The lead byte goes first whatever the byte order of the machine: 0x829F becomes 82 9F.
std::string doubleByte(unsigned short code) {
    std::string s;
    s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
    return s;
}

// Clears the whole field before copying, as the builders reuse one record and a shorter value
// would otherwise keep the tail of the last one. At most N - 1 bytes are copied, so the field
// always ends in a zero byte and a longer value is cut.
template <size_t N> void fill(char (&field)[N], const std::string& value) {
    std::memset(field, 0, N);
    std::memcpy(field, value.data(), std::min(value.size(), N - 1));
}

// Descending byte order puts a key before the shorter keys that begin it.
int compareBytes(const char* a, const char* b) {
    // Compared as unsigned, since with a signed char the kana and lead bytes from 0x80 up would
    // sort below ASCII.
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (; *x != 0 && *x == *y; ++x, ++y) {
    }
    // When one key begins the other, the zero byte ending the shorter decides: ｶﾞ against ｶ gives
    // 0xDE - 0, above zero, so ｶﾞ counts as the greater.
    return static_cast<int>(*x) - static_cast<int>(*y);
}

// Splits at each single blank. The callers turn a word's position into a character code, so a
// doubled or trailing blank would add an empty word, and a doubled one would also shift every code
// after it.
std::vector<std::string> words(const char* utf8) {
    std::vector<std::string> out;
    std::string all = sjis(utf8);
    size_t from = 0;
    while (from <= all.size()) {
        size_t blank = all.find(' ', from);
        if (blank == std::string::npos)
            blank = all.size();
        out.push_back(all.substr(from, blank - from));
        from = blank + 1;
    }
    return out;
}

// The two variants differ in three places: the viewer table opens with the two lone voicing marks,
// lacks ﾃｭ and has ﾂｭ with the cells ".N" in its stead.
std::vector<KanaCellRecord> buildKanaCells(TableVariant variant) {
    std::vector<KanaCellRecord> table;
    KanaCellRecord r;
    if (variant == TableVariant::Viewer) {
        // The voicing marks on their own, for the viewer's lookup of kana.
        fill(r.kana, sjis(u8"ﾟ"));
        // The marks are the bytes 0xDF and 0xDE, above every other kana lead byte, so the front is
        // where the descending order wants them. kanaCellSearchStart counts on there being exactly
        // two.
        fill(r.braille, ",");
        table.push_back(r);
        fill(r.kana, sjis(u8"ﾞ"));
        fill(r.braille, "\"");
        table.push_back(r);
    }
    for (const KanaCellSource& s : kKanaCells) {
        std::string kana = sjis(s.kana);
        // Without this record the viewer variant reads ﾃｭ as ﾃ and then ｭ, giving "Q+".
        if (variant == TableVariant::Viewer && kana == sjis(u8"ﾃｭ"))
            continue;
        fill(r.kana, kana);
        fill(r.braille, s.braille);
        table.push_back(r);
        // ﾂｭ is C2 AD, which belongs between ﾂﾞ (C2 DE) and ﾂｫ (C2 AB), so it is added right after
        // ﾂﾞ to keep the order.
        if (variant == TableVariant::Viewer && kana == sjis(u8"ﾂﾞ")) {
            fill(r.kana, sjis(u8"ﾂｭ"));
            fill(r.braille, ".N");
            table.push_back(r);
        }
    }
    // The terminator must be last: the searches take the final record as the end and do not
    // compare its key, so a "$" in the text cannot match it.
    fill(r.kana, "$$$");
    fill(r.braille, "");
    table.push_back(r);
    return table;
}

std::vector<FullWidthRecord> buildFullWidth() {
    std::vector<FullWidthRecord> table;
    FullWidthRecord r;
    auto add = [&](unsigned short full, const std::string& half) {
        fill(r.full, doubleByte(full));
        fill(r.half, half);
        table.push_back(r);
    };
    std::vector<std::string> kana = words(kHalfOfKana);
    for (size_t i = 0; i < kana.size(); ++i)
        add(static_cast<unsigned short>(0x829F + i), kana[i]);
    std::vector<std::string> tail = words(kHalfOfKatakanaTail);
    // The tail joins only now because the hiragana run ends at n. Its first word has index 83 and
    // lands on 0x8340 + 83 + 1 = 0x8394, the katakana vu.
    kana.insert(kana.end(), tail.begin(), tail.end());
    for (size_t i = 0; i < kana.size(); ++i) {
        // The code point 0x837F is not a character: the katakana skip it.
        unsigned short code = static_cast<unsigned short>(0x8340 + i + (i >= 0x3F ? 1 : 0));
        add(code, kana[i]);
    }
    for (int i = 0; i < 10; ++i)
        add(static_cast<unsigned short>(0x824F + i), std::string(1, static_cast<char>('0' + i)));
    for (int i = 0; i < 26; ++i) {
        add(static_cast<unsigned short>(0x8260 + i), std::string(1, static_cast<char>('A' + i)));
        add(static_cast<unsigned short>(0x8281 + i), std::string(1, static_cast<char>('a' + i)));
    }
    for (const SymbolSource& s : kSymbols)
        add(s.full, sjis(s.half));
    // The records were added by kind, not by code, and findFullWidth can halve the table only when
    // the codes descend.
    std::stable_sort(table.begin(), table.end(),
                     [](const FullWidthRecord& a, const FullWidthRecord& b) { return compareBytes(a.full, b.full) > 0; });
    // Added after the sort, so that it stays the last record.
    fill(r.full, "$$");
    fill(r.half, "");
    table.push_back(r);
    return table;
}

std::vector<HiraganaRecord> buildHiragana() {
    std::vector<HiraganaRecord> table;
    HiraganaRecord r;
    auto add = [&](const std::string& half, unsigned short full) {
        fill(r.half, half);
        fill(r.full, doubleByte(full));
        table.push_back(r);
    };
    // Position i stands for the byte 0xA1 + i: ｶ is 0xB6, position 21, and gets 0x82A9.
    for (int i = 0; i < 63; ++i)
        add(std::string(1, static_cast<char>(0xA1 + i)), kHiraganaOfHalf[i]);
    // These two-byte keys share their lead byte with a plain kana added above. The vu among them
    // gets the katakana code 0x8394, as Shift_JIS has no hiragana for it.
    for (const SymbolSource& s : kVoicedHiragana)
        add(sjis(s.half), s.full);
    add(" ", 0x8140);
    for (int i = 0; i < 10; ++i)
        add(std::string(1, static_cast<char>('0' + i)), static_cast<unsigned short>(0x824F + i));
    for (int i = 0; i < 26; ++i) {
        add(std::string(1, static_cast<char>('A' + i)), static_cast<unsigned short>(0x8260 + i));
        add(std::string(1, static_cast<char>('a' + i)), static_cast<unsigned short>(0x8281 + i));
    }
    for (size_t i = 0; kAsciiSymbols[i] != 0; ++i)
        add(std::string(1, kAsciiSymbols[i]), kFullOfAsciiSymbols[i]);
    // The sort moves ｶﾞ ahead of ｶ. Otherwise the plain kana would match first and the mark would
    // be converted on its own.
    std::stable_sort(table.begin(), table.end(),
                     [](const HiraganaRecord& a, const HiraganaRecord& b) { return compareBytes(a.half, b.half) > 0; });
    fill(r.half, "$$");
    fill(r.full, "");
    table.push_back(r);
    return table;
}

bool startsWith(const char* text, size_t length, const char* key) {
    // The length is checked before the bytes are compared, so a key longer than the rest of the
    // text fails without reading past its end.
    size_t n = std::strlen(key);
    return n <= length && std::memcmp(text, key, n) == 0;
}

// The first record (of the descending table, terminator excluded) whose
// key begins with the byte c; the table size when there is none.
template <class Record, class KeyOf>
size_t firstWithLead(const std::vector<Record>& table, size_t from, unsigned char c, KeyOf keyOf) {
    // hi starts on the terminator, which is never examined; lo can end there when every lead byte
    // is above c. The table must therefore hold at least the terminator, and from must not lie
    // beyond it.
    size_t lo = from, hi = table.size() - 1;
    // The first record whose lead byte is not above c.
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (static_cast<unsigned char>(keyOf(table[mid])[0]) > c)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The halving only finds where c would stand, so the lead byte still has to be compared. For
    // "A" in the kana table lo stops at the terminator and the table size is returned, which the
    // callers' loops treat as nothing to try.
    if (lo < table.size() - 1 && static_cast<unsigned char>(keyOf(table[lo])[0]) == c)
        return lo;
    return table.size();
}

} // namespace

// Both variants are built on the first call, whichever is asked for. The references stay valid
// until the program ends.
const std::vector<KanaCellRecord>& kanaCellTable(TableVariant variant) {
    static const std::vector<KanaCellRecord> converter = buildKanaCells(TableVariant::Converter);
    static const std::vector<KanaCellRecord> viewer = buildKanaCells(TableVariant::Viewer);
    return variant == TableVariant::Viewer ? viewer : converter;
}

const std::vector<FullWidthRecord>& fullWidthTable() {
    static const std::vector<FullWidthRecord> table = buildFullWidth();
    return table;
}

const std::vector<HiraganaRecord>& hiraganaTable() {
    static const std::vector<HiraganaRecord> table = buildHiragana();
    return table;
}

// The first record after the viewer's two lone marks; the converter table has none to pass over.
// kanaToBraille itself searches from 0 and so does find the marks.
size_t kanaCellSearchStart(TableVariant variant) { return variant == TableVariant::Viewer ? 2 : 0; }

// Converts only the start of the text: appends its cells to out and returns the number of bytes
// used, by which the caller moves on. ﾘｮｳ appends "@J" and returns 2, leaving ｳ for the next call.
// The result is 0 only for empty text.
size_t kanaToBraille(std::string* out, const char* text, size_t length, TableVariant variant) {
    if (length == 0)
        return 0;
    const std::vector<KanaCellRecord>& table = kanaCellTable(variant);
    unsigned char c = static_cast<unsigned char>(text[0]);
    size_t i = firstWithLead(table, 0, c, [](const KanaCellRecord& r) { return r.kana; });
    // Records with the same lead byte stand together, so the walk ends as soon as the lead byte
    // changes.
    for (; i + 1 < table.size() && static_cast<unsigned char>(table[i].kana[0]) == c; ++i) {
        if (startsWith(text, length, table[i].kana)) {
            *out += table[i].braille;
            return std::strlen(table[i].kana);
        }
    }
    *out += text[0];
    // A byte with no record, such as ASCII, was copied as it is and counts as used, so a calling
    // loop still gets ahead.
    return 1;
}

namespace {

// Looks up one double-byte character by its whole code; null when it has no half-width form, as
// for kanji. The larger codes come first, so a middle record above the key sends the search to the
// later half.
const FullWidthRecord* findFullWidth(unsigned char lead, unsigned char trail) {
    const std::vector<FullWidthRecord>& table = fullWidthTable();
    size_t lo = 0, hi = table.size() - 1;
    unsigned key = lead << 8 | trail;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        unsigned k = static_cast<unsigned char>(table[mid].full[0]) << 8 | static_cast<unsigned char>(table[mid].full[1]);
        if (k == key)
            return &table[mid];
        if (k > key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// Does the work of both public forms; map may be null. When given, it ends with one entry per
// input byte: the offset in the result where that byte's character begins. For the katakana ga (83
// 4B) followed by "A" the result is ｶﾞA and the map 0, 0, 2.
std::string toHalfWidth(const std::string& text, std::vector<unsigned short>* map) {
    std::string out;
    out.reserve(text.size());
    if (map)
        map->clear();
    for (size_t i = 0; i < text.size();) {
        // Taken before anything is appended, so it marks the start of the character's output.
        // Offsets above 65535 do not fit the map's type and are held at 65535.
        unsigned short at = static_cast<unsigned short>(std::min<size_t>(out.size(), 0xFFFF));
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text has no partner and is copied below as a single byte.
        if (isLeadByte(c) && i + 1 < text.size()) {
            if (const FullWidthRecord* r = findFullWidth(c, static_cast<unsigned char>(text[i + 1])))
                out += r->half;
            else
                out.append(text, i, 2);
            if (map) {
                // Pushed twice, once for each byte of the pair, to keep the map in step with the
                // input.
                map->push_back(at);
                map->push_back(at);
            }
            i += 2;
        } else {
            out += static_cast<char>(c);
            if (map)
                map->push_back(at);
            ++i;
        }
    }
    return out;
}

} // namespace

std::string fullWidthToHalfWidth(const std::string& text) { return toHalfWidth(text, nullptr); }

std::string fullWidthToHalfWidthWithMap(const std::string& text, std::vector<unsigned short>* map) {
    return toHalfWidth(text, map);
}

std::string halfWidthToHiragana(const std::string& text) {
    const std::vector<HiraganaRecord>& table = hiraganaTable();
    std::string out;
    // No input byte yields more than two output bytes: a lone kana or a blank doubles, while a
    // kana with its mark stays at two.
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Characters already double-byte are copied whole, so full-width katakana and kanji remain
        // as they are. Taking both bytes also keeps the second from being read as a kana or ASCII
        // character.
        if (isLeadByte(c) && i + 1 < text.size()) {
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        // Printable ASCII stays half-width. The blank is left out of this range on purpose of the
        // lookup below, which turns it into 0x8140.
        if (c > 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t r = firstWithLead(table, 0, c, [](const HiraganaRecord& h) { return h.half; });
        bool found = false;
        for (; r + 1 < table.size() && static_cast<unsigned char>(table[r].half[0]) == c; ++r) {
            // ｶﾞ (B6 DE) matches its two-byte record, gives 0x82AA and moves on by 2; ｶ before
            // anything else falls to the one-byte record and gives 0x82A9.
            if (startsWith(text.data() + i, text.size() - i, table[r].half)) {
                out += table[r].full;
                i += std::strlen(table[r].half);
                found = true;
                break;
            }
        }
        // Control characters and a lone lead byte at the end have no record and are kept; stepping
        // on here is what keeps the loop from standing still.
        if (!found)
            out += text[i++];
    }
    return out;
}

} // namespace legacy

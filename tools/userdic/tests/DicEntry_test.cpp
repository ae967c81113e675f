#include "tools/userdic/compiler/DicEntry.h"

#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace userdic;

namespace {

std::string split(const std::string& line) {
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back(0);
    splitOrgFields(buf.data());
    return std::string(buf.data());
}

std::string encode(const std::string& splitLine) {
    std::vector<char> out(splitLine.size() + 8, '#');
    unsigned n = encodeDicEntry(splitLine.c_str(), out.data());
    EXPECT_LE(n, maxEntrySize(static_cast<unsigned>(splitLine.size())));
    return std::string(out.data(), n);
}

} // namespace

TEST(DicEntry, SplitsFields) {
    struct Case {
        const char* in;
        const char* out;
        const char* note;
    } cases[] = {
        // 山田 ﾔﾏﾀﾞ ! : a two-byte start splits at every blank
        {"8E 52 93 63 20 7E D4 CF 20 21 20 0A", "8E 52 93 63 01 7E D4 CF 01 21 01 0A", "blanks"},
        {"8E 52 20 2C 22 20 0A", "8E 52 01 2C 22 01 0A", "commas and quotes are plain there"},
        // abc def ghi: a one-byte start with no comma is one field
        {"61 62 63 20 64 65 66 0A", "61 62 63 20 64 65 66 0A", "blanks kept"},
        {"61 2C 62 2C 63 0A", "61 01 62 01 63 0A", "commas"},
        // a,"b,c d",e : the quoted commas and blanks stay, the quotes go
        {"61 2C 22 62 2C 63 20 64 22 2C 65 0A", "61 01 62 2C 63 20 64 01 65 0A", "a quoted field"},
        // a,"b"c,d : text after the closing quote up to the comma is kept
        {"61 2C 22 62 22 63 2C 64 0A", "61 01 62 63 01 64 0A", "text after the quote"},
        // a,"x\"y\\z\'w\?v" : each escape keeps the character and goes
        {"61 2C 22 78 5C 22 79 5C 5C 7A 5C 27 77 5C 3F 76 22 0A", "61 01 78 22 79 5C 7A 27 77 3F 76 0A", "escapes"},
        // a,"\nq" : an escape stays on over other characters until one of the four
        {"61 2C 22 5C 6E 22 71 22 0A", "61 01 6E 22 71 0A", "escape stays on"},
        // a,"ソ,x" : ソ is 83 5C; its trail byte is no backslash
        {"61 2C 22 83 5C 2C 78 22 0A", "61 01 83 5C 2C 78 0A", "two-byte characters whole"},
        // a,b"c : a quote inside a field is plain
        {"61 2C 62 22 63 0A", "61 01 62 22 63 0A", "a quote inside a field"},
        // "a,b" c : the first field quoted
        {"22 61 2C 62 22 20 63 0A", "61 2C 62 20 63 0A", "a quoted first field"},
        // a,"b : a quote left open runs to the line end
        {"61 2C 22 62 2C 63 0A", "61 01 62 2C 63 0A", "an open quote"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexBytes(split(fromHex(c.in))), c.out) << c.note;
}

TEST(DicEntry, KeysAndEntries) {
    struct Case {
        const char* splitLine;
        unsigned key;
        const char* entry;
        const char* note;
    } cases[] = {
        // 山田 ~ﾔﾏﾀﾞ !: the word less its first character, the reading, blank and code
        {"8E 52 93 63 01 7E D4 CF C0 DE 01 21 0A", 0x8E52, "93 63 00 7E D4 CF C0 DE 00 20 21 00", "the usual line"},
        // 川 ~ｶﾜ K
        {"90 EC 01 7E B6 DC 01 4B 0A", 0x90EC, "00 7E B6 DC 00 20 4B 00", "code K"},
        // a two-character third field gets no blank
        {"90 EC 01 7E 01 4B 4B 0A", 0x90EC, "00 7E 00 4B 4B 00", "a longer third field"},
        // a one-character third field of two bytes
        {"90 EC 01 7E 01 88 9F 0A", 0x90EC, "00 7E 00 20 88 9F 00", "a two-byte code"},
        // a fourth field and a line ending in a field end
        {"90 EC 01 7E 01 21 01 78 01 0A", 0x90EC, "00 7E 00 20 21 00 78 00 00", "more fields"},
        // abc def ghi: one field; nothing added
        {"61 62 63 20 64 65 66 20 67 68 69 0A", 0x61, "62 63 20 64 65 66 20 67 68 69 00", "one field"},
        // a CR ends the entry as a line feed does
        {"90 EC 01 7E 01 21 0D 0A", 0x90EC, "00 7E 00 20 21 00", "CR"},
        // an empty third field
        {"90 EC 01 7E 01 0A", 0x90EC, "00 7E 00 00", "empty third field"},
    };
    for (const auto& c : cases) {
        std::string line = fromHex(c.splitLine);
        EXPECT_EQ(dicKeyOf(line.c_str()), c.key) << c.note;
        EXPECT_EQ(hexBytes(encode(line)), c.entry) << c.note;
    }
}

TEST(DicEntry, OnePassGivesTheSameEntries) {
    // Lines of both kinds, in the shapes the line reader lets through.
    const char* lines[] = {
        "8E 52 93 63 20 7E D4 CF C0 DE 20 21 0A",  // the usual line
        "8E 52 20 7E 20 4B 4B 0A",                 // a longer code
        "8E 52 20 7E 20 88 9F 20 78 0D 0A",        // a two-byte code, a fourth field, CR
        "8E 52 20 20 0A",                          // empty fields
        "8E 52 20 7E 20 21 20 0A",                 // a blank after the code
        "81 0A",                                   // a lead byte before the line feed
        "61 62 63 20 64 65 66 0A",                 // one field
        "61 2C 22 62 2C 63 20 64 22 2C 45 0A",     // quoted commas, code E
        "22 5C 22 61 22 20 62 2C 63 0A",           // an escaped quote first
    };
    for (const char* hex : lines) {
        std::string line = fromHex(hex);
        std::string apart = split(line);
        std::string oneOut(line.size() + 8, '#');
        std::vector<char> onePass(line.begin(), line.end());
        onePass.push_back(0);
        unsigned key = 0;
        unsigned n = encodeOrgLine(onePass.data(), &oneOut[0], &key);
        EXPECT_EQ(hexBytes(oneOut.substr(0, n)), hexBytes(encode(apart))) << hex;
        EXPECT_EQ(key, dicKeyOf(apart.c_str())) << hex;
    }
}

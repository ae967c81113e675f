/*
 * Checks how decodeLdLine turns the bytes of an LD line into braille letters. One test compares it
 * with literal results, another sends the letters on through brailleAsciiToKanaString and expects
 * the Shift_JIS kana of the same sounds. The tests share no state and touch no files.
 */
#include "editor/formats/LdLineDecoder.h"

#include "editor/engine/translation/BrailleAsciiToKana.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Pins the size of the table, so that a key lost or added is noticed even when no case below
// decodes it.
TEST(LdLineDecoder, TableHasEveryKey) { EXPECT_EQ(ldKanaKeyCount(), 165u); }

TEST(LdLineDecoder, Decodes) {
    struct Case { std::string in; std::string out; const char* note; };
    const Case cases[] = {
        {"\xb6\xde", "\"*", "voiced ka: dots 5, then 1-6"},
        {"\xb1\xb2\xb3", "ABC", "a i u"},
        {"\xb7\xac", "@*", "kya by the longest key"},
        {"\xb7\xac\xb7", "@*<", "kya then ki (dots 1-2-6)"},
        {"\xcb\xdf\xae", ".!", "pyo: three bytes in one key, dots 4-6 then 2-3-4-6"},
        {"\xcb\xdf\xad", ".X", "pyu: dots 4-6, then 1-3-4-6"},
        {"\x18\x1f", "\"C,V", "codes 24 and 31: vu and pi"},
        {"!(,.", "6714", "punctuation to cells"},
        {"0129", "JABI", "digits to number letters"},
        {"@[\\]_{|}~`", "[($)-<\\>CE", "more punctuation"},
        {"AZ &'*+-/^", "AZ &'*+-/^", "letters, the space and the rest stay"},
        {"\x81\x83\x20\x89\xff", "AB C=", "LD cell codes"},
        {"\xa0", " ", "0xA0 is a blank cell"},
        {"\xde", "\xde", "a lone voiced mark starts no key"},
        {"\r\n", "\r\n", "line ends stay"},
        {"", "", "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeLdLine(c.in), c.out) << c.note;
}

TEST(LdLineDecoder, AgreesWithTheQuickReading) {
    // The kana of the table read back by the translation path's own cell table.
    struct Case { const char* halfWidth; const char* sjis; };
    const Case cases[] = {
        {"\xb1\xb2\xb3\xb4\xb5", "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8"}, // a i u e o
        {"\xb6\xb7\xb8\xb9\xba", "\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1"}, // ka ki ku ke ko
        {"\xc5\xc6\xc7\xc8\xc9", "\x82\xc8\x82\xc9\x82\xca\x82\xcb\x82\xcc"}, // na ni nu ne no
        {"\xd7\xd8\xd9\xda\xdb\xdc\xdd", "\x82\xe7\x82\xe8\x82\xe9\x82\xea\x82\xeb\x82\xed\x82\xf1"}, // ra..ro wa n
    };
    for (const Case& c : cases) {
        // The braille is only the link between the two tables: the bytes B1 B2 become "AB", which
        // must read back as 82 A0 82 A2. A key that is wrong on either side breaks the match.
        std::string braille = decodeLdLine(c.halfWidth);
        KBL::TString<char> kana;
        brailleAsciiToKanaString(KBL::TString<char>(braille.c_str()), kana);
        std::string got(kana.data(), kana.length());
        // Shift_JIS is hard to read in a log, so a failure shows the bytes in hex. The loop takes
        // them as unsigned char; a negative char would print with leading ff digits and not fit
        // into t.
        std::string hex;
        for (unsigned char b : got) {
            char t[4];
            snprintf(t, sizeof t, "%02x ", b);
            hex += t;
        }
        EXPECT_EQ(got, c.sjis) << braille << " -> " << hex;
    }
}

} // namespace

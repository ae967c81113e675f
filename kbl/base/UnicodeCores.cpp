/*
 * Holds the tables and bit arithmetic that the UTF-7 and surrogate cores call. Both lookup tables
 * are computed at compile time from character lists, and the base64 functions handle one group per
 * call, leaving run state to the cores.
 */
#include "kbl/base/UnicodeCores.h"

#include <string.h>

namespace KBL {

const char base64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

struct Utf7Tables {
    unsigned char values[256];
    unsigned char classes[256];
    constexpr Utf7Tables() : values(), classes()
    {
        // Must match base64Alphabet, or decoding would no longer reverse encoding.
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) {
            unsigned char c = static_cast<unsigned char>(alphabet[i]);
            // 'A' gets 0, as do bytes outside the alphabet; only the UTF7_BASE64 class tells them
            // apart.
            values[c] = static_cast<unsigned char>(i);
            classes[c] |= UTF7_BASE64;
        }
        const char* setD = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
        for (const char* p = setD; *p; ++p)
            classes[static_cast<unsigned char>(*p)] |= UTF7_SET_D | UTF7_DIRECT | UTF7_PLAIN;
        // '+' is in neither set, so the encoder never takes it as direct and can write it as "+-".
        const char* setO = "!\"#$%&*;<=>@[]^_{|}`";
        for (const char* p = setO; *p; ++p)
            classes[static_cast<unsigned char>(*p)] |= UTF7_SET_O | UTF7_PLAIN;
        const char* blanks = " \t\r\n";
        for (const char* p = blanks; *p; ++p)
            classes[static_cast<unsigned char>(*p)] |= UTF7_DIRECT | UTF7_PLAIN;
    }
};
constexpr Utf7Tables utf7Tables;

} // namespace

#define KBL_ROW8(t, b) t[b], t[b + 1], t[b + 2], t[b + 3], t[b + 4], t[b + 5], t[b + 6], t[b + 7]
#define KBL_ROW64(t, b) KBL_ROW8(t, b), KBL_ROW8(t, b + 8), KBL_ROW8(t, b + 16), KBL_ROW8(t, b + 24), \
                        KBL_ROW8(t, b + 32), KBL_ROW8(t, b + 40), KBL_ROW8(t, b + 48), KBL_ROW8(t, b + 56)
// An array cannot be initialised from another array, so the macros spell out 256 constant
// elements.
const unsigned char base64Values[256] = {
    KBL_ROW64(utf7Tables.values, 0), KBL_ROW64(utf7Tables.values, 64),
    KBL_ROW64(utf7Tables.values, 128), KBL_ROW64(utf7Tables.values, 192),
};
const unsigned char utf7CharClass[256] = {
    KBL_ROW64(utf7Tables.classes, 0), KBL_ROW64(utf7Tables.classes, 64),
    KBL_ROW64(utf7Tables.classes, 128), KBL_ROW64(utf7Tables.classes, 192),
};
#undef KBL_ROW8
#undef KBL_ROW64

// Answers 0 for anything but a proper pair, which no pair can yield: 0xD83D and 0xDE00 give 0xF400
// + 0x200 + 0x10000 = 0x1F600.
unsigned combineSurrogates(unsigned hi, unsigned lo)
{
    if (!isHighSurrogate(hi) || !isLowSurrogate(lo))
        return 0;
    return ((hi - 0xD800) << 10) + (lo - 0xDC00) + 0x10000;
}

bool isUtf7Base64Char(unsigned u) { return u < 0xFF && (utf7CharClass[u] & UTF7_BASE64); }

unsigned encodeBase64Group(const unsigned char* bytes, unsigned n, char* chars)
{
    if (n < 1 || n > 3)
        return 0;
    unsigned bits = 0;
    // Absent bytes count as zero bits: 00 41 becomes 0x004100, whose first three six-bit values 0,
    // 4, 4 give "AEE".
    for (unsigned i = 0; i < 3; ++i)
        bits = (bits << 8) | (i < n ? bytes[i] : 0);
    unsigned count = n + 1;
    for (unsigned i = 0; i < count; ++i)
        chars[i] = base64Alphabet[(bits >> (18 - 6 * i)) & 0x3F];
    return count;
}

unsigned decodeBase64Group(const unsigned char* chars, unsigned n, unsigned char* bytes)
{
    if (n > 4)
        n = 4;
    unsigned bits = 0;
    for (unsigned i = 0; i < 4; ++i)
        bits = (bits << 6) | (i < n ? base64Values[chars[i]] : 0);
    bytes[0] = static_cast<unsigned char>(bits >> 16);
    bytes[1] = static_cast<unsigned char>(bits >> 8);
    bytes[2] = static_cast<unsigned char>(bits);
    // Each character past the first completes one byte, so "AEE" answers 2; a single character
    // holds six bits and completes none.
    return n <= 1 ? 0 : n - 1;
}

} // namespace KBL

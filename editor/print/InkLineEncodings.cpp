/*
 * Cleans Shift_JIS lines and converts them to the byte forms the embosser models take. Forward
 * walks advance by whole characters, so a double-byte character is not split, while trimLineEnd
 * works from the end and needs isTrailAt to tell where characters begin. The two JIS encoders
 * compute the codes arithmetically and send a shift sequence only when the kind of character
 * changes. Nothing is remembered here between calls; a mode that must outlast one is handed back
 * to the caller.
 */
#include "editor/print/InkLineEncodings.h"

#include "editor/model/common/ShiftJisUtil.h"
#include "kbl/base/Buffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const char kEsc = 0x1B;
const char kFs = 0x1C;
const char kEnq = 0x05;

// Sorted, for binary search: voiced hiragana, voiced katakana and ヴ.
const unsigned short kVoicedKana[] = {
    0x82AA, 0x82AC, 0x82AE, 0x82B0, 0x82B2, 0x82B4, 0x82B6, 0x82B8, 0x82BA, 0x82BC, 0x82BE,
    0x82C0, 0x82C3, 0x82C5, 0x82C7, 0x82CE, 0x82D1, 0x82D4, 0x82D7, 0x82DA, 0x834B, 0x834D,
    0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835B, 0x835D, 0x835F, 0x8361, 0x8364,
    0x8366, 0x8368, 0x836F, 0x8372, 0x8375, 0x8378, 0x837B, 0x8394,
};
// Must stay in ascending order as well. No code stands in both tables, so a kana takes at most one
// mark.
const unsigned short kSemiVoicedKana[] = {
    0x82CF, 0x82D2, 0x82D5, 0x82D8, 0x82DB, 0x8370, 0x8373, 0x8376, 0x8379, 0x837C,
};

// The JIS encoders pass these bytes through without a shift sequence, and they leave the mode as
// it is.
bool isLineEnd(char c) { return c == '\r' || c == '\n' || c == '\f'; }

// Length of the character at `i`: 2 for a lead byte with its trail, else 1.
std::size_t charLength(const std::string& text, std::size_t i) {
    return isSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

bool isSpaceAt(const std::string& text, std::size_t i, std::size_t length) {
    if (length == 1)
        return text[i] == ' ';
    return static_cast<unsigned char>(text[i]) == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x40;
}

// Whether the byte at `i` is the trail byte of a double-byte character,
// found from the end: the bytes that may be lead bytes right before it
// pair up from the last byte that cannot be one, which ends a character.
bool isTrailAt(const unsigned char* t, std::size_t i) {
    // An odd count of possible lead bytes before `i` leaves one unpaired, which takes this byte as
    // its trail. In 0x83 0x81 0x40 the 0x81 has one before it and is a trail; the 0x40 has two,
    // which pair up, so it stands alone.
    std::size_t leads = 0;
    while (i > leads && isSjisLeadByte(t[i - leads - 1]))
        ++leads;
    return leads % 2 == 1;
}

// The JIS encodings share their walk: a lead byte whose trail is missing
// (the text's end) ends the text, and the mode changes only on a printing
// character.
enum class Mode { none, kanji, half };

} // namespace

bool isSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Each hit shortens the range for the next search, so the earliest position wins whatever the
// order of `chars`. NUL bytes in the text do not stop the search, but NUL itself cannot be
// searched for.
std::size_t findFirstOf(const std::string& text, const char* chars) {
    std::size_t end = text.size();
    for (const char* c = chars; *c != 0; ++c)
        if (const void* at = std::memchr(text.data(), *c, end))
            end = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    return end;
}

std::size_t countChars(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i))
        ++n;
    return n;
}

// For "ab  " with CR LF, `end` stops at 4 and `keep` at 2, so only the two spaces between them are
// erased. The isTrailAt checks keep a byte pair that merely looks like a full-width space, as in
// 0x83 0x81 0x40, from being torn out of its neighbours.
void trimLineEnd(std::string& text) {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t end = text.size();
    while (end > 0 && isLineEnd(static_cast<char>(t[end - 1])))
        --end;
    std::size_t keep = end;
    for (;;) {
        if (keep > 0 && t[keep - 1] == ' ' && !isTrailAt(t, keep - 1)) {
            --keep;
        } else if (keep > 1 && t[keep - 2] == 0x81 && t[keep - 1] == 0x40 && !isTrailAt(t, keep - 2)) {
            keep -= 2;
        } else {
            break;
        }
    }
    text.erase(keep, end - keep);
}

// The match is exact, so a line of spaces before CR LF counts as empty only once trimLineEnd has
// reduced it.
void padEmptyLine(std::string& text) {
    if (text == "\r\n" || text == "\f")
        text.insert(0, "  ");
}

bool isVoicedKana(unsigned code) {
    return std::binary_search(std::begin(kVoicedKana), std::end(kVoicedKana), code);
}

bool isSemiVoicedKana(unsigned code) {
    return std::binary_search(std::begin(kSemiVoicedKana), std::end(kSemiVoicedKana), code);
}

// Each lead byte covers two JIS rows, and a trail above 0x9E selects the second. 0x82 0xA0 gives
// 2*130-224 = 0x24 and 160-126 = 0x22, so 0x2422. The other constants for leads above 0x9F close
// the gap from 0xA0 to 0xDF; trails from 0x80 lose one more because 0x7F is not a trail. The bytes
// are not checked for validity.
unsigned sjisToJisCode(unsigned char lead, unsigned char trail) {
    unsigned high, low;
    if (trail > 0x9E) {
        high = lead > 0x9F ? 2u * lead - 352 : 2u * lead - 224;
        low = trail - 126u;
    } else {
        high = lead > 0x9F ? 2u * lead - 353 : 2u * lead - 225;
        low = trail >= 0x80 ? trail - 32u : trail - 31u;
    }
    return (high & 0xFF) << 8 | (low & 0xFF);
}

unsigned sjisToJis(unsigned char lead, unsigned char trail) {
    const unsigned code = sjisToJisCode(lead, trail);
    return code >= 0x7621 ? 0x2228 : code;
}

// Undoes sjisToJisCode: an odd row takes the lower trails, an even one the upper. 0x2522 has an
// odd row and gives 0x83 0x41; 0x2422 gives 0x82 0xA0.
unsigned jisToSjis(unsigned char high, unsigned char low) {
    const unsigned lead = (high + 1u) / 2 + (high <= 0x5E ? 0x70 : 0xB0);
    unsigned trail;
    if (high & 1)
        trail = low + (low <= 0x5F ? 0x1F : 0x20);
    else
        trail = low + 0x7E;
    return lead << 8 | trail;
}

std::string toHalfWidthKana(const std::string& text) {
    std::string out;
    KBL::Buffer half(8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = charLength(text, i);
        if (length == 1) {
            out += text[i++];
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        const char one[3] = {text[i], text[i + 1], 0};
        i += 2;
        const unsigned n = fullToHalfWidthKana(one, &half);
        // A character without a single-byte form comes back as it was.
        const bool single = n >= 1 && !isSjisLeadByte(half.block[0]);
        out += single ? static_cast<char>(half.block[0]) : ' ';
        const unsigned code = static_cast<unsigned>(lead) << 8 | trail;
        // The mark follows only a base that was converted; a character replaced by a space gets
        // none. A voiced kana thus yields two bytes, other double-byte characters one.
        if (single && isVoicedKana(code))
            out += static_cast<char>(0xDE);
        else if (single && isSemiVoicedKana(code))
            out += static_cast<char>(0xDF);
    }
    return out;
}

std::string replaceWideBrackets(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = charLength(text, i);
        if (length == 1) {
            out += text[i++];
            continue;
        }
        const unsigned code = static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]);
        i += 2;
        if (code == 0x8177)
            out += static_cast<char>(0xA2);
        else if (code == 0x8178)
            out += static_cast<char>(0xA3);
        else
            out += "--";
    }
    return out;
}

// `text` must not be the same string as `out`, which is resized before the text is read. A false
// flag does not say that single-byte mode is on, so the first printing single byte then gets its
// ESC H again.
void appendBmp320Ink(std::string& out, const std::string& text, bool* kanjiMode) {
    // At most 8 bytes for each two of the text: ESC K and the framed code.
    const std::size_t start = out.size();
    // The writes through `o` are unchecked and rely on this bound: a double-byte character takes
    // up to 8 bytes for 2, a single byte up to 3 for 1. A longer sequence needs a larger factor.
    out.resize(start + text.size() * 4 + 8);
    char* o = &out[start];
    Mode mode = *kanjiMode ? Mode::kanji : Mode::none;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (isSjisLeadByte(c)) {
            if (i + 1 >= size || text[i + 1] == 0)
                break;
            // Takes the plain code, without the geta replacement that appendDogInk gets from
            // sjisToJis.
            const unsigned jis = sjisToJisCode(c, static_cast<unsigned char>(text[i + 1]));
            if (mode != Mode::kanji) {
                *o++ = kEsc;
                *o++ = 'K';
                mode = Mode::kanji;
            }
            *o++ = kEsc;
            *o++ = kEnq;
            *o++ = static_cast<char>(jis >> 8);
            *o++ = static_cast<char>(jis & 0xFF);
            *o++ = kEsc;
            *o++ = kEnq;
            i += 2;
            continue;
        }
        if (!isLineEnd(static_cast<char>(c)) && mode != Mode::half) {
            *o++ = kEsc;
            *o++ = 'H';
            mode = Mode::half;
        }
        *o++ = static_cast<char>(c);
        ++i;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    *kanjiMode = mode == Mode::kanji;
}

std::string encodeBmp320Ink(const std::string& text) {
    std::string out;
    bool kanji = false;
    appendBmp320Ink(out, text, &kanji);
    return out;
}

// Each call starts without a mode, so the first printing character always gets its shift. For 0x82
// 0xA0 followed by "A" the output is FS & 0x24 0x22 FS . A, and `endsInKanji` is false; with CR LF
// in place of the "A" it would be true.
void appendDogInk(std::string& out, const std::string& text, bool* endsInKanji) {
    // At most 2 bytes of shift for each byte of the text.
    const std::size_t start = out.size();
    out.resize(start + text.size() * 3 + 2);
    char* o = &out[start];
    Mode mode = Mode::none;
    bool kanji = false;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (isSjisLeadByte(c)) {
            if (i + 1 >= size || text[i + 1] == 0)
                break;
            const unsigned jis = sjisToJis(c, static_cast<unsigned char>(text[i + 1]));
            if (mode != Mode::kanji) {
                *o++ = kFs;
                *o++ = '&';
                mode = Mode::kanji;
                kanji = true;
            }
            *o++ = static_cast<char>(jis >> 8);
            *o++ = static_cast<char>(jis & 0xFF);
            i += 2;
            continue;
        }
        if (!isLineEnd(static_cast<char>(c)) && mode != Mode::half) {
            *o++ = kFs;
            *o++ = '.';
            mode = Mode::half;
            kanji = false;
        }
        *o++ = static_cast<char>(c);
        ++i;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    if (endsInKanji != nullptr)
        *endsInKanji = kanji;
}

std::string encodeDogInk(const std::string& text, bool* endsInKanji) {
    std::string out;
    appendDogInk(out, text, endsInKanji);
    return out;
}

bool removeOneSpace(std::string& text) {
    // The last space of the longest run so far: a later run replaces it
    // only by growing longer, so of equally long runs the first one stays.
    std::size_t bestRun = 0, bestLastSpace = 0, bestLastLength = 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = charLength(text, i);
        run = isSpaceAt(text, i, length) ? run + 1 : 0;
        // Updated at each space of a growing run, so the position kept is that of its last space,
        // with the byte length of that space.
        if (run > bestRun) {
            bestRun = run;
            bestLastSpace = i;
            bestLastLength = length;
        }
        i += length;
    }
    if (bestRun < 2)
        return false;
    text.erase(bestLastSpace, bestLastLength);
    return true;
}

// Three ASCII spaces become one full-width and one ASCII space, which still form a run of two. The
// length is judged after this pairing, so a text of 35 characters with one such pair may fit
// without a cut.
std::string fitBt201Ink(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = charLength(text, i);
        if (length == 1 && text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
            out += {static_cast<char>(0x81), 0x40};
            i += 2;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    if (countChars(out) < 34)
        return out;
    // Ends at 33 characters or when only single spaces are left, since removeOneSpace then returns
    // false.
    while (countChars(out) > 33 && removeOneSpace(out)) {
    }
    // Steps over 33 whole characters, so the cut cannot fall inside a double-byte one; the result
    // may hold up to 66 bytes.
    std::size_t i = 0;
    for (std::size_t n = 0; n < 33 && i < out.size(); ++n)
        i += charLength(out, i);
    out.erase(i);
    return out;
}

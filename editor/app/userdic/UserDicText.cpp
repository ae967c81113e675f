/*
 * Applies the Shift-JIS rules on which the dictionary's records, searches and list lines rest. The
 * functions step through text by whole characters, with one class table deciding which bytes open
 * a two-byte character. A typed field is usually cut and cleaned first, then either reduced to its
 * two-byte characters as a word or normalized to a half-width reading, which gets its "~" and its
 * length check last.
 */
#include "editor/app/userdic/UserDicText.h"

#include "editor/model/common/ShiftJisUtil.h"
#include "kbl/base/Buffer.h"

namespace userdic {

namespace {

const char kWordMark = '~';
const size_t kMaxStoredReading = 32;

// One byte can carry several classes, so the bits are added with |=: a digit ends up with 0x80 and
// 0x20, that is 0xA0. Bytes set in no range keep 0.
struct CharClassTable {
    unsigned char table[256];
    CharClassTable() : table() {
        const char readingBytes[] = "0123456789 ~-/\\,";
        for (const char* p = readingBytes; *p; ++p)
            table[static_cast<unsigned char>(*p)] |= kReadingChar;
        table[0xA4] |= kReadingChar;
        table[0xA5] |= kReadingChar;
        for (unsigned c = 'A'; c <= 'Z'; ++c)
            table[c] |= kReadingChar;
        for (unsigned c = 'a'; c <= 'z'; ++c)
            table[c] |= kReadingChar;
        for (unsigned c = 0xA6; c <= 0xDF; ++c)
            table[c] |= kReadingChar;
        for (unsigned c = 0x81; c <= 0x9F; ++c)
            table[c] |= kLeadByte;
        for (unsigned c = 0xE0; c <= 0xFE; ++c)
            table[c] |= kLeadByte;
        for (unsigned c = '0'; c <= '9'; ++c)
            table[c] |= kDigitChar;
    }
};

// Needs a byte at i + 1. The casts keep bytes from 0x80 up from counting as negative where char is
// signed: 0x81 and 0x40 give 0x8140.
unsigned codeAt(const std::string& s, size_t i) {
    return static_cast<unsigned char>(s[i]) * 256u + static_cast<unsigned char>(s[i + 1]);
}

// The two-byte characters a reading keeps as they are.
bool isKeptReadingChar(unsigned code) {
    return code == 0x814A || code == 0x814B || code == 0x815B || (code >= 0x824F && code <= 0x8258) ||
           (code >= 0x829E && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396);
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The output has room for every byte to double, as when half-width text becomes full-width; the
// returned count sets the length of the result.
std::string convert(const std::string& s, unsigned (*conversion)(const char*, KBL::Buffer*)) {
    KBL::Buffer out(static_cast<unsigned>(s.size()) * 2 + 4);
    unsigned n = conversion(s.c_str(), &out);
    return std::string(reinterpret_cast<const char*>(out.block), n);
}

} // namespace

unsigned char charClass(unsigned char c) {
    static const CharClassTable classes;
    return classes.table[c];
}

// With a limit of 23, twelve two-byte characters are cut to eleven, 22 bytes, because the twelfth
// would end at 24.
std::string headOf(const std::string& s, size_t bytes) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len = charLengthAt(s, i);
        if (i + len > bytes)
            break;
        i += len;
    }
    return s.substr(0, i);
}

// Comparing codes rather than bytes puts one-byte characters before two-byte ones: 0xB1 is less
// than 0x8140, though its byte is greater than 0x81. An ended text yields 0, so a text sorts
// before its own extensions.
int compareDicText(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        unsigned ca = 0, cb = 0;
        if (i < a.size()) {
            size_t len = charLengthAt(a, i);
            ca = len == 2 ? codeAt(a, i) : static_cast<unsigned char>(a[i]);
            i += len;
        }
        if (j < b.size()) {
            size_t len = charLengthAt(b, j);
            cb = len == 2 ? codeAt(b, j) : static_cast<unsigned char>(b[j]);
            j += len;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

// Filters first and converts the kept text in one go at the end. On false, `out` is left
// untouched. Unsuitable single bytes are dropped for both sources; only a two-byte character can
// make a typed reading fail.
bool normalizeReading(const std::string& text, ReadingSource source, std::string* out) {
    std::string kept;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isLeadByte(c)) {
            if (i + 1 >= text.size())
                break; // a lead byte without its second byte
            unsigned code = codeAt(text, i);
            if (code == 0x8140 || code == 0x8160)
                kept += kWordMark;
            else if (isKeptReadingChar(code))
                kept.append(text, i, 2);
            else if (source == ReadingSource::Typed)
                return false;
            i += 2;
            continue;
        }
        if (c == ' ')
            kept += kWordMark;
        else if (charClass(c) & kReadingChar)
            kept += static_cast<char>(c);
        ++i;
    }
    *out = convert(kept, fullToHalfWidthKana);
    return true;
}

// 31 bytes without the mark just fit, while 32 would make 33 and give an empty result. Empty input
// gives "~", not an empty text, so a caller must rule it out beforehand.
std::string storedReading(const std::string& halfWidth) {
    std::string s = halfWidth;
    if (s.empty() || s[0] != kWordMark)
        s.insert(s.begin(), kWordMark);
    return s.size() <= kMaxStoredReading ? s : std::string();
}

std::string displayReading(const std::string& stored) {
    std::string marks;
    for (size_t i = 0; i < stored.size();) {
        size_t len = charLengthAt(stored, i);
        // Marks are replaced before the conversion, so that it meets spaces instead of "~".
        // "~ab~cd" shows as ab and cd with one full-width space between.
        if (len == 1 && stored[i] == kWordMark) {
            if (i != 0)
                marks += "\x81\x40";
        } else {
            marks.append(stored, i, len);
        }
        i += len;
    }
    return convert(marks, halfToFullWidth);
}

std::string cleanTypedField(const std::string& text) {
    std::string s;
    for (size_t i = 0; i < text.size();) {
        size_t len = charLengthAt(text, i);
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (len == 2 && codeAt(text, i) == 0x8140)
            s += ' ';
        else if (len == 2)
            s.append(text, i, 2);
        else if (c == '\t')
            s += ' ';
        else if (!isControl(c) && !(isLeadByte(c)))
            s += static_cast<char>(c);
        i += len;
    }
    // Trimming comes after the loop, so tabs and full-width spaces at the ends, blanks by now, go
    // too. Blanks inside the text stay.
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// A lead byte at the very end has length 1 and is dropped, so the result always has an even number
// of bytes.
std::string fullWidthOnly(const std::string& text) {
    std::string s;
    for (size_t i = 0; i < text.size();) {
        size_t len = charLengthAt(text, i);
        if (len == 2)
            s.append(text, i, 2);
        i += len;
    }
    return s;
}

} // namespace userdic

#ifndef EDITOR_APP_USERDIC_USERDICTEXT_H
#define EDITOR_APP_USERDIC_USERDICTEXT_H

#include <string>

// The Shift-JIS text rules of the user dictionary manager: which bytes a
// reading may hold, how readings are cleaned and shown, and the order of
// texts.
namespace userdic {

// The character classes: reading characters, lead bytes of two-byte
// characters, ASCII digits.
enum : unsigned char { kReadingChar = 0x80, kLeadByte = 0x40, kDigitChar = 0x20 };
unsigned char charClass(unsigned char c);
inline bool isLeadByte(unsigned char c) { return (charClass(c) & kLeadByte) != 0; }

// The bytes of the character at `i` (2 for a lead byte with a byte after it).
inline size_t charLengthAt(const std::string& s, size_t i) {
    return isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// The longest head of `s` of at most `bytes` bytes that ends on a character
// boundary.
std::string headOf(const std::string& s, size_t bytes);

// Compares character by character (a two-byte character as first * 256 +
// second, the end as 0): negative, 0 or positive.
int compareDicText(const std::string& a, const std::string& b);

// How a reading that holds a character no reading may hold is taken: a
// typed reading is refused, one read from the file loses the character.
enum class ReadingSource { Typed, File };

// A reading cleaned and turned into half-width katakana and symbols: a
// blank, a full-width space and "～" become "~", other single bytes stay
// only when they are reading characters, and of the two-byte characters
// ゛ ゜ ー, the full-width digits, hiragana and katakana stay. False when a
// typed reading holds any other two-byte character.
bool normalizeReading(const std::string& text, ReadingSource source, std::string* out);

// A stored reading: the "~" of a word start in front, at most 32 bytes.
// Empty when the reading is too long to store whole.
std::string storedReading(const std::string& halfWidth);

// The reading as the user sees it: the leading "~" dropped, every other
// "~" a full-width space, and half-width kana, letters and digits in full
// width.
std::string displayReading(const std::string& stored);

// A typed field cleaned: control characters dropped, tabs and full-width
// spaces made blanks, leading and trailing blanks removed.
std::string cleanTypedField(const std::string& text);

// Only the two-byte characters of the text (a word holds no other).
std::string fullWidthOnly(const std::string& text);

} // namespace userdic

#endif

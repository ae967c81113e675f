#ifndef EDITOR_PRINT_INKLINEENCODINGS_H
#define EDITOR_PRINT_INKLINEENCODINGS_H

#include <cstddef>
#include <string>

// How the lines sent to the embossers are cleaned and how the ink or kana
// lines printed beside the braille are encoded for each model family. All
// texts are Shift_JIS bytes; a lead byte is 0x81-0x9F or 0xE0-0xFC and
// takes the byte after it as its trail.

bool isSjisLeadByte(unsigned char c);

// The position of the first of the (few) `chars` in the text; its size
// when there is none. Each line is searched this way for its line end.
std::size_t findFirstOf(const std::string& text, const char* chars);

// Number of characters, a double-byte character counting as one.
std::size_t countChars(const std::string& text);

// Drops the spaces (ASCII and full-width) that stand right before the
// trailing CR, LF and FF characters, keeping those.
void trimLineEnd(std::string& text);

// A line that is exactly CR LF, or exactly one FF, gets two spaces in
// front: the embossers skip an empty line otherwise.
void padEmptyLine(std::string& text);

// Membership of a double-byte code (lead * 256 + trail) in the voiced kana
// (が...ぼ, ガ...ボ, ヴ) and the semi-voiced kana (ぱ...ぽ, パ...ポ).
bool isVoicedKana(unsigned code);
bool isSemiVoicedKana(unsigned code);

// The JIS X 0208 code of a Shift_JIS character by the standard arithmetic.
unsigned sjisToJisCode(unsigned char lead, unsigned char trail);
// As sjisToJisCode, with every code from 0x7621 up (outside the printers'
// character set) replaced by 0x2228, the geta mark.
unsigned sjisToJis(unsigned char lead, unsigned char trail);
// The Shift_JIS character of a JIS X 0208 code whose bytes are 0x21-0x7E.
unsigned jisToSjis(unsigned char high, unsigned char low);

// BT2000 kana line: every double-byte character becomes its single-byte
// form (a kana its half-width katakana without the voicing mark, which is
// added after it as 0xDE or 0xDF) or a space when it has none.
std::string toHalfWidthKana(const std::string& text);

// 『 and 』 become the half-width brackets 0xA2 and 0xA3, any other
// double-byte character "--".
std::string replaceWideBrackets(const std::string& text);

// BMP320 ink line: each double-byte character as its JIS code framed by
// ESC ENQ, ESC K before the first of a run; ESC H before a run of single
// bytes; CR, LF and FF unchanged. A lead byte without trail ends the text.
std::string encodeBmp320Ink(const std::string& text);
// The same appended to `out`, going on from the mode that `kanjiMode`
// says (true: the double-byte mode) and leaving the mode at the end there.
void appendBmp320Ink(std::string& out, const std::string& text, bool* kanjiMode);

// DOG-Multi ink line: JIS with FS & before a run of double-byte characters
// and FS . before a run of single bytes. `endsInKanji` tells whether the
// text ended in the double-byte mode.
std::string encodeDogInk(const std::string& text, bool* endsInKanji);
void appendDogInk(std::string& out, const std::string& text, bool* endsInKanji);

// Shortens the longest run of spaces (ASCII or full-width; the first of
// equally long runs) by its last space. False when no run of two exists.
bool removeOneSpace(std::string& text);

// BT-201 ink line, at most 33 characters: pairs of ASCII spaces become
// full-width spaces, long runs of spaces are shortened, then the text is
// cut.
std::string fitBt201Ink(const std::string& text);

#endif

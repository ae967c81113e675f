#ifndef EDITOR_BRAILLE_BRAILLECODES_H
#define EDITOR_BRAILLE_BRAILLECODES_H

// Braille cells as the editor carries them: one byte of North American
// Braille Computer Code (NABCC) per cell, blank = space. A dot pattern is a
// byte 0-63 with bit 0 = dot 1 ... bit 5 = dot 6. Every function here reads
// constant tables only, so any thread may call them.

#include <string>

// The pattern of '!'..'~' (both cases); 0 for any other character.
unsigned char nabccToDots(char c);
// The upper-case NABCC character of patterns 1-63; 0 for 0 and above 63.
char dotsToNabcc(unsigned pattern);
// As dotsToNabcc, with the lower-case forms where they exist.
char dotsToNabccLower(unsigned pattern);
// Dots 1-2-3 and 4-5-6 exchanged.
unsigned char swapDotColumns(unsigned char pattern);
// The cell as seen from the back of the paper; a space outside '!'..'~'.
char mirrorNabcc(char c);
// '0'..'9' become 'J', 'A'..'I' in place: page numbers after the number sign.
void digitsToNumberLetters(char* s, unsigned length);
// The lower-case NABCC forms become the upper-case ones in place.
void upcaseNabcc(char* s, unsigned length);
// The Shift_JIS kana name of the cell, or its dot name when it has no kana
// of its own; "不正NABCCコード" outside ' '..'~'.
const char* nabccToKanaText(char c);
// The Shift_JIS dot name ("2346の点"), or "不正NABCCコード" outside '!'..'~'.
const char* nabccDotName(char c);
// The header text code of a braille file (0x20 + pattern) and back; 0 when
// the byte has no partner.
char headerCodeToNabcc(unsigned char code);
unsigned char nabccToHeaderCode(char c);
// A line of NABCC text as BES cells: 0xA0 + pattern, a paragraph end "\r"
// 0x0D, a page end "\f\r" 0x0C; line feeds are dropped and any other
// character becomes a blank cell 0xA0.
std::string nabccLineToBesCells(const std::string& line);

#endif

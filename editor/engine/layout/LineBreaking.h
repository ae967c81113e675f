#ifndef EDITOR_ENGINE_LAYOUT_LINEBREAKING_H
#define EDITOR_ENGINE_LAYOUT_LINEBREAKING_H

#include "kbl/base/TString.h"

// How many bytes of a layer's text go on one line, and where a byte offset
// may stand. The text and kana layers break by the Japanese rules (certain
// characters may neither end nor begin a line), the braille layer wraps at
// the spaces between words. Texts are Shift_JIS byte runs with an explicit
// length; results are byte counts, never more than the length. A width
// below 0 counts as 0.
namespace LineBreaking {

// The breaking rule of a layer's formatter: the base formatter measures
// plainly, the text and kana layers apply the Japanese rules, the braille
// layer wraps words.
enum class Rule { Plain, Japanese, Braille };

// Bytes of the text that fit into width columns from startColumn. A TAB
// that crosses the limit stays on the line; a lead byte at the very end of
// the text counts as a one-byte character.
int plainFitLength(int width, int startColumn, int tabUnit, const char* text, int length);

// As plainFitLength, then at most one character moves to the next line: the
// one before the overflowing character when it may not end a line or when
// the overflowing one may not begin a line.
int breakJapaneseLine(int width, int startColumn, int tabUnit, const char* text, int length);

// Braille cells that go on a line of width cells. Byte 0x0B is a forced
// line end and stays on the line; otherwise the line ends after the last
// space inside it, takes along a run of spaces that starts just behind it,
// and cuts a word longer than the line at the width.
int wrapBrailleLine(int width, const char* text, int length);

// The offset moved back onto the start of the character it lies in (it lies
// on the trail byte of a two-byte character). The offset must lie within the
// text.
int alignToCharStart(const char* text, int offset);

// The character classes of the Japanese rules; ch points at a character of
// n bytes (1 or 2).
bool mayNotEndLine(const char* ch, int n);
bool mayNotBeginLine(const char* ch, int n);

// The operations of a layer's formatter by its rule: fitLength lays out
// body lines, breakLength cuts header and footer lines, alignToChar serves
// cursor movement and column mapping.
int fitLength(Rule rule, int width, int startColumn, int tabUnit, const char* text, int length);
int breakLength(Rule rule, int width, int startColumn, int tabUnit, const char* text, int length);
int alignToChar(Rule rule, const char* text, int offset);

// A new string with the one character that rules and fold patterns repeat:
// the box-drawing horizontal line in ink, cell "3" (dots 2-5) in braille.
KBL::String* makeRuleString(Rule rule);

// The text of a horizontal rule paragraph of width columns with pattern
// ruleNumber (0-7; a number outside that range from a file counts as the
// nearest of them): start, middle repeated, end. Ink patterns are two-byte
// characters, braille ones one cell each.
void ruleText(Rule rule, int ruleNumber, int width, KBL::String& out);

} // namespace LineBreaking

#endif

#ifndef EDITOR_ENGINE_TRANSLATION_BRAILLEASCIITOKANA_H
#define EDITOR_ENGINE_TRANSLATION_BRAILLEASCIITOKANA_H

#include "kbl/base/TString.h"

// A quick reading of one line of NABCC braille as Shift_JIS kana by table
// look-up, independent of the translation engines: enough for the
// word-division checks to see what a braille prefix says.

// Bits of the bracket state carried from one line to the next.
enum BrailleBracketState : unsigned {
    kBracketParenOpen = 1, // a cell 7 opened a parenthesis
    kBracketQuoteOpen = 2, // a cell - opened a quotation
};

// Reads `length` cells of `braille` into `output`, which must hold
// 2 * length + 1 bytes; the result is 0-terminated. The cells are changed:
// the passes blank out what they have read. Answers the bracket state at
// the end of the line, starting from `state`.
unsigned brailleAsciiToKana(char* braille, unsigned length, char* output, unsigned state);

// The same for a whole string, starting with no bracket open.
void brailleAsciiToKanaString(const KBL::TSubString<char>& braille, KBL::TString<char>& output);

#endif

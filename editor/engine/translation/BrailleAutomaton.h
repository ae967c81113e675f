#ifndef EDITOR_ENGINE_TRANSLATION_BRAILLEAUTOMATON_H
#define EDITOR_ENGINE_TRANSLATION_BRAILLEAUTOMATON_H

// Braille cells mean different things in different contexts (digits after
// the number sign, letters after the foreign-letter sign, voiced kana after
// dot 5, ...). One state machine per family of braille codes follows that
// context, to read braille aloud and to type characters into braille with
// the indicator cells their place needs. Braille is NABCC, one byte a cell;
// texts are Shift-JIS.

#include "kbl/base/TString.h"

enum BrailleFamily {
    kFamilyEnglish = 0,         // Japanese with English (rules 1, 2, 5, 6)
    kFamilyInfo = 1,            // Japanese with information processing (rule 3)
    kFamilyInfoJapanese = 2,    // information processing with Japanese (rule 7)
    kFamilyComputer = 3,        // Japanese with North American computer code (rules 4, 8)
};

// The family of a translation rule 1-8; -1 for any other rule.
int brailleFamilyOfRule(int rule);

// The state a reading of `braille` starts in under the rule.
int brailleReadingStartState(int rule, const KBL::TSubString<char>& braille);

// Appends the spoken readings of the cells to `output`, joined by
// `separator`, walking from `state`; answers the state after the last cell.
// An empty braille or a rule outside 1-8 appends nothing and answers 0.
int readBrailleFromState(int rule, const KBL::TSubString<char>& braille, const char* separator,
                         int state, KBL::TString<char>& output);

// The state after the first `n` cells of `braille`, from `start`.
int brailleAutomatonState(BrailleFamily family, int start, const char* braille, unsigned n);

// Types characters into braille. It keeps no state: make one for each call.
class BrailleKanaReader {
public:
    // Types `length` bytes of `typed` into `braille` at `caret`, a cell
    // index that moves past what goes in. False at the first character that
    // cannot go there; what earlier characters put in stays. A rule outside
    // 1-8 answers false at once.
    bool typeIntoBraille(int rule, KBL::TString<char>& braille, unsigned& caret, const char* typed,
                         unsigned length);
};

// Text from an input method for the kana layer (kana become hiragana,
// full-width ASCII forms become ASCII) and for symbol input (kana become
// katakana, and only the kana, ASCII forms and braille symbols stay).
// Append to `output` and answer the number of bytes appended.
unsigned normalizeHiraganaText(const char* text, KBL::TString<char>& output);
unsigned normalizeSymbolText(const char* text, KBL::TString<char>& output);

#endif

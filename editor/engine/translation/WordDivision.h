#ifndef EDITOR_ENGINE_TRANSLATION_WORDDIVISION_H
#define EDITOR_ENGINE_TRANSLATION_WORDDIVISION_H

// Braille word division checked against the loaded corpus and corrected: a
// word the corpus shows as two is split, two words it shows as one are
// joined. Passages in foreign notation (from 8 to a closing 0, or from ; to
// the next blank) are left alone. Without a loaded corpus nothing changes.
// Braille is NABCC, one byte a cell.

#include "kbl/base/TString.h"

class CandidateIndexInfo;

#include <string>
#include <vector>

// Corrects one line of braille into `output`; always true.
bool corpusCorrect(const KBL::TSubString<char>& braille, KBL::TString<char>* output);
// The same through the translator's name for it.
bool applyCorpusCorrection(const KBL::TSubString<char>& braille, KBL::TString<char>* output);

// One stretch of ordinary braille: the split check, then the join check.
bool corpusCorrectLine(const std::string& stretch, std::string* output);
bool corpusSplitCheck(const std::string& stretch, std::string* output);
bool corpusJoinCheck(const std::string& stretch, std::string* output);

// True when the cell at `column` lies outside any foreign passage.
bool isOutsideForeignExpression(const std::string& line, std::size_t column);

// The corpus statistics of every split of the braille, as report lines;
// false when the braille is shorter than 3 cells or no corpus is loaded.
bool corpusAnalyzeAt(const std::string& braille, std::string* report);

// Shows the analyses on built-in lines, one message box each.
void corpusSelfTest();

// Where each cell of translated braille came from: for every braille byte
// the first half-width kana position that maps to it, 0xFFFF for none.
// `kanaToBraille` holds one braille position per kana position.
std::vector<unsigned short> brailleToKanaMap(const unsigned short* kanaToBraille, unsigned kanaLength,
                                             unsigned brailleLength);

// The corpus step of a translation with reading candidates. `braille` is
// the engine's braille of the half-width reading, `hkToBraille` its index
// (one entry per reading byte plus the end) and `codes` the engine's
// candidate codes per text byte, or null. `output` receives the corrected
// braille; the record gets its braille index and flags, and when the
// correction moved blanks, the record and `kana` follow it.
void corpusCorrectCandidates(const KBL::TSubString<char>& braille, const unsigned short* hkToBraille,
                             unsigned hkLength, const unsigned short* codes, CandidateIndexInfo& info,
                             KBL::TString<char>* kana, KBL::TString<char>* output);

#endif

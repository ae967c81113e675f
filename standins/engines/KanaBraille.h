#ifndef STANDINS_ENGINES_KANABRAILLE_H
#define STANDINS_ENGINES_KANABRAILLE_H

#include <string>
#include <vector>

namespace standin {

class Dictionary;

// The four code values of a call: language 0x41 Japanese or 1 English, and
// the variant (0 grade 1, 1 grade 2, 0x11 computer braille). Only the main
// language changes what is written; every variant is written at grade 1.
struct Codes {
    int mainLanguage = 0x41;
    int subLanguage = 1;
    int mainVariant = 0;
    int subVariant = 1;
    bool englishMain() const { return mainLanguage == 1; }
};

// The reading of a text: half-width kana with word-division blanks, where
// the reading of every text byte starts, and a candidate code per byte
// (0 none, 1 a word with several readings, 2 the same for a proper noun).
struct TextReading {
    std::string kana;
    std::vector<int> start;
    std::vector<unsigned char> code;
};

void readText(const unsigned char* text, unsigned n, const Dictionary* dict, TextReading& r);

// Braille of half-width kana; cellStart gets, for every kana byte, where its
// cells begin.
void writeBraille(const unsigned char* kana, unsigned n, const Codes& codes, std::string& cells,
                  std::vector<int>* cellStart);

// What the back-translation carries from one call to the next, each value
// 0-9 so that it is stored as one digit.
struct ReadState {
    int mode = 0;     // 0 plain, 1 number, 2 letters, 3 capital next, 4 capitals
    int brackets = 0; // bit 0 a quotation open, bit 1 a parenthesis open
    int passage = 0;  // 1 inside a Japanese passage of English text
};

void readBraille(const unsigned char* cells, unsigned n, const Codes& codes, ReadState& state,
                 std::string& kana);

} // namespace standin

#endif

#ifndef EDITOR_FORMATS_LDLINEDECODER_H
#define EDITOR_FORMATS_LDLINEDECODER_H

#include <string>

// LD braille files mix cell codes with half-width katakana and ASCII
// punctuation that stand for braille. Decoding gives braille ASCII: first
// byte by byte (voiced-kana codes, punctuation, cell codes), then kana by
// the longest key of the kana-to-braille table.
std::string decodeLdLine(const std::string& line);

// The kana-to-braille table's size, for the tests.
unsigned ldKanaKeyCount();

#endif

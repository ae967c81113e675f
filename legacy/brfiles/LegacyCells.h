#ifndef LEGACY_BRFILES_LEGACYCELLS_H
#define LEGACY_BRFILES_LEGACYCELLS_H

// The cell codings of the older braille files as the legacy tools read and
// write them: braille ASCII to the BET and BES cell bytes (0xA0 + dot
// pattern) and to the LD2 cell bytes, and LD2 lines back to braille ASCII.

#include <string>

namespace legacy {

// A BET or BES byte 160-223 as braille ASCII; other bytes unchanged.
char betByte(unsigned char byte);

// In place: every byte " " to "~" becomes its BET/BES cell; a form feed
// followed by a carriage return loses the return; line feeds go.
void toBetCells(std::string* line);

// In place: every byte "!" to "~" becomes its LD2 cell code (0x80 + the
// pattern below 32, 0xC0 + the pattern above); a form feed followed by a
// carriage return loses the return; blanks and line feeds stay.
void toLdCells(std::string* line);

// An LD2 line read from a file as braille ASCII: the voiced-kana codes
// 24-31, the ASCII that stands for punctuation and digits, the cell codes
// and the half-width kana, which go through the kana cell table.
std::string decodeLd2Line(const std::string& line);

// The line coded for an output type of the batch converter (LD2 and LD3,
// BET and BES); other types lose their first form feed.
std::string codeLine(const std::string& line, int outputType);

} // namespace legacy

#endif

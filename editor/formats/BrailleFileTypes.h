#ifndef EDITOR_FORMATS_BRAILLEFILETYPES_H
#define EDITOR_FORMATS_BRAILLEFILETYPES_H

#include "editor/formats/CalendarDate.h"
#include "editor/model/files/PathString.h"

#include <string>

// The older braille file types the converter reads and writes, by the
// converter's own type codes, with their fixed headers and cell codes.
enum BrailleFileType {
    UnknownBrailleFile = 0,
    DyxBrailleText = 1,
    BrlBrailleText = 4,
    BseBrailleFile = 5,
    Ld2BrailleFile = 7,
    NabBrailleFile = 8,
    BetBrailleFile = 9,
    BesBrailleFile = 10,
    Ld3BrailleFile = 11,
    NativeDocumentFile = 99,
};

// The type of a name by its extension: the last '.' among the name's last
// five characters, compared without case.
int fileTypeFromExtension(const PathString& path);

// Header sizes; 0 for the types without a header.
unsigned brailleFileHeaderSize(int type);

// The header as the converter writes it, with the page count still to be
// patched. Only the BET header carries the date. Empty for other types.
std::string brailleFileHeader(int type, int cells, int lines, const CalendarDate& date);

// Writes the count of pages written into a finished file (for BES also the
// length word of the last page record at recordStart). False, changing
// nothing, when the file is too short or the format cannot hold the count.
bool patchPageCount(int type, unsigned pages, size_t recordStart, std::string* file);

// The largest page count each type can record.
unsigned maxPagesOfType(int type);

// The geometry a file's header gives. False when the header is short, not
// of the type, or gives cells outside 1-99 or lines outside 2-99. Types
// without a header leave the values alone and answer true.
bool readHeaderGeometry(int type, const std::string& file, int* cells, int* lines);

// Cells of the LD formats: 0x80 + pattern below 32, 0xC0 + pattern above;
// 0 for a character without a cell. And braille ASCII from the LD, BET and
// BES codes; 0 for a byte without a cell.
unsigned char nabccToLdCode(char c);
char ldCodeToNabcc(unsigned char code);

// An output line in the cell code of the type, with its line-end bytes.
std::string remapLineForType(int type, const std::string& line);

// One LD output line as written: LD2 as it is; LD3 as a record of a word
// count, a flag word (0x20 page end, 0x40 a page's first line) and the data
// cut at its line feed and padded to an even length.
std::string ldRecord(int type, const std::string& line, bool firstOfPage);

// The bytes that close a file of the type after its last page (LD padding
// lines and BSE/NAB padding are the caller's): BET 0xFE 0xFE 0xFF, the BES
// form 0xFE 0xFF, LD3 the end record.
std::string brailleFileEnd(int type);

#endif

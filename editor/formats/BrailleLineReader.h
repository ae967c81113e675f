#ifndef EDITOR_FORMATS_BRAILLELINEREADER_H
#define EDITOR_FORMATS_BRAILLELINEREADER_H

#include <string>
#include <vector>

// The lines of a paged braille file of one of the converter's types, as
// upper- or lower-case braille ASCII with the ends the converter's layout
// takes: "\r\n" ends a paragraph, "\n" goes on, and a form feed before the
// end closes the page. A file is read whole; every length it gives is
// checked against the bytes that are there.
struct BrailleInputLine {
    std::string text;
    // The line stood at the head of its page (BET and BES).
    bool head;
};

enum class BrailleReadResult {
    Done,
    BadHeader,  // shorter than its header, or not of the type
    BadRecord,  // an LD3 record of no words or running past the end
    LineTooLong // a line of a paged type longer than kMaxBrailleLineLength
};

// No line of a braille page comes near this; a paged file that has one is
// not a braille file of its type and is refused rather than read on.
const size_t kMaxBrailleLineLength = 16384;

// Reads every line after the header. linesPerPage bounds the lines taken
// from one BES page record.
BrailleReadResult readBrailleLines(int type, const std::string& file, int linesPerPage,
                                   std::vector<BrailleInputLine>* lines);

#endif

#ifndef LEGACY_BRFILES_INFOFILE_H
#define LEGACY_BRFILES_INFOFILE_H

// The dyx information file of the batch converter: three header lines
// (characters per line, lines per page, the braille code's mode name) and
// one record per braille line: "T" a page's header, "P" a line that ends
// its page, "R" a paragraph's last line, "C" a line that goes on, each
// followed by the line's kana text.

#include "legacy/brfiles/OutputSink.h"

#include <cstdio>
#include <string>

namespace legacy {

// The path with ".EIL" appended unless it already ends in it (case ignored).
std::string infoFilePath(const std::string& path);

// The mode name of a braille code ("BR_J_E2" for 8; "BR_E1_J" for codes
// outside 0-8).
const char* brailleModeName(int code);

// The three header lines.
std::string infoFileHeader(int charsPerLine, int linesPerPage, int brailleCode);

// Reads the records of an information file after its header.
class InfoRecordReader {
public:
    InfoRecordReader() : file(nullptr) {}
    ~InfoRecordReader() { close(); }
    InfoRecordReader(const InfoRecordReader&) = delete;
    InfoRecordReader& operator=(const InfoRecordReader&) = delete;

    // False when the file cannot be opened.
    bool open(const std::string& path);
    // Back to the first record.
    bool rewind();
    // The next record without its line end; false at the end.
    bool next(std::string* record);
    void close();

private:
    std::FILE* file;
};

} // namespace legacy

#endif

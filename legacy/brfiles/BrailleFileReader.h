#ifndef LEGACY_BRFILES_BRAILLEFILEREADER_H
#define LEGACY_BRFILES_BRAILLEFILEREADER_H

// The legacy tools' readers of the older braille files: the header's page
// geometry, and the lines after it as braille ASCII with the line ends the
// layout takes: "\r\n" ends a paragraph, "\n" goes on, and a form feed
// before them ends the page. LD3 files are read as the LD2 data they are
// converted into first.

#include <cstdio>
#include <string>

namespace legacy {

struct BrailleFileHeader {
    int charsPerLine = 0;
    int linesPerPage = 0;
    int pages = 0;
};

// The geometry of a braille file of a batch-converter type (standard
// braille text, BASE, NABCC, LD2, BET, BES). False when the header is
// short or its fields are not numbers. Standard braille text has none:
// 99 characters, 65,535 lines and 2 pages.
bool readHeader(const std::string& file, int type, BrailleFileHeader* header);
bool readHeader(std::FILE* file, int type, BrailleFileHeader* header);

// Where the lines begin: 0 for text, 514 for BASE and NABCC, 256 for LD,
// 512 for BET, 1,024 for BES.
size_t headerSize(int type);

class BrailleFileReader {
public:
    enum LineEnd { End = -1, GoesOn = 10, PageEnd = 12, ParagraphEnd = 13 };

    BrailleFileReader()
        : type(0), linesPerPage(0), pos(0), pageLines(0), recordEnd(0), besIndentation(0), betLineOpen(false),
          betHead(false), lastHead(false) {}

    // The whole file; false when it cannot be read. linesPerPage bounds the
    // lines taken from one BES page.
    bool open(const std::string& path, int type, int linesPerPage);
    void load(const std::string& bytes, int type, int linesPerPage);
    // Back to the first line after the header.
    void rewind();

    // The next line with its end; End when none is left.
    int readLine(std::string* line);

    // Whether the line read last opened its page (BET and BES).
    bool lineWasHead() const { return lastHead; }

    // How far the reading has come, for the progress shown.
    size_t position() const { return pos; }
    size_t size() const { return data.size(); }

private:
    int readTextLine(std::string* line);
    int readLd2Line(std::string* line);
    int readBetLine(std::string* line);
    int readBesLine(std::string* line);
    bool nextBesRecord();

    std::string data;
    int type;
    int linesPerPage;
    size_t pos;
    int pageLines;    // lines read from the current BES page
    size_t recordEnd; // the end of the current BES page record
    unsigned besIndentation;
    bool betLineOpen; // a BET line start was read and its line not yet ended
    bool betHead;     // and it was a page start
    bool lastHead;
};

} // namespace legacy

#endif

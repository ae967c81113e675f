#ifndef EDITOR_FORMATS_BRAILLEFILEWRITER_H
#define EDITOR_FORMATS_BRAILLEFILEWRITER_H

#include "editor/formats/CalendarDate.h"

#include <functional>
#include <string>

// Builds a paged braille file of one of the converter's output types from
// laid-out lines ("\r\n" paragraph end, "\n" goes on, "\f\r\n" page end).
// Each page opens with its head line: the first line of the page, or for a
// BRL input (which has none) a generated one with the page number.
class BrailleFileWriter {
public:
    BrailleFileWriter(int outputType, int inputType, int cells, int linesPerPage, bool pageNumbers,
                      const CalendarDate& date);

    // Called for each line written, with its letter: 'T' a page's head line,
    // 'P' a page end, 'R' a paragraph end, 'C' a line that goes on.
    std::function<void(char letter, const std::string& braille)> onLine;

    // One laid-out line. False, writing nothing, when it would begin a page
    // beyond what the format can count.
    bool writeLine(const std::string& line);
    // A line into a BRL output, which has no pages of its own: a form feed
    // stays, a paragraph end becomes CR LF, a line that goes on is joined
    // with the next.
    void writeBrlLine(const std::string& line);
    // Pads the last page, closes the file and writes its page count. False
    // when the format cannot hold the count.
    bool finish();

    const std::string& bytes() const { return out; }
    unsigned pages() const { return pageCounter; }

private:
    void writeHead(const std::string& line);
    void writeBody(const std::string& line);
    void padPage();
    void emit(char letter, const std::string& braille);

    int type;
    int inputType;
    int cells;
    int linesPerPage;
    bool pageNumbers;
    unsigned pageCounter;
    int lineInPage;
    size_t recordStart;
    std::string out;
};

#endif

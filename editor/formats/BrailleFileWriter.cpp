/*
 * Builds a braille file in memory, line by line, in the form of the output type. writeLine opens a
 * page when none is open or the last is full, and passes lines to writeHead or writeBody, while
 * lineInPage counts the head line too. writeBrlLine appends plain text outside this page count.
 * finish comes last and once, since it adds the closing bytes and then patches the counts.
 */
#include "editor/formats/BrailleFileWriter.h"

#include "editor/braille/BrailleCodes.h"
#include "editor/formats/BrailleFileTypes.h"

namespace {

bool isText(int type) { return type == BseBrailleFile || type == NabBrailleFile; }
bool isLd(int type) { return type == Ld2BrailleFile || type == Ld3BrailleFile; }
bool keepsFormFeed(int type) { return isLd(type) || type == BetBrailleFile || type == BesBrailleFile; }

// The feed is looked for first, so a line with both a feed and a return is a P.
char letterOf(const std::string& line) {
    if (line.find('\f') != std::string::npos)
        return 'P';
    return line.find('\r') != std::string::npos ? 'R' : 'C';
}

void putWord(std::string* s, size_t at, size_t value) {
    (*s)[at] = static_cast<char>(value & 0xFF);
    (*s)[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

} // namespace

BrailleFileWriter::BrailleFileWriter(int outputType, int inputType, int cells, int linesPerPage, bool pageNumbers,
                                     const CalendarDate& date)
    : type(outputType), inputType(inputType), cells(cells), linesPerPage(linesPerPage), pageNumbers(pageNumbers),
      pageCounter(0), lineInPage(0), recordStart(0), out(brailleFileHeader(outputType, cells, linesPerPage, date)) {}

void BrailleFileWriter::emit(char letter, const std::string& braille) {
    if (onLine)
        onLine(letter, braille);
}

bool BrailleFileWriter::writeLine(const std::string& line) {
    if (lineInPage == 0 || lineInPage >= linesPerPage) {
        // Tested before anything is written, so a refused line leaves no half-begun page.
        if (pageCounter >= maxPagesOfType(type))
            return false;
        ++pageCounter;
        lineInPage = 0;
        if (inputType != BrlBrailleText) {
            writeHead(line);
            lineInPage = 1;
            return true;
        }
        // BRL input has no head lines, so one is made, for 40 cells 35 blanks and then the number;
        // the input line follows as the page's second line.
        std::string head(cells > 5 ? cells - 5 : 0, ' ');
        if (pageNumbers) {
            std::string digits = std::to_string(pageCounter);
            digitsToNumberLetters(&digits[0], static_cast<unsigned>(digits.size()));
            head += "#" + digits;
        }
        writeHead(head + "\r\n");
        lineInPage = 1;
    }
    writeBody(line);
    return true;
}

void BrailleFileWriter::writeHead(const std::string& line) {
    std::string text = line.substr(0, line.find_first_of("\f\n"));
    // Reported before the text may be cleared below, so the listener gets the head even without
    // page numbers.
    emit('T', text.substr(0, text.find('\r')));
    if (type == BetBrailleFile || type == BesBrailleFile) {
        if (!pageNumbers)
            text.clear();
        if (pageCounter > 1)
            out += '\xfe';
        if (type == BesBrailleFile) {
            // The 0xFE just added belongs to the record being closed, so its length is taken
            // before recordStart moves on.
            if (pageCounter > 1)
                putWord(&out, recordStart, out.size() - recordStart);
            recordStart = out.size();
            // The length word is written when the record is complete.
            out.append("\0\0\xfd", 3);
        } else {
            out += '\xfd';
        }
        out += remapLineForType(type, text);
        return;
    }
    // The return is taken off so that the line end added below is the only one.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    std::string mapped = remapLineForType(type, text + "\r\n");
    out += isLd(type) ? ldRecord(type, mapped, true) : mapped;
}

void BrailleFileWriter::writeBody(const std::string& input) {
    std::string line = input;
    bool blank = line == "\n" || line == "\r\n";
    // A blank line is two blanks in the text types and a bare line end in the others, so it is
    // changed when crossing between them.
    if (isText(type) && blank && (isLd(inputType) || inputType == BetBrailleFile || inputType == BesBrailleFile))
        line = "  \r\n";
    else if (isText(inputType) && !isText(type) && line == "  \r\n")
        line = "\r\n";
    emit(letterOf(line), line.substr(0, line.find_first_of("\f\r\n")));
    // Noted before the feed is dropped for types that do not keep it.
    bool pageEnd = line.find('\f') != std::string::npos;
    if (!keepsFormFeed(type)) {
        std::string kept;
        for (char c : line)
            if (c != '\f')
                kept += c;
        line = kept;
    }
    line = remapLineForType(type, line);
    if (isText(type)) {
        // Each ending becomes return and line feed: a lone return or line feed gets its partner,
        // no ending gets both.
        if (!line.empty() && line.back() == '\r')
            line += '\n';
        else if (!line.empty() && line.back() == '\n' && (line.size() < 2 || line[line.size() - 2] != '\r'))
            line.insert(line.size() - 1, 1, '\r');
        else if (line.empty() || line.back() != '\n')
            line += "\r\n";
        out += line;
    } else if (isLd(type)) {
        out += ldRecord(type, line, false);
    } else {
        out += '\xfe';
        out += line;
    }
    ++lineInPage;
    if (pageEnd) {
        if (isText(type))
            padPage();
        // Marks the page as full, so the next line opens a new one.
        lineInPage = linesPerPage;
    }
}

// Fills only a page that is begun and not full. A blank LD3 line is the six bytes 02 00 00 00 0D
// 00; for BET and BES just the count rises.
void BrailleFileWriter::padPage() {
    for (; lineInPage > 0 && lineInPage < linesPerPage; ++lineInPage) {
        if (isText(type))
            out += "  \r\n";
        else if (isLd(type))
            out += ldRecord(type, remapLineForType(type, "\n"), false);
    }
}

// Keeps the line up to its first end character. A feed stays, a return becomes return and line
// feed, and a lone line feed is dropped, so the next line continues this one.
void BrailleFileWriter::writeBrlLine(const std::string& input) {
    std::string line = input;
    upcaseNabcc(&line[0], static_cast<unsigned>(line.size()));
    size_t at = line.find_first_of("\f\r\n");
    if (at == std::string::npos) {
        out += line;
        return;
    }
    if (line[at] == '\f')
        out += line.substr(0, at + 1);
    else if (line[at] == '\r')
        out += line.substr(0, at) + "\r\n";
    else
        out += line.substr(0, at);
}

bool BrailleFileWriter::finish() {
    padPage();
    // Must precede patchPageCount, which takes the last byte of a BES file for its end mark.
    out += brailleFileEnd(type);
    if (type == BrlBrailleText)
        return true;
    return patchPageCount(type, pageCounter, recordStart, &out);
}

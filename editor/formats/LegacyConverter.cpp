/*
 * Reads the line-based .dyx text into paragraph records, and turns its braille section into BES
 * bytes and back. A .dyx is split into lines and read in two stages: '#' settings, then '@'
 * sections whose lines start with a letter, where C continues, R ends a paragraph, P ends a page
 * and T is a running head. The record readers join C lines into paragraphs, while the BES methods
 * go line by line and map the letters to line endings. The file methods load whole files and leave
 * the conversion to the byte methods.
 */
#include "editor/formats/LegacyConverter.h"

#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/BrailleLineReader.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/braille/DyxDocument.h"
#include "editor/braille/FileBytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kCtrlZ = 0x1A;
const char kForcedBreak = 0x0B;

// The lines of a text file read in binary: LF or CR LF ends a line, and a
// Ctrl-Z ends the data as a text-mode read would.
std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t end = bytes.find(kCtrlZ);
    if (end == std::string::npos)
        end = bytes.size();
    size_t pos = 0;
    while (pos < end) {
        size_t lf = bytes.find('\n', pos);
        size_t stop = lf == std::string::npos || lf > end ? end : lf;
        std::string line = bytes.substr(pos, stop - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        pos = stop + 1;
    }
    return lines;
}

bool equalsNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// A number from the file, held within int range whatever its digits.
int numberAfter(const std::string& line, const char* key) {
    // strtol gives 0 when no digits follow and its own limit on overflow, so the clamp holds
    // either way and later sums such as cells + 1 cannot overflow.
    long value = std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    if (value > 1000000L)
        return 1000000;
    if (value < -1000000L)
        return -1000000;
    return static_cast<int>(value);
}

void trimTrailingSpaces(std::string* s) {
    size_t end = s->find_last_not_of(' ');
    s->erase(end == std::string::npos ? 0 : end + 1);
}

size_t findSection(const std::vector<std::string>& lines, const char* open) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (equalsNoCase(lines[i], open))
            return i + 1;
    // A missing section gives an index past the last line, so the callers' loops do not run.
    return lines.size();
}

// Text and kana sections: paragraphs from R, P and C lines.
void readInkSection(const std::vector<std::string>& lines, const char* open, const char* close,
                    std::vector<std::string>* paragraphs, std::vector<std::string>* heads, int keepLines) {
    // Holds the C lines waiting for the R or P that ends their paragraph: "CAB" then "RCD" gives
    // "ABCD". Letters without a case are skipped, and without a close line the section runs to the
    // end of the file.
    std::string acc;
    for (size_t i = findSection(lines, open); i < lines.size() && !equalsNoCase(lines[i], close); ++i) {
        const std::string& line = lines[i];
        if (line.empty())
            continue;
        std::string rest = line.substr(1);
        switch (line[0]) {
        case 'T':
            if (heads != nullptr)
                heads->push_back(rest);
            break;
        case 'R':
            paragraphs->push_back(acc + rest);
            acc.clear();
            break;
        case 'P':
            paragraphs->push_back(acc + rest + '\f');
            acc.clear();
            break;
        case 'C':
            acc += rest;
            if (keepLines == 1) {
                trimTrailingSpaces(&acc);
                paragraphs->push_back(acc);
                acc.clear();
            }
            break;
        }
    }
    if (!acc.empty())
        paragraphs->push_back(acc);
}

void storeBraille(std::vector<std::string>* paragraphs, std::string paragraph) {
    // A forced break at the very end separates nothing, so it is dropped. One before a form feed
    // stays, as the form feed is then last.
    if (!paragraph.empty() && paragraph.back() == kForcedBreak)
        paragraph.pop_back();
    paragraphs->push_back(paragraph);
}

void readBrailleSection(const std::vector<std::string>& lines, ConvertedDocument* record, int keepBrailleLines,
                        int keepLines) {
    std::string acc;
    for (size_t i = findSection(lines, "@tenji"); i < lines.size() && !equalsNoCase(lines[i], "@endtenji"); ++i) {
        const std::string& line = lines[i];
        if (line.empty())
            continue;
        std::string rest = line.substr(1);
        char kind = line[0];
        // Turning C into R makes each line its own paragraph, so the C case below runs only with
        // keepBrailleLines at 0. Nonzero values other than 1 leave the trailing blanks of R lines
        // in place.
        if (kind == 'C' && keepBrailleLines != 0)
            kind = 'R';
        switch (kind) {
        case 'T':
            record->brailleHeads.push_back(rest);
            break;
        case 'R':
            acc += rest;
            if (keepBrailleLines == 1)
                trimTrailingSpaces(&acc);
            storeBraille(&record->brailleParagraphs, acc);
            acc.clear();
            break;
        case 'P':
            acc += rest;
            if (keepBrailleLines == 1 || keepLines == 1)
                trimTrailingSpaces(&acc);
            storeBraille(&record->brailleParagraphs, acc + '\f');
            acc.clear();
            break;
        case 'C':
            // With 32 cells, "CABC" then "RDEF" gives ABC, 0x0B, DEF, while a line filling all 32
            // cells joins its successor directly. A cell count of zero or less counts no line as
            // short.
            acc += rest;
            // A short line that does not end in a blank was broken on
            // purpose; the break must survive the joining.
            if (rest.size() < static_cast<size_t>(record->cellsPerLine > 0 ? record->cellsPerLine : 0) &&
                (rest.empty() || rest.back() != ' '))
                acc += kForcedBreak;
            if (keepLines == 1) {
                trimTrailingSpaces(&acc);
                storeBraille(&record->brailleParagraphs, acc);
                acc.clear();
            }
            break;
        }
    }
    if (!acc.empty())
        storeBraille(&record->brailleParagraphs, acc);
}

int modeFromName(const std::string& value) {
    for (int mode = 1; mode <= 8; ++mode) {
        const char* name = dyxModeName(mode);
        if (value.compare(0, std::strlen(name), name) == 0)
            return mode;
    }
    return 0;
}

// Stores the low byte first: 300 is 0x012C and becomes 2C 01. Higher bits are lost, so the caller
// must keep value within 0xFFFF, and both bytes must already exist in out.
void putWordAt(std::string* out, size_t at, size_t value) {
    (*out)[at] = static_cast<char>(value & 0xFF);
    (*out)[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

bool twoDigitsAt(const std::string& bytes, size_t at, int* value) {
    if (bytes.size() < at + 2)
        return false;
    // A blank tens digit counts as zero, so " 9" reads as 9, which matches the "%2d" that
    // dyxToBrailleBytes writes. On false, value is left unchanged.
    char a = bytes[at], b = bytes[at + 1];
    if (a == ' ')
        a = '0';
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    *value = (a - '0') * 10 + (b - '0');
    return true;
}

} // namespace

ConvertedDocument::ConvertedDocument()
    : cellsPerLine(32), linesPerPage(21), firstPageNumber(1), fromDyx(false), mode(0), hasKana(false) {}

LegacyConverter::LegacyConverter(BrailleTranslator* translator, DateClock clock)
    : translator(translator), clock(clock), kanaCompanions(false), failure(ConvertFailure::None) {}

int LegacyConverter::readDyx(const PathString& path, ConvertedDocument* record, int keepBrailleLines,
                             int keepLines) const {
    std::string bytes;
    if (readFileBytes(path, &bytes) != FileBytesResult::Done)
        return DyxCannotOpen;
    // Paragraphs are appended, so the record should be a new one. It is filled even when the
    // geometry check below refuses it.
    readDyxBytes(bytes, record, keepBrailleLines, keepLines);
    // Opened with a page no braille file can hold, the document could be
    // saved in none of them.
    if (!dyxGeometryFits(record->cellsPerLine, record->linesPerPage))
        return DyxBadGeometry;
    return DyxRead;
}

void LegacyConverter::readDyxBytes(const std::string& bytes, ConvertedDocument* record, int keepBrailleLines,
                                   int keepLines) const {
    std::vector<std::string> lines = splitLines(bytes);
    // Settings come first because readBrailleSection needs cellsPerLine to spot short lines.
    for (const std::string& line : lines) {
        if (startsWith(line, "#mode:")) {
            record->mode = modeFromName(line.substr(6));
        } else if (startsWith(line, "#char/line:")) {
            record->cellsPerLine = numberAfter(line, "#char/line:");
        } else if (startsWith(line, "#line/page:")) {
            record->linesPerPage = numberAfter(line, "#line/page:");
        } else if (startsWith(line, "#firstpageno:")) {
            record->firstPageNumber = numberAfter(line, "#firstpageno:");
            break;
        }
    }
    readInkSection(lines, "@text", "@endtext", &record->textParagraphs, &record->textHeads, keepLines);
    readInkSection(lines, "@kana", "@endkana", &record->kanaParagraphs, nullptr, keepLines);
    if (!record->kanaParagraphs.empty())
        record->hasKana = true;
    readBrailleSection(lines, record, keepBrailleLines, keepLines);
}

std::string placeHeadPageNumber(const std::string& line, int cells, int number, bool pageNumbers) {
    std::string out = line;
    // A page number of zero or less, or a line width outside 1 to 199, leaves only the trimming at
    // the end.
    if (number > 0 && cells > 0 && cells < 200) {
        if (out.size() < static_cast<size_t>(cells))
            out.append(cells - out.size(), ' ');
        std::string digits = std::to_string(number);
        int width = static_cast<int>(digits.size());
        // Up to three digits use a four-cell field: with 32 cells, page 7 starts at 28. Four
        // digits and the '#' need five cells, so 1234 starts at 27. Under four cells start is
        // negative and no number is placed.
        int start = width < 4 ? cells - 4 : cells - width - 1;
        if (start >= 0) {
            size_t field = static_cast<size_t>(start);
            if (pageNumbers) {
                // The number goes in only if everything from the field on is blank, so head text
                // reaching it is not overwritten.
                size_t pos = out.find_first_not_of(' ', field);
                if (pos == std::string::npos) {
                    std::string letters = digits;
                    digitsToNumberLetters(&letters[0], static_cast<unsigned>(letters.size()));
                    out.replace(field, letters.size() + 1, "#" + letters);
                }
            } else if (out.compare(field, width + 1, "#" + digits) == 0) {
                out.erase(field);
            }
        }
    }
    trimTrailingSpaces(&out);
    return out;
}

bool LegacyConverter::brailleFileToDyx(const PathString& besPath, const PathString& dyxPath,
                                       const PathString& eilPath, int keepBrailleLines) const {
    std::string bes, eil, dyx;
    if (readFileBytes(besPath, &bes) != FileBytesResult::Done || readFileBytes(eilPath, &eil) != FileBytesResult::Done)
        return false;
    if (!brailleBytesToDyx(bes, eil, keepBrailleLines, &dyx))
        return false;
    return writeFileBytes(dyxPath, dyx) == FileBytesResult::Done;
}

bool LegacyConverter::brailleBytesToDyx(const std::string& bes, const std::string& eil, int keepBrailleLines,
                                        std::string* dyx) const {
    dyx->clear();
    int cells = 0;
    int lines = 0;
    // The smallest input is the 1024-byte header and one byte after it. The width field counts one
    // more than the cells, so "33" means 32.
    if (bes.size() < 1025 || bes.compare(0, 8, "%BET400%") != 0 || !twoDigitsAt(bes, 22, &cells) ||
        !twoDigitsAt(bes, 24, &lines))
        return false;
    cells -= 1;
    if (cells < 1 || lines < 2)
        return false;
    std::vector<std::string> eilLines = splitLines(eil);
    if (eilLines.size() < 3)
        return false;
    // From here a failure can leave a partial text in dyx, so the result counts only with true.
    auto put = [dyx](const std::string& line) { *dyx += line + "\r\n"; };
    put("#dyx:1.0");
    // The EIL opens with the geometry and then the mode.
    put("#" + eilLines[2]);
    put("#" + eilLines[0]);
    put("#" + eilLines[1]);
    // readDyxBytes stops at #firstpageno, so the mode and geometry lines above must stay ahead of
    // it.
    for (const char* line : {"#header:yes", "#pageno:yes", "#firstpageno:1", "#hastenji:yes", "#hastext:no", "@tenji"})
        put(line);
    std::vector<BrailleInputLine> besLines;
    if (readBrailleLines(BesBrailleFile, bes, lines, &besLines) != BrailleReadResult::Done)
        return false;
    for (const BrailleInputLine& line : besLines) {
        std::string text = line.text;
        char letter;
        size_t cut;
        // The form feed is tested first because dyxToBrailleBytes writes a page end as "\f\r\n",
        // which holds a '\r' too.
        if ((cut = text.find('\f')) != std::string::npos)
            letter = 'P';
        else if ((cut = text.find('\r')) != std::string::npos)
            letter = 'R';
        else {
            letter = 'C';
            cut = text.find('\n');
        }
        text.erase(cut);
        // Being a head line overrides the ending found above; with kept lines it is stored as an
        // ordinary paragraph, since T would move it to the running heads.
        if (line.head)
            letter = keepBrailleLines ? 'R' : 'T';
        put(letter + text);
    }
    put("@endtenji");
    return true;
}

int LegacyConverter::dyxToBrailleFile(const PathString& dyxPath, const PathString& besPath) const {
    std::string dyx;
    if (readFileBytes(dyxPath, &dyx) != FileBytesResult::Done)
        return 0;
    std::string bes;
    int done = dyxToBrailleBytes(dyx, &bes);
    // A refused input leaves whatever was built, as a failed write would.
    if (writeFileBytes(besPath, bes) != FileBytesResult::Done)
        return 0;
    return done;
}

int LegacyConverter::dyxToBrailleBytes(const std::string& dyx, std::string* bes) const {
    bes->clear();
    std::vector<std::string> lines = splitLines(dyx);
    bool headLines = true;
    bool pageNumbers = true;
    int cells = 0;
    int linesPerPage = 0;
    int firstPage = 1;
    size_t next = 0;
    // Reads settings until @tenji; a file without that line fails. Cells and lines start at 0, so
    // missing geometry is caught by dyxGeometryFits.
    for (;; ++next) {
        if (next >= lines.size())
            return 0;
        const std::string& line = lines[next];
        if (equalsNoCase(line, "@tenji"))
            break;
        if (line == "#hastenji:no")
            return 0;
        if (line == "#header:no" || line == "#header:yes")
            headLines = line == "#header:yes";
        else if (line == "#pageno:no" || line == "#pageno:yes")
            pageNumbers = line == "#pageno:yes";
        else if (startsWith(line, "#char/line:"))
            cells = numberAfter(line, "#char/line:");
        else if (startsWith(line, "#line/page:"))
            linesPerPage = numberAfter(line, "#line/page:");
        else if (startsWith(line, "#firstpageno:"))
            firstPage = numberAfter(line, "#firstpageno:");
    }
    ++next;
    if (!dyxGeometryFits(cells, linesPerPage))
        return 0;

    char number[16];
    bes->assign(1024, ' ');
    bes->replace(0, 8, "%BET400%");
    bes->replace(20, 2, "E5");
    // The geometry check keeps both numbers within two digits, so the text is four characters, as
    // 32 cells and 22 lines give "3322", and the header keeps its 1024 bytes.
    std::snprintf(number, sizeof number, "%2d%2d", cells + 1, linesPerPage);
    bes->replace(22, 4, number);
    bes->replace(512, 4, "\xff\xff\xffT");
    *bes += '\xff';

    auto sectionEnds = [&](size_t i) { return i >= lines.size() || equalsNoCase(lines[i], "@endtenji"); };
    size_t recordStart = 0;
    int pages = 0;
    // linesPerPage is at least 2 here, so each page takes a line from the input even when its head
    // line is made up.
    while (!sectionEnds(next)) {
        if (pages == kMaxBesPages)
            return 0;
        ++pages;
        int pageNumber = pages + firstPage - 1;
        for (int row = 0; row < linesPerPage; ++row) {
            std::string text;
            char kind = 'C';
            if (row == 0 && !headLines) {
                text = "  ";
            } else {
                if (sectionEnds(next))
                    break;
                const std::string& line = lines[next++];
                kind = line.empty() ? 'C' : line[0];
                text = line.empty() ? std::string() : line.substr(1);
                if (row == 0)
                    text = placeHeadPageNumber(text, cells, pageNumber, pageNumbers);
            }
            text += kind == 'R' ? "\r\n" : kind == 'P' ? "\f\r\n" : "\n";
            std::string cellsOfLine = nabccLineToBesCells(text);
            if (row == 0) {
                if (!cellsOfLine.empty() && cellsOfLine.back() == '\r')
                    cellsOfLine.pop_back();
                // A record's length is known when the next begins, so it is written while
                // recordStart still points to the old one. It replaces the first two 0xFD bytes
                // and counts them and the third.
                if (pages > 1)
                    putWordAt(bes, recordStart, bes->size() - recordStart);
                recordStart = bes->size();
                *bes += "\xfd\xfd\xfd";
            } else {
                *bes += '\xfe';
            }
            *bes += cellsOfLine;
            // The length word of the record cannot count more.
            if (bes->size() - recordStart > 0xFFFE)
                return 0;
            // P closes the page early, so the next input line belongs to a new record.
            if (kind == 'P')
                break;
        }
    }
    // The last record has no successor to fill in its length. Its closing byte comes first and is
    // counted, which is why the loop's limit is 0xFFFE and not 0xFFFF.
    if (pages > 0) {
        *bes += '\xfe';
        putWordAt(bes, recordStart, bes->size() - recordStart);
    }
    *bes += '\xff';
    // Stored one below the count, so three pages give "00002"; one page and none both give
    // "00000". It is written last because the count is known only now.
    std::snprintf(number, sizeof number, "%05d", pages > 0 ? pages - 1 : 0);
    bes->replace(30, 5, number);
    return 1;
}

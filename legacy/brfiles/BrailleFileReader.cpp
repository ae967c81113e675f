/*
 * Reads the page geometry from a braille file's header and then its lines from a copy of the file
 * held in memory. load stores the bytes and rewind sets pos behind the header; after that readLine
 * passes each call to the reader for the file's type, which moves pos on. Text and LD lines are
 * split at their line ends, BET lines at marker bytes, and BES lines at markers within page
 * records that carry their own length. The return value tells how a line ended, and the line text
 * carries the matching end characters. BET and BES reading keeps state between calls, which rewind
 * sets back.
 */
#include "legacy/brfiles/BrailleFileReader.h"

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/KanaTables.h"
#include "legacy/brfiles/LegacyCells.h"

#include <cstring>

namespace legacy {

namespace {

// These marks all lie above 0xDF, the highest byte read as a braille cell, so a mark cannot be
// mistaken for a cell.
const unsigned char kPageStart = 0xFD;
const unsigned char kLineStart = 0xFE;
const unsigned char kEnd = 0xFF;
const unsigned char kPrologue = 0xF7;
const unsigned char kIndentation = 0xF6;
const unsigned char kBottomIndentation = 0xF5;
const unsigned char kHeadingMark = 0xF4;
const unsigned char kBlockAfterPage = 0xFC;
const size_t kSkippedRecordSize = 32;
const size_t kMaxTextLine = 10000;

unsigned char at(const std::string& s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

// A number of width digits at offset, with leading blanks; -1 when none.
int numberAt(const std::string& s, size_t offset, size_t width) {
    // -1 also means that no digit has come yet, so blanks are accepted only in front: " 7" gives
    // 7, but "7 " gives -1. An offset past the end reads as 0 bytes and gives -1 too.
    int value = -1;
    for (size_t i = offset; i < offset + width; ++i) {
        unsigned char c = at(s, i);
        if (c == ' ' && value < 0)
            continue;
        if (c < '0' || c > '9')
            return -1;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
    return value;
}

// The digits standing anywhere in a field, joined: writers have placed the
// page count at different offsets of it.
int digitsIn(const std::string& s, size_t offset, size_t width) {
    // Unlike numberAt, this skips blanks anywhere, so " 1 2  " gives 12. Other bytes make the
    // field invalid.
    int value = -1;
    for (size_t i = offset; i < offset + width; ++i) {
        unsigned char c = at(s, i);
        if (c >= '0' && c <= '9')
            value = (value < 0 ? 0 : value * 10) + (c - '0');
        else if (c != ' ')
            return -1;
    }
    return value;
}

// The bytes that end the text of a BES line.
bool isBesControl(unsigned char c) {
    return c == kLineStart || c == kPageStart || c == kEnd || c == kIndentation || c == kBottomIndentation ||
           c == kHeadingMark;
}

int endOf(const std::string& line) {
    // The form feed is tested first because a page end may be written "\f\r\n", which would
    // otherwise pass for a paragraph end.
    if (line.find('\f') != std::string::npos)
        return BrailleFileReader::PageEnd;
    if (line.size() >= 2 && line[line.size() - 2] == '\r')
        return BrailleFileReader::ParagraphEnd;
    return BrailleFileReader::GoesOn;
}

} // namespace

size_t headerSize(int type) {
    switch (type) {
    case BaseFile:
    case NabccFile:
        return 514;
    case Ld2File:
    case Ld3File:
        return 256;
    case BetFile:
        return 512;
    case BesFile:
        return 1024;
    }
    return 0;
}

bool readHeader(const std::string& file, int type, BrailleFileHeader* h) {
    switch (type) {
    case StandardBraille:
        h->charsPerLine = 99;
        h->linesPerPage = 65535;
        h->pages = 2;
        return true;
    case BaseFile:
    case NabccFile: {
        // The first line feed must be the last byte of the 514-byte header; one that comes earlier
        // or later means this is no such header.
        size_t lf = file.find('\n');
        if (lf == std::string::npos || lf + 1 != 514)
            return false;
        h->charsPerLine = numberAt(file, 508, 2);
        h->linesPerPage = numberAt(file, 510, 2);
        h->pages = numberAt(file, 504, 4);
        break;
    }
    case Ld2File:
    case Ld3File:
        if (file.size() < 30)
            return false;
        h->charsPerLine = at(file, 4);
        h->linesPerPage = at(file, 6) + 1;
        // Lines and pages are stored one less than their number, the pages in two bytes with the
        // low one first: 2C 01 is 300 and gives 301 pages.
        h->pages = (at(file, 0) | at(file, 1) << 8) + 1;
        return true;
    case BetFile:
    case BesFile: {
        if (file.size() < 39)
            return false;
        int cells = numberAt(file, 22, 2);
        // The field counts one cell more than the line holds: "33" gives 32 characters.
        h->charsPerLine = cells - 1;
        h->linesPerPage = numberAt(file, 24, 2);
        // BET files are read from offset 29 and BES files from 30 up to 34.
        int stored = type == BetFile ? digitsIn(file, 29, 6) : digitsIn(file, 30, 5);
        h->pages = stored + 1;
        // The raw fields are tested because a bad page count of -1 has become 0 by the addition,
        // which the test at the end would let through.
        if (cells < 0 || stored < 0)
            return false;
        break;
    }
    default:
        return false;
    }
    return h->charsPerLine >= 0 && h->linesPerPage >= 0 && h->pages >= 0;
}

bool readHeader(std::FILE* file, int type, BrailleFileHeader* header) {
    std::string bytes;
    // Only as many bytes are read as the other overload looks at. Reading begins where the file
    // stands, so it must be at its start; it is rewound even when too few bytes came.
    size_t want = type == BaseFile || type == NabccFile ? 514 : type == StandardBraille ? 0 : 39;
    if (type == Ld2File || type == Ld3File)
        want = 30;
    bytes.resize(want);
    size_t got = want == 0 ? 0 : std::fread(&bytes[0], 1, want, file);
    std::rewind(file);
    if (got != want)
        return false;
    return readHeader(bytes, type, header);
}

bool BrailleFileReader::open(const std::string& path, int fileType, int lines) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string bytes;
    char block[8192];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.append(block, n);
    // fread stops in the same way at an error and at the end of the file, so ferror has to tell
    // them apart. After an error load is not called, and what was loaded before stays.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok)
        load(bytes, fileType, lines);
    return ok;
}

void BrailleFileReader::load(const std::string& bytes, int fileType, int lines) {
    data = bytes;
    type = fileType;
    linesPerPage = lines;
    rewind();
}

void BrailleFileReader::rewind() {
    pos = headerSize(type);
    pageLines = 0;
    recordEnd = 0;
    besIndentation = 0;
    betLineOpen = false;
    if (type == BesFile) {
        // The header's end mark, after a prologue where there is one.
        if (at(data, pos) == kPrologue)
            while (pos < data.size() && at(data, pos) != kEnd)
                ++pos;
        // Steps over the end mark. An empty record with pageLines at -1 then makes the first
        // readBesLine fetch a page through nextBesRecord, which starts from recordEnd.
        ++pos;
        recordEnd = pos;
        pageLines = -1;
    }
    // A file shorter than its header starts at its end, so the first read finds nothing.
    if (pos > data.size())
        pos = data.size();
}

int BrailleFileReader::readLine(std::string* line) {
    line->clear();
    // Only the BET and BES readers set this again, so for other types it stays false.
    lastHead = false;
    switch (type) {
    case Ld2File:
    case Ld3File:
        return readLd2Line(line);
    case BetFile:
        return readBetLine(line);
    case BesFile:
        return readBesLine(line);
    }
    return readTextLine(line);
}

int BrailleFileReader::readTextLine(std::string* line) {
    // The 0x1A that ends the text is not consumed, so later calls return End as well.
    if (pos >= data.size() || at(data, pos) == 0x1A)
        return End;
    // A line that reaches the limit is handed back in pieces, and the next call goes on where this
    // one stopped.
    while (pos < data.size() && line->size() < kMaxTextLine) {
        unsigned char c = at(data, pos);
        if (c == 0x1A)
            break;
        ++pos;
        if (c == '\f') {
            *line += "\f\n";
            break;
        }
        *line += static_cast<char>(c);
        if (c == '\n')
            break;
        // The second byte of a double-byte character is never a line end.
        if (isLeadByte(c) && pos < data.size())
            *line += data[pos++];
    }
    return endOf(*line);
}

int BrailleFileReader::readLd2Line(std::string* line) {
    if (pos >= data.size())
        return End;
    std::string raw;
    while (pos < data.size()) {
        char c = data[pos++];
        raw += c;
        // The raw line is given its full end before decodeLd2Line sees it: a '\r' is put behind a
        // form feed, and below a lone "\n" becomes "\r\n".
        if (c == '\f')
            raw += '\r';
        if (c == '\n')
            break;
    }
    if (raw == "\n")
        raw = "\r\n";
    *line = decodeLd2Line(raw);
    return endOf(*line);
}

// The start byte that ends one line also opens the next and is consumed at once, so betLineOpen
// and betHead must last between calls. FE A1 A2 FE A3 0D gives two cells with "\n" on the first
// call, then one cell with "\r\n".
int BrailleFileReader::readBetLine(std::string* line) {
    std::string text;
    while (pos < data.size()) {
        unsigned char c = at(data, pos);
        if (c == kEnd)
            break;
        if (c == kPageStart || c == kLineStart) {
            // Both flags are saved first, as they are about to describe the new line while the
            // finished one is still to be reported.
            const bool wasOpen = betLineOpen;
            const bool wasHead = betHead;
            betLineOpen = true;
            betHead = c == kPageStart;
            ++pos;
            if (!wasOpen)
                continue;
            if (!text.empty()) {
                lastHead = wasHead;
                *line = text + "\n";
                return GoesOn;
            }
            // An empty line that only line starts and then the end or a
            // page start follow is the separator before them.
            size_t i = pos - 1;
            // Looks ahead without moving pos. FE FE A1 gives an empty line, but FE FE FD gives
            // none.
            while (at(data, i) == kLineStart)
                ++i;
            if (i < data.size() && at(data, i) != kEnd && at(data, i) != kPageStart) {
                lastHead = wasHead;
                *line = "\r\n";
                return ParagraphEnd;
            }
            continue;
        }
        ++pos;
        if (!betLineOpen)
            continue;
        if (c == '\r' || c == '\f') {
            // What follows the end up to the next line start is no braille.
            betLineOpen = false;
            lastHead = betHead;
            *line = text + (c == '\f' ? "\f\r\n" : "\r\n");
            return c == '\f' ? PageEnd : ParagraphEnd;
        }
        if (c >= 0xA0 && c <= 0xDF)
            text += betByte(c);
    }
    // Jumping to the end makes later calls return End, even when bytes follow the end mark. A last
    // line without an end of its own is still handed out once.
    pos = data.size();
    if (betLineOpen && !text.empty()) {
        betLineOpen = false;
        lastHead = betHead;
        *line = text + "\n";
        return GoesOn;
    }
    return End;
}

bool BrailleFileReader::nextBesRecord() {
    // Starts from the record's end, not from pos, so lines beyond linesPerPage are dropped with
    // the rest of their page.
    pos = recordEnd;
    if (pos + 2 > data.size())
        return false;
    // 0xFC may also be the low byte of a record length. A page start two bytes on shows that it is
    // one, and then nothing is skipped.
    if (at(data, pos) == kBlockAfterPage && at(data, pos + 2) != kPageStart) {
        // Three bytes and 32 for each counted record: a count of 2 skips 67 bytes.
        size_t skip = 3 + at(data, pos + 1) * kSkippedRecordSize;
        if (skip > data.size() - pos)
            return false;
        pos += skip;
    }
    // The length has its low byte first and includes its own two bytes, so 82 leaves a body of 80.
    // Zero means that a four-byte length follows, which counts all six bytes: 70,006 leaves
    // 70,000. Smaller values are refused, since the unsigned subtraction would wrap.
    size_t length = at(data, pos) | at(data, pos + 1) << 8;
    pos += 2;
    size_t body;
    if (length == 0) {
        if (data.size() - pos < 4)
            return false;
        unsigned long m = at(data, pos) | at(data, pos + 1) << 8 | static_cast<unsigned long>(at(data, pos + 2)) << 16 |
                          static_cast<unsigned long>(at(data, pos + 3)) << 24;
        pos += 4;
        if (m < 6)
            return false;
        body = m - 6;
    } else {
        if (length < 2)
            return false;
        body = length - 2;
    }
    // A record never runs past the bytes that are there, and opens with
    // its page start.
    if (pos >= data.size() || at(data, pos) != kPageStart)
        return false;
    // The body includes the page start byte, so the end is worked out before pos steps over it.
    recordEnd = body < data.size() - pos ? pos + body : data.size();
    ++pos;
    pageLines = 0;
    return true;
}

int BrailleFileReader::readBesLine(std::string* line) {
    for (;;) {
        // A pageLines of -1 marks the page as finished, whatever is left of its record.
        if (pageLines < 0 || pageLines >= linesPerPage || pos >= recordEnd) {
            if (!nextBesRecord())
                return End;
            besIndentation = 0;
        }
        const bool head = pageLines == 0;
        // The first line follows the page start directly; each later one has to be found by its
        // line start.
        if (!head) {
            bool found = false;
            while (pos < recordEnd && !found) {
                unsigned char c = at(data, pos++);
                if (c == kLineStart) {
                    found = true;
                } else if (c == kIndentation && pos < recordEnd) {
                    unsigned char v = at(data, pos++);
                    // The indentation is stored as 0xA0 plus the number of blanks, so 0xA5 gives
                    // 5. It holds for the following lines until another mark or a new page.
                    besIndentation = v >= 0xA0 ? v - 0xA0u : 0;
                } else if (c == kBottomIndentation && pos < recordEnd) {
                    // The value byte is skipped so that it cannot be taken for a mark.
                    ++pos;
                }
            }
            if (!found) {
                pageLines = -1;
                continue;
            }
        }
        std::string text(head ? 0 : besIndentation, ' ');
        char end = 0;
        // Once a '\r' or '\f' is seen, the rest up to the next control byte is passed over without
        // being read as cells.
        for (; pos < recordEnd && !isBesControl(at(data, pos)); ++pos) {
            unsigned char c = at(data, pos);
            if (end != 0)
                continue;
            if (c == '\r' || c == '\f')
                end = static_cast<char>(c);
            else if (c >= 0xA0 && c <= 0xDF)
                text += betByte(c);
        }
        // The line start that closes a record's last line opens none.
        if (!head && end == 0 && text.size() == besIndentation && (pos >= recordEnd || at(data, pos) == kEnd)) {
            pageLines = -1;
            continue;
        }
        ++pageLines;
        lastHead = head;
        // A form feed finishes the page even if its record goes on. Otherwise a carriage return,
        // or a line with neither text nor indentation, ends as a paragraph.
        if (end == '\f') {
            pageLines = -1;
            *line = text + "\f\r\n";
            return PageEnd;
        }
        *line = text + (end == '\r' || text.empty() ? "\r\n" : "\n");
        return endOf(*line);
    }
}

} // namespace legacy

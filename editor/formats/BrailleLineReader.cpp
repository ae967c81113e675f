#include "editor/formats/BrailleLineReader.h"

#include "editor/formats/BesPage.h"
#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/LdLineDecoder.h"

namespace {

const unsigned char kCtrlZ = 0x1A;
const unsigned char kPageStart = 0xFD;
const unsigned char kLineStart = 0xFE;
const unsigned char kDataEnd = 0xFF;

bool isSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// BRL, BSE and NAB: lines up to a line feed; a form feed closes its line as
// a paragraph end; Ctrl-Z ends the data as a text-mode read would. A BRL
// file holds each paragraph as one line, so its lines are bounded only by
// the file (longest is 0 then); the paged types keep the braille line bound.
BrailleReadResult readTextLines(const std::string& file, size_t from, size_t longest,
                                std::vector<BrailleInputLine>* lines) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(file.data());
    size_t n = file.size();
    size_t pos = from;
    bool ended = false;
    while (pos < n && !ended) {
        std::string line;
        while (pos < n) {
            unsigned char c = b[pos];
            if (c == kCtrlZ) {
                ended = true;
                break;
            }
            ++pos;
            line += static_cast<char>(c);
            // The second byte of a double-byte character is never a line end.
            if (isSjisLead(c) && pos < n) {
                line += static_cast<char>(b[pos++]);
            } else if (c == '\f') {
                line += '\r';
                break;
            } else if (c == '\n') {
                break;
            }
            if (longest && line.size() > longest)
                return BrailleReadResult::LineTooLong;
        }
        if (longest && line.size() > longest)
            return BrailleReadResult::LineTooLong;
        if (line.empty())
            break;
        lines->push_back(BrailleInputLine{line, false});
    }
    return BrailleReadResult::Done;
}

void pushLdLine(std::string line, std::vector<BrailleInputLine>* lines) {
    if (line == "\n")
        line = "\r\n";
    lines->push_back(BrailleInputLine{decodeLdLine(line), false});
}

// LD2: lines up to a line feed, a form feed given its carriage return.
BrailleReadResult readLd2Lines(const std::string& file, std::vector<BrailleInputLine>* lines) {
    std::string line;
    for (size_t pos = 256; pos < file.size(); ++pos) {
        char c = file[pos];
        line += c;
        if (c == '\f')
            line += '\r';
        if (line.size() > kMaxBrailleLineLength)
            return BrailleReadResult::LineTooLong;
        if (c == '\n') {
            pushLdLine(line, lines);
            line.clear();
        }
    }
    if (!line.empty())
        pushLdLine(line, lines);
    return BrailleReadResult::Done;
}

// LD3: records of a word count W, a flag word and 2W - 2 data bytes. The end
// record has 24 words of nothing but zero bytes; a line of the same length
// always holds a cell or a line end, so it is never taken for the end.
BrailleReadResult readLd3Lines(const std::string& file, std::vector<BrailleInputLine>* lines) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(file.data());
    size_t n = file.size();
    size_t pos = 256;
    while (n - pos >= 4) {
        size_t words = b[pos] | (b[pos + 1] << 8u);
        if (words == 0)
            return BrailleReadResult::BadRecord;
        size_t size = 2 * words - 2;
        pos += 4;
        if (size > n - pos) {
            // The end record is known by its length and zeros alone; the
            // reader stops there, so padding cut short does not matter.
            if (words == 24 && file.find_first_not_of('\0', pos) == std::string::npos)
                break;
            return BrailleReadResult::BadRecord;
        }
        if (size > kMaxBrailleLineLength)
            return BrailleReadResult::LineTooLong;
        std::string line;
        bool anyByte = false;
        for (size_t i = pos; i < pos + size; ++i) {
            char c = static_cast<char>(b[i]);
            if (c == '\0')
                continue; // the padding to a whole word
            anyByte = true;
            line += c;
            if (c == '\f')
                line += "\r\n";
            else if (c == '\r')
                line += '\n';
        }
        pos += size;
        if (words == 24 && !anyByte)
            break;
        // A record without data holds an empty line.
        pushLdLine(line.empty() ? std::string("\n") : line, lines);
    }
    return BrailleReadResult::Done;
}

// BET: 0xFD starts a page with its head line, 0xFE a line, 0xFF ends the
// data. A carriage return or form feed closes its line; what follows it up
// to the next line start is not braille.
BrailleReadResult readBetLines(const std::string& file, std::vector<BrailleInputLine>* lines) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(file.data());
    size_t n = file.size();
    std::string text;
    bool open = false;
    bool head = false;
    auto close = [&](const std::string& end) {
        lines->push_back(BrailleInputLine{text + end, head});
        text.clear();
        open = false;
    };
    // An empty line that only end marks or a page start follow is the
    // separator before them, not a line of the page.
    auto closeEmpty = [&](size_t at) {
        size_t i = at;
        while (i < n && b[i] == kLineStart)
            ++i;
        if (i < n && b[i] != kDataEnd && b[i] != kPageStart)
            close("\r\n");
        open = false;
    };
    for (size_t pos = 512; pos < n; ++pos) {
        unsigned char c = b[pos];
        if (c == kDataEnd)
            break;
        if (c == kPageStart || c == kLineStart) {
            if (open) {
                if (text.empty())
                    closeEmpty(pos);
                else
                    close("\n");
            }
            open = true;
            head = c == kPageStart;
            continue;
        }
        if (!open)
            continue;
        if (c == '\r' || c == '\f') {
            text += static_cast<char>(c);
            close(c == '\f' ? "\r\n" : "\n");
        } else if (c >= 0xA0 && c <= 0xDF) {
            text += besCellToNabcc(c);
            if (text.size() > kMaxBrailleLineLength)
                return BrailleReadResult::LineTooLong;
        }
    }
    if (open && !text.empty())
        close("\n");
    return BrailleReadResult::Done;
}

// The page records of a BES file, each bounded by its length and by the
// file; a record that does not open with a page start ends the data. At
// most linesPerPage lines are taken from a page, and a form feed ends it.
BrailleReadResult readBesLines(const std::string& file, int linesPerPage, std::vector<BrailleInputLine>* lines) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(file.data());
    size_t size = file.size();
    size_t pos = 1024;
    if (pos < size && b[pos] == 0xF7) {
        while (pos < size && b[pos] != 0xFF)
            ++pos;
    }
    ++pos;
    while (pos + 2 <= size) {
        size_t length = b[pos] | (b[pos + 1] << 8u);
        pos += 2;
        size_t body;
        if (length == 0) {
            if (size - pos < 4)
                break;
            unsigned long m = b[pos] | (b[pos + 1] << 8u) | (static_cast<unsigned long>(b[pos + 2]) << 16u) |
                              (static_cast<unsigned long>(b[pos + 3]) << 24u);
            pos += 4;
            if (m < 6)
                break;
            body = m - 6;
        } else {
            if (length < 2)
                break;
            body = length - 2;
        }
        if (pos >= size || b[pos] != kPageStart)
            break;
        size_t end = body < size - pos ? pos + body : size;
        size_t i = pos + 1;
        unsigned indent = 0;
        int count = 0;
        bool head = true;
        bool pageEnded = false;
        while (!pageEnded && count < linesPerPage) {
            if (!head) {
                // Control items up to the line's start.
                bool found = false;
                while (i < end && !found) {
                    unsigned char c = b[i++];
                    if (c == kLineStart) {
                        found = true;
                    } else if (c == 0xF6 && i < end) {
                        indent = b[i] >= 0xA0 ? b[i] - 0xA0u : 0;
                        ++i;
                    } else if (c == 0xF5 && i < end) {
                        ++i; // the bottom indent does not show in the lines
                    }
                }
                if (!found)
                    break;
            }
            std::string text(head ? 0 : indent, ' ');
            char lineEnd = 0;
            for (; i < end && !isBesControlByte(b[i]); ++i) {
                if (lineEnd != 0)
                    continue;
                if (b[i] == '\r' || b[i] == '\f')
                    lineEnd = static_cast<char>(b[i]);
                else if (b[i] >= 0xA0 && b[i] <= 0xDF)
                    text += besCellToNabcc(b[i]);
                if (text.size() > kMaxBrailleLineLength)
                    return BrailleReadResult::LineTooLong;
            }
            // The line start that closes a record's last line opens none.
            if (!head && text.empty() && lineEnd == 0 && (i >= end || b[i] == kDataEnd))
                break;
            if (lineEnd == '\f')
                text += "\f\r\n";
            else if (lineEnd == '\r' || text.empty())
                text += "\r\n";
            else
                text += "\n";
            lines->push_back(BrailleInputLine{text, head});
            head = false;
            ++count;
            pageEnded = lineEnd == '\f';
        }
        pos = end;
    }
    return BrailleReadResult::Done;
}

} // namespace

BrailleReadResult readBrailleLines(int type, const std::string& file, int linesPerPage,
                                   std::vector<BrailleInputLine>* lines) {
    lines->clear();
    unsigned header = brailleFileHeaderSize(type);
    if (file.size() < header)
        return BrailleReadResult::BadHeader;
    switch (type) {
    case BrlBrailleText:
        return readTextLines(file, header, 0, lines);
    case BseBrailleFile:
    case NabBrailleFile:
        return readTextLines(file, header, kMaxBrailleLineLength, lines);
    case Ld2BrailleFile:
        return readLd2Lines(file, lines);
    case Ld3BrailleFile:
        return readLd3Lines(file, lines);
    case BetBrailleFile:
        return readBetLines(file, lines);
    case BesBrailleFile:
        return readBesLines(file, linesPerPage, lines);
    }
    return BrailleReadResult::BadHeader;
}

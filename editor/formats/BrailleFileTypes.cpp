/*
 * Gathers what differs between the older braille formats: extensions, fixed headers, cell codes,
 * line records and closing bytes, chosen by type code in functions that keep no state. A file is
 * put together from brailleFileHeader, then lines coded by remapLineForType and, for LD, framed by
 * ldRecord, then brailleFileEnd; patchPageCount comes last, since the counts are known only then.
 * readHeaderGeometry reads the same offsets that brailleFileHeader writes, so the two must change
 * together.
 */
#include "editor/formats/BrailleFileTypes.h"

#include "editor/braille/BrailleCodes.h"

#include <cstdio>
#include <cstring>

namespace {

struct Extension {
    const char* name;
    int type;
};
// The order does not matter: the lengths must agree too, so .VRF does not take a name ending in
// .VRF2.
const Extension kExtensions[] = {
    {".DYX", DyxBrailleText}, {".BRL", BrlBrailleText}, {".BSE", BseBrailleFile}, {".BLE", Ld2BrailleFile},
    {".NAB", NabBrailleFile}, {".BET", BetBrailleFile}, {".BES", BesBrailleFile}, {".LD", Ld3BrailleFile},
    {".VRF2", NativeDocumentFile}, {".VRF", NativeDocumentFile},
};

unsigned short upper(unsigned short c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned short>(c - 32) : c; }

bool isText(int type) { return type == BseBrailleFile || type == NabBrailleFile; }
bool isLd(int type) { return type == Ld2BrailleFile || type == Ld3BrailleFile; }
bool isBetForm(int type) { return type == BetBrailleFile || type == BesBrailleFile; }

// Overwrites in place, so later offsets stay put as long as the string already reaches past the
// text.
void put(std::string* s, size_t at, const char* text) { s->replace(at, std::strlen(text), text); }

// Also turns away what the BET form's subtraction can give: a stored width of 0 reads as -1 cells.
bool validGeometry(int cells, int lines) { return cells >= 1 && cells <= 99 && lines >= 2 && lines <= 99; }

// Reads a field of two characters padded on the left: " 5" gives 5 and "40" gives 40, while "5 "
// and two blanks fail. The caller must have checked that both characters exist.
int digitsAt(const std::string& s, size_t at, bool* ok) {
    int value = 0;
    bool any = false;
    for (size_t i = at; i < at + 2; ++i) {
        char c = s[i];
        if (c == ' ' && !any)
            continue;
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        any = true;
        value = value * 10 + (c - '0');
    }
    *ok = any;
    return value;
}

} // namespace

int fileTypeFromExtension(const PathString& path) {
    unsigned length = path.length();
    const unsigned short* s = path.data();
    // The longest extension has five characters, so a dot further left could not match.
    unsigned from = length > 5 ? length - 5 : 0;
    // A dot in the name's first character is not an extension.
    unsigned dot = length;
    // i is lowered before use, so the last position tried is the larger of from and 1: A.BRL finds
    // its dot at 1, .BRL finds none.
    for (unsigned i = length; i > from && i > 1;) {
        --i;
        if (s[i] == '.') {
            dot = i;
            break;
        }
    }
    if (dot == length)
        return UnknownBrailleFile;
    for (const Extension& e : kExtensions) {
        unsigned n = static_cast<unsigned>(std::strlen(e.name));
        if (length - dot != n)
            continue;
        bool same = true;
        for (unsigned i = 0; i < n && same; ++i)
            same = upper(s[dot + i]) == static_cast<unsigned char>(e.name[i]);
        if (same)
            return e.type;
    }
    return UnknownBrailleFile;
}

unsigned brailleFileHeaderSize(int type) {
    switch (type) {
    case BseBrailleFile:
    case NabBrailleFile:
        return 514;
    case Ld2BrailleFile:
    case Ld3BrailleFile:
        return 256;
    case BetBrailleFile:
        return 512;
    case BesBrailleFile:
        return 1025;
    }
    return 0;
}

std::string brailleFileHeader(int type, int cells, int lines, const CalendarDate& date) {
    char text[64];
    std::string h;
    if (isText(type)) {
        // The page count stands at 504, cells at 508 and lines at 510; with the line end that
        // makes 514. The 0001 holds the place until patchPageCount.
        h.assign(504, ' ');
        std::snprintf(text, sizeof text, "0001%2d%2d\r\n", cells, lines);
        h += text;
    } else if (isLd(type)) {
        bool ld3 = type == Ld3BrailleFile;
        h.assign(256, ld3 ? '\0' : ' ');
        // Bytes 0 and 1 are the page count, patched later. LD2 stores one line less, so 25 lines
        // go in as 24 and readHeaderGeometry adds the one back; LD3 stores 25.
        const unsigned char fixed[10] = {1, 0, static_cast<unsigned char>(ld3), 0, static_cast<unsigned char>(cells),
                                         static_cast<unsigned char>(ld3), static_cast<unsigned char>(ld3 ? lines : lines - 1),
                                         static_cast<unsigned char>(ld3), 1, static_cast<unsigned char>(ld3 ? 0x13 : 0)};
        h.replace(0, 10, reinterpret_cast<const char*>(fixed), 10);
    } else if (type == BetBrailleFile) {
        h.assign(512, ' ');
        put(&h, 0, "%BET200%");
        std::snprintf(text, sizeof text, "%04u/%02u/%02u", date.year % 10000, date.month % 100, date.day % 100);
        put(&h, 8, text);
        put(&h, 20, "E5");
        // The width is stored one larger, 40 cells as 41, and readHeaderGeometry takes the one off
        // again.
        std::snprintf(text, sizeof text, "%2d%2d", cells + 1, lines);
        put(&h, 22, text);
        put(&h, 31, "0   ");
        // Fills 47 to 241, so the three blanks at 169 have to be put in afterwards.
        h.replace(47, 195, 195, '\xa0');
        put(&h, 169, "   ");
    } else if (type == BesBrailleFile) {
        h.assign(1024, ' ');
        put(&h, 0, "%BET400%");
        put(&h, 20, "E5");
        std::snprintf(text, sizeof text, "%2d%2d", cells + 1, lines);
        put(&h, 22, text);
        h.replace(512, 4, "\xff\xff\xffT");
        // Brings the header to the 1025 bytes that brailleFileHeaderSize gives.
        h += '\xff';
    }
    return h;
}

// For text, LD and BET the limit is what the count field can hold: four digits take 9999 itself,
// while storing one less gives 65536 in sixteen bits and 10000 in four digits.
unsigned maxPagesOfType(int type) {
    if (isText(type))
        return 9999;
    if (isLd(type))
        return 65536;
    if (type == BetBrailleFile)
        return 10000;
    if (type == BesBrailleFile)
        return 32000;
    return 0xFFFFFFFFu;
}

bool patchPageCount(int type, unsigned pages, size_t recordStart, std::string* file) {
    if (pages > maxPagesOfType(type) || file->size() < brailleFileHeaderSize(type))
        return false;
    char text[16];
    // LD, BET and BES store one less than the count, 12 pages as 11; no pages and one page both
    // give 0.
    unsigned stored = pages > 0 ? pages - 1 : 0;
    if (isText(type)) {
        std::snprintf(text, sizeof text, "%04u", pages);
        put(file, 504, text);
    } else if (isLd(type)) {
        (*file)[0] = static_cast<char>(stored & 0xFF);
        (*file)[1] = static_cast<char>(stored >> 8);
    } else if (type == BetBrailleFile) {
        std::snprintf(text, sizeof text, "%-4u", stored);
        put(file, 31, text);
    } else if (type == BesBrailleFile) {
        // The last record runs up to the final end mark.
        if (recordStart > 0) {
            // The length word must fit before the end mark and the length into sixteen bits. Both
            // are tested before the first write, so a refusal leaves the file as it was.
            if (recordStart + 2 > file->size() - 1 || file->size() - 1 - recordStart > 0xFFFF)
                return false;
            // The length counts its own two bytes but not the end mark: a record at 1025 in a file
            // of 1130 bytes gets 104.
            size_t length = file->size() - 1 - recordStart;
            (*file)[recordStart] = static_cast<char>(length & 0xFF);
            (*file)[recordStart + 1] = static_cast<char>(length >> 8);
        }
        // Above 10000 pages the stored number has five digits and starts one column earlier, so
        // its last digit still falls at 34.
        if (pages > 10000) {
            std::snprintf(text, sizeof text, "%-5u", stored);
            put(file, 30, text);
        } else {
            std::snprintf(text, sizeof text, "%-4u", stored);
            put(file, 31, text);
        }
    }
    return true;
}

bool readHeaderGeometry(int type, const std::string& file, int* cells, int* lines) {
    // Works on copies, so a refused header leaves the caller's values alone.
    int c = *cells, l = *lines;
    if (isText(type)) {
        size_t lf = file.find('\n');
        // The header is one line of exactly 514 characters, its end included.
        if (lf == std::string::npos || lf + 1 != 514)
            return false;
        bool ok1, ok2;
        c = digitsAt(file, 508, &ok1);
        l = digitsAt(file, 510, &ok2);
        if (!ok1 || !ok2)
            return false;
    } else if (isLd(type)) {
        if (file.size() < 30)
            return false;
        c = static_cast<unsigned char>(file[4]);
        l = static_cast<unsigned char>(file[6]) + (type == Ld2BrailleFile ? 1 : 0);
    } else if (isBetForm(type)) {
        // The last digit read below is at 25.
        if (file.size() < 26)
            return false;
        bool ok1, ok2;
        c = digitsAt(file, 22, &ok1) - 1;
        l = digitsAt(file, 24, &ok2);
        if (!ok1 || !ok2)
            return false;
    } else {
        return true;
    }
    if (!validGeometry(c, l))
        return false;
    *cells = c;
    *lines = l;
    return true;
}

// Blanks, control characters and bytes above '~' give 0 whether char is signed or not. Pattern 1
// becomes 0x81 and pattern 32 becomes 0xE0.
unsigned char nabccToLdCode(char c) {
    if (c < '!' || c > '~')
        return 0;
    unsigned p = nabccToDots(c);
    if (p == 0)
        return 0;
    return static_cast<unsigned char>(p < 32 ? 0x80 + p : 0xC0 + p);
}

// Undoes nabccToLdCode and takes both 0x80 and 0xA0 as a blank; 0xA1 to 0xDF and bytes below 0x80
// have no cell.
char ldCodeToNabcc(unsigned char code) {
    unsigned p;
    if (code >= 0x80 && code <= 0x9F)
        p = code - 0x80u;
    else if (code >= 0xE0)
        p = code - 0xC0u;
    else if (code == 0xA0)
        return ' ';
    else
        return 0;
    return p == 0 ? ' ' : dotsToNabcc(p);
}

std::string remapLineForType(int type, const std::string& line) {
    if (isBetForm(type))
        return nabccLineToBesCells(line);
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        bool feedThenReturn = c == '\f' && i + 1 < line.size() && line[i + 1] == '\r';
        if (isLd(type)) {
            unsigned char code = nabccToLdCode(static_cast<char>(c));
            // Characters without a cell stay as they are, so feeds, returns and line feeds survive
            // for ldRecord to find.
            out += static_cast<char>(code != 0 ? code : c);
            if (feedThenReturn)
                ++i;
        } else {
            out += static_cast<char>(c);
            // The character after the first form feed goes.
            if (c == '\f') {
                // i + 2 passes the feed, already written, and the character after it: a feed,
                // return and line feed come out as feed and line feed.
                if (i + 2 < line.size())
                    out.append(line, i + 2, std::string::npos);
                break;
            }
        }
    }
    return out;
}

std::string ldRecord(int type, const std::string& line, bool firstOfPage) {
    if (type != Ld3BrailleFile)
        return line;
    std::string data = line.substr(0, line.find('\n'));
    // An empty line is stored as a return, so its record still has data.
    if (data.empty() && line.find('\n') == 0)
        data = "\r";
    if (data.size() % 2 != 0)
        data += '\0';
    // Counts the flag word and the data but not itself: five bytes are padded to six, which gives
    // 3 + 1 = 4.
    unsigned words = static_cast<unsigned>(data.size() / 2 + 1);
    // The page end goes first, so a first line that also ends its page gets 0x20.
    unsigned flags = line.find('\f') != std::string::npos ? 0x20 : firstOfPage ? 0x40 : 0;
    std::string out;
    out += static_cast<char>(words & 0xFF);
    out += static_cast<char>((words >> 8) & 0xFF);
    out += static_cast<char>(flags);
    out += '\0';
    return out + data;
}

// The BES end mark has to be the last byte, as patchPageCount measures the last record up to it.
std::string brailleFileEnd(int type) {
    switch (type) {
    case BetBrailleFile:
        return std::string("\xfe\xfe\xff");
    case BesBrailleFile:
        return std::string("\xfe\xff");
    case Ld3BrailleFile:
        // Word count 24, no flags, 46 zero bytes.
        return std::string("\x18", 1) + std::string(49, '\0');
    }
    return std::string();
}

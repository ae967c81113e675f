#include "legacy/brfiles/LegacyCells.h"

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/KanaTables.h"

#include <cstring>

namespace legacy {

namespace {

// North American braille ASCII by dot pattern (bit 0 dot 1 ... bit 5 dot
// 6), the one cell table of every format here.
const char kCellOfPattern[] = " A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";

// The pattern of "!" to "~"; lower-case letters and the signs written
// with them read as their upper-case cells.
unsigned nabccToDots(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= '`' && u <= '~')
        u = static_cast<unsigned char>(u - 32);
    const char* at = u > ' ' && u < '`' ? std::strchr(kCellOfPattern + 1, u) : nullptr;
    return at ? static_cast<unsigned>(at - kCellOfPattern) : 0;
}

char dotsToNabcc(unsigned pattern) { return pattern < 64 ? kCellOfPattern[pattern] : ' '; }

// Codes 24-31 of LD2 text: voiced and semi-voiced kana of one byte each.
const char* const kVoicedCodes[8] = {"\xb3\xde", "\xb7\xde", "\xbc\xde", "\xc1\xde",
                                     "\xc3\xde", "\xc4\xde", "\xcb\xde", "\xcb\xdf"};

// ASCII in LD2 text that stands for braille ASCII; 0 where the byte stays.
unsigned char ld2Ascii(unsigned char c) {
    static const struct {
        unsigned char from, to;
    } kMap[] = {
        {0x21, 0x36}, {0x22, 0x37}, {0x23, 0x25}, {0x24, 0x3F}, {0x25, 0x5D}, {0x28, 0x38}, {0x29, 0x30},
        {0x2C, 0x31}, {0x2E, 0x34}, {0x30, 0x4A}, {0x31, 0x41}, {0x32, 0x42}, {0x33, 0x43}, {0x34, 0x44},
        {0x35, 0x45}, {0x36, 0x46}, {0x37, 0x47}, {0x38, 0x48}, {0x39, 0x49}, {0x3A, 0x31}, {0x3B, 0x32},
        {0x3C, 0x39}, {0x3D, 0x33}, {0x3E, 0x35}, {0x3F, 0x38}, {0x40, 0x5B}, {0x5B, 0x28}, {0x5C, 0x24},
        {0x5D, 0x29}, {0x5F, 0x2D}, {0x60, 0x45}, {0x7B, 0x3C}, {0x7C, 0x5C}, {0x7D, 0x3E}, {0x7E, 0x43},
    };
    for (const auto& m : kMap)
        if (m.from == c)
            return m.to;
    return 0;
}

// A cell code of LD2 (0x80-0x9F, 0xE0-0xFF) or the blank cell 0xA0.
char ldCellToNabcc(unsigned char c) {
    if (c == 0xA0)
        return ' ';
    unsigned pattern;
    if (c >= 0x80 && c <= 0x9F)
        pattern = c - 0x80u;
    else if (c >= 0xE0)
        pattern = c - 0xC0u;
    else
        return 0;
    return pattern == 0 ? ' ' : dotsToNabcc(pattern);
}

// A form feed keeps its page end, not the carriage return after it.
void dropReturnAfterFeed(std::string* s, size_t* i) {
    if ((*s)[*i] == '\f' && *i + 1 < s->size() && (*s)[*i + 1] == '\r')
        s->erase(*i + 1, 1);
}

} // namespace

char betByte(unsigned char byte) {
    if (byte < 160 || byte > 223)
        return static_cast<char>(byte);
    return byte == 160 ? ' ' : dotsToNabcc(byte - 160u);
}

void toBetCells(std::string* line) {
    std::string& s = *line;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n') {
            s.erase(i, 1);
            continue;
        }
        if (c >= ' ' && c <= '~')
            s[i] = static_cast<char>(0xA0 + (c == ' ' ? 0 : nabccToDots(static_cast<char>(c))));
        dropReturnAfterFeed(line, &i);
        ++i;
    }
}

void toLdCells(std::string* line) {
    std::string& s = *line;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= '!' && c <= '~') {
            unsigned pattern = nabccToDots(static_cast<char>(c));
            s[i] = static_cast<char>(pattern < 32 ? 0x80 + pattern : 0xC0 + pattern);
        }
        dropReturnAfterFeed(line, &i);
    }
}

std::string decodeLd2Line(const std::string& line) {
    std::string first;
    first.reserve(line.size() * 2);
    for (char ch : line) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 24 && c <= 31) {
            first += kVoicedCodes[c - 24];
        } else if (c < 0x80) {
            unsigned char to = ld2Ascii(c);
            first += static_cast<char>(to != 0 ? to : c);
        } else if (c >= 0xA1 && c <= 0xDF) {
            first += ch;
        } else {
            char cell = ldCellToNabcc(c);
            first += cell != 0 ? cell : ch;
        }
    }
    std::string out;
    out.reserve(first.size() * 2);
    for (size_t i = 0; i < first.size();) {
        unsigned char c = static_cast<unsigned char>(first[i]);
        if (c >= 0xA1 && c <= 0xDF)
            i += kanaToBraille(&out, first.data() + i, first.size() - i);
        else
            out += first[i++];
    }
    return out;
}

std::string codeLine(const std::string& line, int outputType) {
    std::string coded = line;
    if (isLdType(outputType)) {
        toLdCells(&coded);
    } else if (isBetForm(outputType)) {
        toBetCells(&coded);
    } else {
        size_t feed = coded.find('\f');
        if (feed != std::string::npos)
            coded.erase(feed, 1);
    }
    return coded;
}

} // namespace legacy

#include "editor/formats/BesPage.h"

#include "editor/formats/BrailleCodes.h"

#include <cstring>

namespace {

// Digit cells by value: the letters a-j of the page number after the number sign.
const unsigned char kDigitCells[10] = {0xBA, 0xA1, 0xA3, 0xA9, 0xB9, 0xB1, 0xAB, 0xBB, 0xB3, 0xAA};

unsigned char byteAt(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }

} // namespace

// Every byte's braille ASCII character, 0 for bytes without a cell: pages
// are read a byte at a time, so the lookup is one index.
struct CellTable {
    char chars[256];
    CellTable() {
        for (unsigned b = 0; b < 256; ++b)
            chars[b] = b < 0xA0 || b > 0xDF ? 0 : b == 0xA0 ? ' ' : dotsToNabcc(b - 0xA0u);
    }
};

const CellTable& cellTable() {
    static const CellTable table;
    return table;
}

char besCellToNabcc(unsigned char cell) { return cellTable().chars[cell]; }

unsigned char nabccToBesCell(char c) { return static_cast<unsigned char>(0xA0 + nabccToDots(c)); }

std::string nabccToBesCells(const std::string& text) {
    std::string cells;
    cells.reserve(text.size());
    for (char c : text)
        cells += static_cast<char>(nabccToBesCell(c));
    return cells;
}

unsigned besDigitValue(unsigned char cell) {
    for (unsigned d = 0; d < 10; ++d)
        if (kDigitCells[d] == cell)
            return d;
    return 10;
}

BesCells::BesCells(const unsigned char* bytes, size_t n) : length(n) {
    if (n == 0)
        return;
    if (n > kInPlace)
        heap.assign(reinterpret_cast<const char*>(bytes), n);
    else
        std::memcpy(inPlace, bytes, n);
}

void BesCells::push_back(char c) {
    if (length < kInPlace) {
        inPlace[length++] = c;
        return;
    }
    if (length == kInPlace)
        heap.assign(inPlace, length);
    heap += c;
    ++length;
}

BesLine::BesLine(unsigned headIndent, unsigned bottomIndent, bool heading, const unsigned char* bytes,
                 unsigned length)
    : headIndent(headIndent), bottomIndent(bottomIndent), heading(heading),
      text(bytes, length) {}

bool BesLine::endsParagraph() const {
    return !text.empty() && static_cast<unsigned char>(text.back()) == BesByte::kParagraphEnd;
}

bool BesLine::endsPage() const { return !text.empty() && static_cast<unsigned char>(text.back()) == BesByte::kPageEnd; }

std::string BesLine::toNabcc() const {
    std::string out;
    appendNabcc(&out);
    return out;
}

size_t BesLine::appendNabcc(std::string* out) const {
    const char* chars = cellTable().chars;
    // Written in place: a line has no more characters than cells.
    const size_t from = out->size();
    const size_t length = text.size();
    const unsigned char* cells = reinterpret_cast<const unsigned char*>(text.data());
    out->resize(from + length);
    char* to = &(*out)[from];
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = cells[i];
        if (b == BesByte::kParagraphEnd || b == BesByte::kPageEnd)
            break;
        const char c = chars[b];
        to[n] = c;
        n += c != 0;
    }
    out->resize(from + n);
    return n;
}

unsigned BesLine::firstWordLength() const {
    const char* chars = cellTable().chars;
    unsigned n = 0;
    for (char c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b == BesByte::kParagraphEnd || b == BesByte::kPageEnd || chars[b] == ' ')
            break;
        if (chars[b] != 0)
            ++n;
    }
    return n;
}

BesPage::BesPage(unsigned cellsPerLine) : cells(cellsPerLine), numbered(false), number(0) {}

void BesPage::setHeadLine(const unsigned char* bytes, unsigned length) {
    rawHead.assign(reinterpret_cast<const char*>(bytes), length);
    numbered = false;
    number = 0;
    // The number sign stands five columns from the right; one to four digit
    // cells follow it up to the end of the line.
    size_t n = cells;
    if (n >= 5 && rawHead.size() >= n - 4 && byteAt(rawHead, n - 5) == BesByte::kNumberSign &&
        besDigitValue(byteAt(rawHead, n - 4)) < 10) {
        unsigned value = besDigitValue(byteAt(rawHead, n - 4));
        bool ok = true;
        for (size_t pos = n - 3; pos < n && pos < rawHead.size(); ++pos) {
            unsigned digit = besDigitValue(byteAt(rawHead, pos));
            if (digit >= 10) {
                ok = false;
                break;
            }
            value = value * 10 + digit;
        }
        if (ok) {
            numbered = true;
            number = value;
        }
    }
    size_t used = rawHead.size();
    if (numbered) {
        used = n - 5;
        while (used > 0 && byteAt(rawHead, used - 1) == BesByte::kBlank)
            --used;
    }
    head.clear();
    for (size_t i = 0; i < used; ++i) {
        char c = besCellToNabcc(byteAt(rawHead, i));
        if (c == 0)
            break;
        head += c;
    }
}

bool BesPage::isSameHead(const BesPage& other) const { return head == other.head && numbered == other.numbered; }

void BesPage::serialize(std::string* out) const {
    *out += static_cast<char>(BesByte::kPageStart);
    *out += rawHead;
    unsigned headIndent = 0;
    unsigned bottomIndent = 0;
    for (const BesLine& line : lines) {
        if (line.headIndent != headIndent) {
            *out += static_cast<char>(BesByte::kHeadIndent);
            *out += static_cast<char>(BesByte::kBlank + line.headIndent);
            headIndent = line.headIndent;
        }
        if (line.bottomIndent != bottomIndent) {
            *out += static_cast<char>(BesByte::kBottomIndent);
            *out += static_cast<char>(BesByte::kBlank + line.bottomIndent);
            bottomIndent = line.bottomIndent;
        }
        if (line.heading)
            *out += static_cast<char>(BesByte::kHeading);
        *out += static_cast<char>(BesByte::kLineText);
        out->append(line.text.data(), line.text.size());
    }
}

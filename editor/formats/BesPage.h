#ifndef EDITOR_FORMATS_BESPAGE_H
#define EDITOR_FORMATS_BESPAGE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The pages of a BES braille file. Page cells are 0xA0 + dot pattern; a few
// bytes above and below that range mark lines, indents and paragraph ends.
// Byte strings hold the cells exactly as stored.

// The braille ASCII character of a page cell; 0 when the byte has no cell.
char besCellToNabcc(unsigned char cell);
// 0xA0 + the pattern of each character; anything without a cell is blank.
unsigned char nabccToBesCell(char c);
std::string nabccToBesCells(const std::string& text);
// 0-9 for the digit cells of page numbers, 10 for every other byte.
unsigned besDigitValue(unsigned char cell);
namespace BesByte {
const unsigned char kEndMark = 0xFF;
const unsigned char kPrologueStart = 0xF7;
const unsigned char kPageStart = 0xFD;
const unsigned char kLineText = 0xFE;
const unsigned char kHeadIndent = 0xF6;
const unsigned char kBottomIndent = 0xF5;
const unsigned char kHeading = 0xF4;
const unsigned char kBlockAfterPage = 0xFC;
const unsigned char kParagraphEnd = 0x0D;
const unsigned char kPageEnd = 0x0C;
const unsigned char kBlank = 0xA0;
const unsigned char kNumberSign = 0xDC;
// Indents are stored as 0xA0 + cells up to this value.
const unsigned char kMaxIndent = 0xC5;
} // namespace BesByte

// The bytes that end a head line or a line's text inside a page record.
// Asked of every byte a reader scans, so it stays inline; all of them lie
// at or above the heading mark.
inline bool isBesControlByte(unsigned char byte) {
    return byte >= BesByte::kHeading &&
           (byte == BesByte::kLineText || byte == BesByte::kHeadIndent || byte == BesByte::kBottomIndent ||
            byte == BesByte::kHeading || byte == BesByte::kEndMark);
}

namespace BesScan {

// The bytes of a block of eight whose top four bits are all set, each
// flagged by its high bit: the bytes of its complement below 0x10. The
// lowest byte flagged is always such a byte, since a borrow flags only
// bytes above one; a block is taken in memory order, its first byte
// lowest.
inline std::uint64_t topNibbleBytes(const unsigned char* p) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte of a block is its lowest");
    std::uint64_t block;
    std::memcpy(&block, p, 8);
    return (~block - 0x1010101010101010ull) & block & 0x8080808080808080ull;
}

inline size_t firstFlagged(std::uint64_t flagged) { return static_cast<size_t>(__builtin_ctzll(flagged) >> 3); }

} // namespace BesScan

namespace BesScan {

// nextBesControlByte a word of eight bytes at a time, for builds whose
// processor may lack the vector instructions.
inline size_t nextControlByteInWords(const unsigned char* bytes, size_t from, size_t end) {
    size_t i = from;
    // Cells and line ends all lie below 0xF0, so sixteen bytes at a time
    // are passed over while none of them reaches it.
    while (end - i >= 16) {
        const std::uint64_t low = topNibbleBytes(bytes + i);
        const std::uint64_t high = topNibbleBytes(bytes + i + 8);
        if ((low | high) == 0) {
            i += 16;
            continue;
        }
        const size_t at = low != 0 ? i + firstFlagged(low) : i + 8 + firstFlagged(high);
        if (isBesControlByte(bytes[at]))
            return at;
        i = at + 1;
    }
    if (end - i >= 8) {
        const std::uint64_t flagged = topNibbleBytes(bytes + i);
        if (flagged == 0) {
            i += 8;
        } else {
            const size_t at = i + firstFlagged(flagged);
            if (isBesControlByte(bytes[at]))
                return at;
            i = at + 1;
        }
    }
    while (i < end && !isBesControlByte(bytes[i]))
        ++i;
    return i;
}

#if defined(__SSE2__)
// The bytes of sixteen at p that lie at or above the heading mark, a bit
// each, the first byte lowest.
inline unsigned topRangeBits(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Added to what takes the heading mark to 0xFF, with saturation, the
    // bytes at or above it all come to 0xFF and no others do.
    const __m128i raised = _mm_adds_epu8(v, _mm_set1_epi8(static_cast<char>(0xFF - BesByte::kHeading)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(raised, _mm_set1_epi8(static_cast<char>(0xFF)))));
}

// The first of the bytes flagged in bits, counted from base, that is a
// control byte; end when none is.
inline size_t firstControlOf(const unsigned char* bytes, size_t base, unsigned bits, size_t end) {
    for (; bits != 0; bits &= bits - 1) {
        const size_t at = base + static_cast<size_t>(__builtin_ctz(bits));
        if (isBesControlByte(bytes[at]))
            return at;
    }
    return end;
}

// nextBesControlByte sixteen bytes at a time with the vector instructions
// every x86-64 processor has.
inline size_t nextControlByteInVectors(const unsigned char* bytes, size_t from, size_t end) {
    if (end - from < 16)
        return nextControlByteInWords(bytes, from, end);
    size_t i = from;
    // The last sixteen bytes start here.
    const size_t base = end - 16;
    for (; i <= base; i += 16)
        if (const unsigned bits = topRangeBits(bytes + i)) {
            const size_t at = firstControlOf(bytes, i, bits, end);
            if (at != end)
                return at;
        }
    if (i == end)
        return end;
    // The last sixteen bytes, less those already passed.
    return firstControlOf(bytes, base, topRangeBits(bytes + base) >> (i - base) << (i - base), end);
}
#endif

} // namespace BesScan

// The first position from `from` on, before `end`, that holds a byte
// for which isBesControlByte holds; `end` when there is none. Asked once
// a line, so it stays inline.
inline size_t nextBesControlByte(const unsigned char* bytes, size_t from, size_t end) {
#if defined(__SSE2__)
    return BesScan::nextControlByteInVectors(bytes, from, end);
#else
    return BesScan::nextControlByteInWords(bytes, from, end);
#endif
}

// The braille ASCII of a line's cells, by each of the ways the cells may
// be taken: one byte at a time, eight through a table of cell pairs, or
// sixteen through the processor's byte shuffles where it has them, in
// their first encoding or in the AVX one. All give the same characters;
// lines take the best way the processor has, asked once.
namespace BesNabcc {
enum Way { ByBytes, ByPairs, ByShuffles, ByAvxShuffles };
// Whether this processor can take cells that way.
bool canTake(Way way);
// The characters of n stored bytes written at `to`, which has room for
// n: the cells up to the first line end, other bytes passed over. The
// number written. A way the processor lacks is taken by pairs.
size_t write(Way way, const unsigned char* bytes, size_t n, char* to);
// The characters before the first blank or line end of n stored bytes,
// one byte at a time, and the same sixteen at a time where the build has
// the vector instructions.
unsigned firstWordLengthByBytes(const unsigned char* bytes, size_t n);
unsigned firstWordLength(const unsigned char* bytes, size_t n);
} // namespace BesNabcc

// The cells of one line as stored. A file holds tens of thousands of
// lines of a few dozen bytes each, so the lines read from a file view the
// bytes the file keeps in memory, and only lines made otherwise, copies
// and lines that grow hold bytes of their own. A line is no larger than
// it needs to be: reading a file writes one per line.
class BesCells {
public:
    BesCells() : bytes(kNone), length(0), owned(false) {}
    // A copy of n bytes from `from`.
    BesCells(const unsigned char* from, size_t n);
    // A view of n bytes from `from`, which must stay as they are for as
    // long as the cells or any moved-to cells are used.
    struct View {};
    BesCells(const unsigned char* from, size_t n, View)
        : bytes(n != 0 ? reinterpret_cast<const char*>(from) : kNone), length(static_cast<unsigned>(n)), owned(false) {}
    static BesCells viewOf(const unsigned char* from, size_t n) { return BesCells(from, n, View()); }
    // A copy holds bytes of its own, whatever other holds.
    BesCells(const BesCells& other);
    BesCells(BesCells&& other) noexcept : bytes(other.bytes), length(other.length), owned(other.owned) {
        other.release();
    }
    BesCells& operator=(const BesCells& other);
    BesCells& operator=(BesCells&& other) noexcept;
    ~BesCells() {
        if (owned)
            freeOwn();
    }

    size_t size() const { return length; }
    bool empty() const { return length == 0; }
    const char* data() const { return bytes; }
    char back() const { return bytes[length - 1]; }
    const char* begin() const { return bytes; }
    const char* end() const { return bytes + length; }
    // Never writes to viewed bytes: the cells then get bytes of their own.
    void push_back(char c);
    std::string str() const { return std::string(bytes, length); }

    friend bool operator==(const BesCells& a, const BesCells& b) {
        return a.length == b.length && std::memcmp(a.data(), b.data(), a.length) == 0;
    }
    friend bool operator==(const BesCells& a, const std::string& b) {
        return a.length == b.size() && std::memcmp(a.data(), b.data(), a.length) == 0;
    }
    friend bool operator==(const std::string& a, const BesCells& b) { return b == a; }
    friend std::ostream& operator<<(std::ostream& out, const BesCells& cells) { return out << cells.str(); }

private:
    // What empty cells point at: never null, never written.
    static const char kNone[1];
    void copyFrom(const char* from, size_t n);
    // Frees the bytes held, out of line: only copies hold bytes of their
    // own, so the lines read pass it by.
    void freeOwn();
    // Empty again, without freeing what was held.
    void release() {
        bytes = kNone;
        length = 0;
        owned = false;
    }

    const char* bytes;
    unsigned length;
    // Whether bytes is a block of the cells' own, freed with them.
    bool owned;
};

class BesLine {
public:
    BesLine(unsigned headIndent, unsigned bottomIndent, bool heading, const unsigned char* bytes, unsigned length);
    // The same with cells given.
    BesLine(unsigned headIndent, unsigned bottomIndent, bool heading, BesCells&& cells)
        : text(std::move(cells)), headIndent(static_cast<unsigned char>(headIndent)),
          bottomIndent(static_cast<unsigned char>(bottomIndent)), heading(heading) {}
    // The same viewing the bytes, as BesCells::viewOf.
    BesLine(unsigned headIndent, unsigned bottomIndent, bool heading, const unsigned char* bytes, size_t length,
            BesCells::View view)
        : text(bytes, length, view), headIndent(static_cast<unsigned char>(headIndent)),
          bottomIndent(static_cast<unsigned char>(bottomIndent)), heading(heading) {}

    bool isEmpty() const { return text.empty(); }
    // Asked of every line read and converted, so they stay inline.
    bool endsParagraph() const {
        return !text.empty() && static_cast<unsigned char>(text.back()) == BesByte::kParagraphEnd;
    }
    bool endsPage() const { return !text.empty() && static_cast<unsigned char>(text.back()) == BesByte::kPageEnd; }
    void appendBlank() { text.push_back(static_cast<char>(BesByte::kBlank)); }
    // Braille ASCII up to the paragraph or page end, cells only.
    std::string toNabcc() const;
    // The same appended to out, without a string of its own; the number
    // of characters appended.
    size_t appendNabcc(std::string* out) const;
    // The same written at `to`, which has room for as many characters as
    // the line has cells; the number written.
    size_t writeNabcc(char* to) const;
    // The characters of toNabcc before its first blank.
    unsigned firstWordLength() const;

    // The cells as stored, a final 0x0D or 0x0C included. The indents and
    // the heading mark below fill the room the cells leave at their end,
    // so that a line takes no more memory than its cells.
    [[no_unique_address]] BesCells text;
    // Indents in cells; a record holds no more than 37, and a byte each
    // keeps the line small.
    unsigned char headIndent;
    unsigned char bottomIndent;
    bool heading;
};

class BesPage {
public:
    // The page number sits at the right end of the head line, so the page
    // needs the line width of its file.
    explicit BesPage(unsigned cellsPerLine);

    // Stores the head line, then finds its page number and head text.
    void setHeadLine(const unsigned char* bytes, unsigned length);
    // The same with the head line's cells given.
    void setHeadLine(BesCells&& cells);
    const BesCells& rawHeadLine() const { return rawHead; }
    const std::string& headText() const { return head; }
    bool hasPageNumber() const { return numbered; }
    unsigned pageNumber() const { return number; }
    // Equal head texts, both numbered or both not; the numbers may differ.
    // Asked of every page two and three times over, so it stays inline.
    bool isSameHead(const BesPage& other) const { return numbered == other.numbered && head == other.head; }

    void addLine(BesLine line) { lines.push_back(std::move(line)); }
    // The record body: page start, head line, then each line with the
    // indent items that changed since the line before.
    void serialize(std::string* out) const;

    std::vector<BesLine> lines;

private:
    unsigned cells;
    BesCells rawHead;
    std::string head;
    bool numbered;
    unsigned number;
};

#endif

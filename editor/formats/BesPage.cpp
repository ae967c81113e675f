#include "editor/formats/BesPage.h"

#include "editor/braille/BrailleCodes.h"

#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Digit cells by value: the letters a-j of the page number after the number sign.
const unsigned char kDigitCells[10] = {0xBA, 0xA1, 0xA3, 0xA9, 0xB9, 0xB1, 0xAB, 0xBB, 0xB3, 0xAA};

// Every byte's braille ASCII character, 0 for bytes without a cell: pages
// are read a byte at a time, so the lookup is one index.
// For words, what each byte does: a cell with a character other than
// the blank counts, the blank and the line ends stop, the rest is passed.
struct CellTable {
    static const unsigned char kPassed = 0;
    static const unsigned char kCounted = 1;
    static const unsigned char kEndsWord = 2;
    char chars[256];
    unsigned char wordKinds[256];
    // Every byte's digit value as besDigitValue gives it.
    unsigned char digits[256];
    // The two characters of two cells side by side, by the two bytes as
    // a little-endian number. Characters lie below 0x80, so a pair with
    // a byte that is no cell is told by the top bits kNotCells sets.
    static const std::uint16_t kNotCells = 0x8080;
    std::uint16_t pairs[65536];
    CellTable() {
        for (std::uint16_t& pair : pairs)
            pair = kNotCells;
        std::memset(digits, 10, sizeof digits);
        for (unsigned d = 0; d < 10; ++d)
            digits[kDigitCells[d]] = static_cast<unsigned char>(d);
        for (unsigned b = 0; b < 256; ++b) {
            chars[b] = b < 0xA0 || b > 0xDF ? 0 : b == 0xA0 ? ' ' : dotsToNabcc(b - 0xA0u);
            wordKinds[b] = b == BesByte::kParagraphEnd || b == BesByte::kPageEnd || chars[b] == ' ' ? kEndsWord
                           : chars[b] != 0                                                       ? kCounted
                                                                                                 : kPassed;
        }
        for (unsigned first = 0xA0; first <= 0xDF; ++first)
            for (unsigned second = 0xA0; second <= 0xDF; ++second)
                pairs[first | second << 8] = static_cast<std::uint16_t>(
                    static_cast<unsigned char>(chars[first]) | static_cast<unsigned char>(chars[second]) << 8);
    }
};

// Asked once a line, so it stays inline.
inline const CellTable& cellTable() {
    static const CellTable table;
    return table;
}

} // namespace

char besCellToNabcc(unsigned char cell) { return cellTable().chars[cell]; }

unsigned char nabccToBesCell(char c) { return static_cast<unsigned char>(0xA0 + nabccToDots(c)); }

std::string nabccToBesCells(const std::string& text) {
    std::string cells;
    cells.reserve(text.size());
    for (char c : text)
        cells += static_cast<char>(nabccToBesCell(c));
    return cells;
}

unsigned besDigitValue(unsigned char cell) { return cellTable().digits[cell]; }

const char BesCells::kNone[1] = {0};

BesCells::BesCells(const unsigned char* from, size_t n) : bytes(kNone), length(0), owned(false) {
    copyFrom(reinterpret_cast<const char*>(from), n);
}

BesCells::BesCells(const BesCells& other) : bytes(kNone), length(0), owned(false) {
    copyFrom(other.bytes, other.length);
}

BesCells& BesCells::operator=(const BesCells& other) {
    if (this != &other) {
        // The source may be this line's own bytes, no longer there once
        // freed, so a copy of other's bytes is taken first.
        BesCells copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BesCells& BesCells::operator=(BesCells&& other) noexcept {
    if (this != &other) {
        if (owned)
            delete[] bytes;
        bytes = other.bytes;
        length = other.length;
        owned = other.owned;
        other.release();
    }
    return *this;
}

void BesCells::freeOwn() { delete[] bytes; }

// Only on cells that hold nothing yet.
void BesCells::copyFrom(const char* from, size_t n) {
    if (n == 0)
        return;
    char* own = new char[n];
    std::memcpy(own, from, n);
    bytes = own;
    length = static_cast<unsigned>(n);
    owned = true;
}

void BesCells::push_back(char c) {
    // Lines grow by one blank at the most, so the bytes move each time.
    char* grown = new char[length + 1];
    std::memcpy(grown, bytes, length);
    grown[length] = c;
    if (owned)
        delete[] bytes;
    bytes = grown;
    ++length;
    owned = true;
}

BesLine::BesLine(unsigned headIndent, unsigned bottomIndent, bool heading, const unsigned char* bytes,
                 unsigned length)
    : text(bytes, length), headIndent(static_cast<unsigned char>(headIndent)),
      bottomIndent(static_cast<unsigned char>(bottomIndent)), heading(heading) {}

std::string BesLine::toNabcc() const {
    std::string out;
    appendNabcc(&out);
    return out;
}

size_t BesLine::appendNabcc(std::string* out) const {
    // Through a buffer of the line's own size, so that the string grows
    // once by exactly the characters written and is never filled first.
    char inPlace[64];
    std::unique_ptr<char[]> onHeap;
    char* to = inPlace;
    if (text.size() > sizeof inPlace) {
        onHeap.reset(new char[text.size()]);
        to = onHeap.get();
    }
    const size_t n = writeNabcc(to);
    out->append(to, n);
    return n;
}

namespace {

// The characters of eight cells, two at a time, written at `to` only
// when all eight bytes are cells; false, writing nothing, otherwise.
inline bool eightChars(const std::uint16_t* pairs, const unsigned char* cells, char* to) {
    std::uint64_t chars = 0;
    for (unsigned k = 0; k < 8; k += 2) {
        std::uint16_t two;
        std::memcpy(&two, cells + k, 2);
        chars |= static_cast<std::uint64_t>(pairs[two]) << (k * 8);
    }
    if ((chars & 0x8080808080808080ull) != 0)
        return false;
    std::memcpy(to, &chars, 8);
    return true;
}

// The characters of the first n bytes written at `to` a block of eight
// at a time, while every byte of a block is a cell: the number written,
// n when all were. While every byte is a cell, each character stands
// where its cell does, so the last eight cells may be taken again with
// those before them, rather than one by one.
size_t leadingByPairs(const unsigned char* cells, size_t n, char* to) {
    const std::uint16_t* pairs = cellTable().pairs;
    size_t i = 0;
    while (n - i >= 8 && eightChars(pairs, cells + i, to + i))
        i += 8;
    if (n - i < 8 && i < n && n >= 8 && eightChars(pairs, cells + n - 8, to + n - 8))
        return n;
    return i;
}

// The characters of the cells from i on, one at a time, after n written.
inline size_t finishByBytes(const char* chars, const unsigned char* cells, size_t i, size_t n, size_t cellsEnd,
                            char* to) {
    for (; i < cellsEnd; ++i) {
        const unsigned char b = cells[i];
        const char c = chars[b];
        if (c != 0) {
            to[n++] = c;
        } else if (b == BesByte::kParagraphEnd || b == BesByte::kPageEnd) {
            break;
        }
    }
    return n;
}

// Where the characters stop at the latest: before a line end that closes
// the line.
inline size_t endOfCells(const unsigned char* cells, size_t length) {
    if (length != 0 && (cells[length - 1] == BesByte::kParagraphEnd || cells[length - 1] == BesByte::kPageEnd))
        return length - 1;
    return length;
}

size_t writeByPairs(const unsigned char* cells, size_t length, char* to) {
    const size_t cellsEnd = endOfCells(cells, length);
    const size_t i = leadingByPairs(cells, cellsEnd, to);
    if (i == cellsEnd)
        return cellsEnd;
    return finishByBytes(cellTable().chars, cells, i, i, cellsEnd, to);
}

size_t writeByBytes(const unsigned char* cells, size_t length, char* to) {
    return finishByBytes(cellTable().chars, cells, 0, 0, endOfCells(cells, length), to);
}

#if defined(__x86_64__) || defined(__i386__)

// The byte shuffles came with SSSE3. The builds assume no more than their
// baseline, so the processor is asked once, when the program starts, and
// only the functions below are built for them. Until then the flag reads
// false and the lines go by pairs, which gives the same characters.
//
// The 64 characters of the cells are looked up as four rows of sixteen by
// the cell less 0xA0, less a further 16 for each row: a shuffle gives 0
// where that has its top bit set, so row k is looked up only by cells of
// row k and above. Each row holds its characters xor those of the row
// before it, so the rows looked up xor to the cell's own character.
struct Shuffles {
    alignas(16) char chars[256];
    alignas(16) char rows[64];
    bool usable;
    // The same instructions in the AVX encoding, whose three operands
    // spare the copies the older two-operand forms need.
    bool avx;
    Shuffles() {
        std::memcpy(chars, cellTable().chars, sizeof chars);
        for (unsigned k = 0; k < 64; ++k)
            rows[k] = static_cast<char>(chars[BesByte::kBlank + k] ^ (k >= 16 ? chars[BesByte::kBlank + k - 16] : 0));
        __builtin_cpu_init();
        usable = __builtin_cpu_supports("ssse3") != 0;
        avx = usable && __builtin_cpu_supports("avx") != 0;
    }
};
const Shuffles shuffles;

bool hasShuffles() { return shuffles.usable; }
bool hasAvxShuffles() { return shuffles.avx; }

// The rows of the cell table, and what the lookups add: each byte less
// 0xA0 gives the index into the first row, less 16 more into each next.
#define BES_SHUFFLE_ROWS const __m128i &row0, const __m128i &row1, const __m128i &row2, const __m128i &row3
#define BES_SHUFFLE_ROWS_PASSED row0, row1, row2, row3

__attribute__((target("ssse3"), always_inline)) inline __m128i shuffledChars(BES_SHUFFLE_ROWS, __m128i cells) {
    const __m128i chars = _mm_xor_si128(
        _mm_shuffle_epi8(row0, _mm_add_epi8(cells, _mm_set1_epi8(static_cast<char>(0x100 - 0xA0)))),
        _mm_shuffle_epi8(row1, _mm_add_epi8(cells, _mm_set1_epi8(static_cast<char>(0x100 - 0xB0)))));
    return _mm_xor_si128(
        chars, _mm_xor_si128(_mm_shuffle_epi8(row2, _mm_add_epi8(cells, _mm_set1_epi8(static_cast<char>(0x100 - 0xC0)))),
                             _mm_shuffle_epi8(row3, _mm_add_epi8(cells, _mm_set1_epi8(static_cast<char>(0x100 - 0xD0))))));
}

// The bytes that are no cells, a bit each: less 0xA0 they are 64 or more,
// and added to 0x40 with saturation they alone reach the top bit.
__attribute__((target("ssse3"), always_inline)) inline int notCells(__m128i cells) {
    const __m128i index = _mm_add_epi8(cells, _mm_set1_epi8(static_cast<char>(0x100 - 0xA0)));
    return _mm_movemask_epi8(_mm_adds_epu8(index, _mm_set1_epi8(0x40)));
}

// The characters of sixteen (eight) cells written at `to`; false, writing
// nothing, when the bytes are not all cells.
__attribute__((target("ssse3"), always_inline)) inline bool sixteenChars(BES_SHUFFLE_ROWS, const unsigned char* cells,
                                                                         char* to) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    if (notCells(bytes) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), shuffledChars(BES_SHUFFLE_ROWS_PASSED, bytes));
    return true;
}

__attribute__((target("ssse3"), always_inline)) inline bool eightCharsShuffled(BES_SHUFFLE_ROWS,
                                                                               const unsigned char* cells, char* to) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells));
    if ((notCells(bytes) & 0xFF) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), shuffledChars(BES_SHUFFLE_ROWS_PASSED, bytes));
    return true;
}

// As writeByPairs, sixteen cells at a time, and eight in lines shorter
// than that; the last block again overlaps those before it. Built once
// for each encoding below.
__attribute__((target("ssse3"), always_inline)) inline size_t shuffleLine(const unsigned char* cells, size_t length,
                                                                          char* to) {
    const size_t cellsEnd = endOfCells(cells, length);
    size_t i = 0;
    if (cellsEnd >= 8) {
        const __m128i row0 = _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.rows));
        const __m128i row1 = _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.rows + 16));
        const __m128i row2 = _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.rows + 32));
        const __m128i row3 = _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.rows + 48));
        if (cellsEnd < 16) {
            if (eightCharsShuffled(BES_SHUFFLE_ROWS_PASSED, cells, to)) {
                i = 8;
                if (eightCharsShuffled(BES_SHUFFLE_ROWS_PASSED, cells + cellsEnd - 8, to + cellsEnd - 8))
                    return cellsEnd;
            }
        } else {
            while (cellsEnd - i >= 16 && sixteenChars(BES_SHUFFLE_ROWS_PASSED, cells + i, to + i))
                i += 16;
            if (i == cellsEnd || (cellsEnd - i < 16 && sixteenChars(BES_SHUFFLE_ROWS_PASSED, cells + cellsEnd - 16,
                                                                   to + cellsEnd - 16)))
                return cellsEnd;
        }
    }
    return finishByBytes(shuffles.chars, cells, i, i, cellsEnd, to);
}

__attribute__((target("ssse3"))) size_t writeByShuffles(const unsigned char* cells, size_t length, char* to) {
    return shuffleLine(cells, length, to);
}

__attribute__((target("avx"))) size_t writeByAvxShuffles(const unsigned char* cells, size_t length, char* to) {
    return shuffleLine(cells, length, to);
}

#undef BES_SHUFFLE_ROWS
#undef BES_SHUFFLE_ROWS_PASSED

#else

bool hasShuffles() { return false; }
bool hasAvxShuffles() { return false; }

// Never the best way where there are no shuffles; asked for anyway, the
// pairs give the same.
size_t writeByShuffles(const unsigned char* cells, size_t length, char* to) {
    return writeByPairs(cells, length, to);
}
size_t writeByAvxShuffles(const unsigned char* cells, size_t length, char* to) {
    return writeByPairs(cells, length, to);
}

#endif

} // namespace

namespace BesNabcc {

bool canTake(Way way) {
    switch (way) {
    case ByAvxShuffles:
        return hasAvxShuffles();
    case ByShuffles:
        return hasShuffles();
    case ByPairs:
    case ByBytes:
        break;
    }
    return true;
}

size_t write(Way way, const unsigned char* cells, size_t length, char* to) {
    // A way the processor lacks would stop the program; the pairs give
    // the same characters.
    if (!canTake(way))
        way = ByPairs;
    switch (way) {
    case ByAvxShuffles:
        return writeByAvxShuffles(cells, length, to);
    case ByShuffles:
        return writeByShuffles(cells, length, to);
    case ByPairs:
        return writeByPairs(cells, length, to);
    case ByBytes:
        break;
    }
    return writeByBytes(cells, length, to);
}

} // namespace BesNabcc

size_t BesLine::writeNabcc(char* to) const {
    const unsigned char* cells = reinterpret_cast<const unsigned char*>(text.data());
    if (hasAvxShuffles())
        return writeByAvxShuffles(cells, text.size(), to);
    if (hasShuffles())
        return writeByShuffles(cells, text.size(), to);
    return writeByPairs(cells, text.size(), to);
}

namespace BesNabcc {

// Kept out of line: the table it reads is made on first use, and the
// calls that may make it would cost the vector scan its registers.
__attribute__((noinline)) unsigned firstWordLengthByBytes(const unsigned char* bytes, size_t n) {
    const unsigned char* kinds = cellTable().wordKinds;
    unsigned count = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned kind = kinds[bytes[i]];
        if (kind == CellTable::kEndsWord)
            break;
        count += kind;
    }
    return count;
}

#if defined(__SSE2__)

namespace {

// The bits of `counted` among the `width` lowest, all of which are asked
// for: mostly every one is set, every byte of the word being a cell.
inline unsigned countedBelow(unsigned counted, unsigned width) {
    const unsigned all = (1u << width) - 1;
    counted &= all;
    return counted == all ? width : static_cast<unsigned>(__builtin_popcount(counted));
}

// Of sixteen bytes, those that end a word and those that count, a bit each.
inline void wordBits(const unsigned char* p, unsigned* ends, unsigned* counted) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(BesByte::kBlank))),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(BesByte::kParagraphEnd))),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(BesByte::kPageEnd)))));
    *ends = static_cast<unsigned>(_mm_movemask_epi8(stops));
    // The cells after the blank, 0xA1..0xDF, moved down by 0x21 are the
    // signed bytes below -65, and nothing else is.
    const __m128i moved = _mm_sub_epi8(v, _mm_set1_epi8(0x21));
    *counted = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(moved, _mm_set1_epi8(-65))));
}

// The general case of firstWordLength: a word running on past the first
// sixteen bytes, or with bytes in it that do not count.
__attribute__((noinline)) unsigned firstWordLengthInBlocks(const unsigned char* bytes, size_t n) {
    unsigned count = 0;
    size_t i = 0;
    unsigned ends, counted;
    for (; n - i >= 16; i += 16) {
        wordBits(bytes + i, &ends, &counted);
        if (ends != 0)
            return count + countedBelow(counted, static_cast<unsigned>(__builtin_ctz(ends)));
        count += countedBelow(counted, 16);
    }
    if (i == n)
        return count;
    // The last sixteen bytes, less those already passed.
    const unsigned passed = static_cast<unsigned>(i - (n - 16));
    wordBits(bytes + n - 16, &ends, &counted);
    ends = ends >> passed;
    counted = counted >> passed;
    return count + countedBelow(counted, ends != 0 ? static_cast<unsigned>(__builtin_ctz(ends)) : 16 - passed);
}

} // namespace

unsigned firstWordLength(const unsigned char* bytes, size_t n) {
    if (n < 16)
        return firstWordLengthByBytes(bytes, n);
    // Most words end within the first sixteen bytes, all of them cells.
    unsigned ends, counted;
    wordBits(bytes, &ends, &counted);
    if (ends != 0) {
        const unsigned width = static_cast<unsigned>(__builtin_ctz(ends));
        const unsigned all = (1u << width) - 1;
        if ((counted & all) == all)
            return width;
    }
    return firstWordLengthInBlocks(bytes, n);
}

#else

unsigned firstWordLength(const unsigned char* bytes, size_t n) { return firstWordLengthByBytes(bytes, n); }

#endif

} // namespace BesNabcc

unsigned BesLine::firstWordLength() const {
    return BesNabcc::firstWordLength(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

BesPage::BesPage(unsigned cellsPerLine) : cells(cellsPerLine), numbered(false), number(0) {}

void BesPage::setHeadLine(const unsigned char* bytes, unsigned length) { setHeadLine(BesCells(bytes, length)); }

void BesPage::setHeadLine(BesCells&& raw) {
    rawHead = std::move(raw);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(rawHead.data());
    const size_t length = rawHead.size();
    numbered = false;
    number = 0;
    const CellTable& table = cellTable();
    // The number sign stands five columns from the right; one to four digit
    // cells follow it up to the end of the line, so the line reaches at
    // least the first digit.
    size_t n = cells;
    if (n >= 5 && length >= n - 3 && bytes[n - 5] == BesByte::kNumberSign && table.digits[bytes[n - 4]] < 10) {
        unsigned value = table.digits[bytes[n - 4]];
        bool ok = true;
        for (size_t pos = n - 3; pos < n && pos < length; ++pos) {
            const unsigned digit = table.digits[bytes[pos]];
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
    size_t used = length;
    if (numbered) {
        used = n - 5;
        // The blanks that pad the head out to its number, eight at a time
        // while there are that many.
        static const unsigned char kBlanks[8] = {0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0};
        while (used >= 8 && std::memcmp(bytes + used - 8, kBlanks, 8) == 0)
            used -= 8;
        while (used > 0 && bytes[used - 1] == BesByte::kBlank)
            --used;
    }
    // The text up to the first byte without a character.
    const char* chars = table.chars;
    char text[64];
    size_t kept = 0;
    for (; kept < used && kept < sizeof text; ++kept) {
        const char c = chars[bytes[kept]];
        if (c == 0)
            break;
        text[kept] = c;
    }
    head.assign(text, kept);
    if (kept < sizeof text)
        return;
    for (; kept < used && chars[bytes[kept]] != 0; ++kept)
        head += chars[bytes[kept]];
}

void BesPage::serialize(std::string* out) const {
    *out += static_cast<char>(BesByte::kPageStart);
    out->append(rawHead.data(), rawHead.size());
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

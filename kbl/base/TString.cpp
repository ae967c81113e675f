/*
 * Implements views into text and the string that owns its units. The string keeps its text between
 * start and end of a buffer that may have free units on both sides; cutting at the front only
 * moves start, and later appends and inserts can use the gap. Short texts sit in the object
 * itself, longer ones in a BlockPool block, with the size in bytes in capacity. No terminator is
 * kept until cStr writes one.
 */
#include "kbl/base/TString.h"

#include "kbl/base/BlockPool.h"

#include <cstdlib>
#include <new>
#include <cstring>
#include <vector>

namespace KBL {

namespace {

const unsigned kDefaultUnits = 10;

// s must not be null. The constructor tests for that first; compare, assign, append and insert
// leave it to their callers.
template <class T> unsigned zeroTerminatedLength(const T* s) {
    unsigned n = 0;
    while (s[n])
        ++n;
    return n;
}

// Bytes order as signed 8-bit values; wider units as unsigned numbers.
inline int unitValue(char c) { return static_cast<signed char>(c); }
inline long long unitValue(unsigned short c) { return c; }
inline long long unitValue(unsigned int c) { return c; }

// Only A to Z are folded; accented letters and other scripts compare as they are.
template <class T> T foldCase(T c) {
    if (c >= static_cast<T>('A') && c <= static_cast<T>('Z'))
        return static_cast<T>(c + ('a' - 'A'));
    return c;
}

// Decides at the first differing unit, else by length, so "ab" sorts before "abc". In a char
// string the byte 0xE9 counts as -23 and sorts before 'A'.
template <class T, class Fold>
int compareUnits(const T* a, unsigned na, const T* b, unsigned nb, Fold fold) {
    unsigned n = na < nb ? na : nb;
    for (unsigned i = 0; i < n; ++i) {
        auto x = unitValue(fold(a[i]));
        auto y = unitValue(fold(b[i]));
        if (x != y)
            return x > y ? 1 : -1;
    }
    if (na == nb)
        return 0;
    return na > nb ? 1 : -1;
}

template <class T> T sameCase(T c) { return c; }

} // namespace

// ---- TSubString ----------------------------------------------------------

template <class T>
TSubString<T>::TSubString(const TSubString<T>& src, unsigned from, unsigned count)
    : TStringPtr<T>(src.viewTarget(), 0) {
    unsigned len = src.length();
    // The start is clamped first, so that len - from cannot wrap. In a text of 5 units, from 3 and
    // count 10 give 2 units, and from 9 gives an empty view at the end.
    if (from > len)
        from = len;
    if (count > len - from)
        count = len - from;
    // Offsets are kept in the frame of the underlying string.
    this->start = src.offset() + from;
    end = this->start + count;
}

template <class T>
TSubString<T>::TSubString(const TSubString<T>& src, unsigned from)
    : TSubString(src, from, src.length()) {}

template <class T>
TSubString<T>::TSubString(const TSubString<T>& other) : TStringPtr<T>(other.viewTarget(), other.offset()) {
    end = this->start + other.length();
}

template <class T> TSubString<T>& TSubString<T>::operator=(const TSubString<T>& other) {
    this->target = other.viewTarget();
    this->start = other.offset();
    end = this->start + other.length();
    return *this;
}

template <class T> int TSubString<T>::compare(const T* s) const {
    return compareUnits(this->data(), length(), s, zeroTerminatedLength(s), sameCase<T>);
}

template <class T> int TSubString<T>::compare(const TSubString<T>& other) const {
    return compareUnits(this->data(), length(), other.data(), other.length(), sameCase<T>);
}

template <class T> int TSubString<T>::compareNoCase(const T* s) const {
    return compareUnits(this->data(), length(), s, zeroTerminatedLength(s), foldCase<T>);
}

template <class T> int TSubString<T>::compareNoCase(const TSubString<T>& other) const {
    return compareUnits(this->data(), length(), other.data(), other.length(), foldCase<T>);
}

// Answers the 1-based place of the first match, 0 for none: "cab" in "abcab" is at 3. An empty
// pattern matches at 1, even in an empty text.
template <class T> unsigned TSubString<T>::find(const TSubString<T>& pattern) const {
    unsigned n = length(), m = pattern.length();
    if (m > n)
        return 0;
    const T* text = this->data();
    const T* pat = pattern.data();
    for (unsigned i = 0; i + m <= n; ++i) {
        if (m == 0 || std::memcmp(text + i, pat, m * sizeof(T)) == 0)
            return i + 1;
    }
    return 0;
}

// Compares the pattern from its last unit backwards and jumps ahead on a mismatch. Places are
// 1-based as in find, but an empty pattern gives 0. For "abc" in "xxabc", the a at index 2 shifts
// by 2, and the match from index 4 down to 2 gives 3.
template <class T> unsigned TSubString<T>::findFast(const TSubString<T>& pattern) const {
    unsigned n = length(), m = pattern.length();
    if (m == 0 || m > n)
        return 0;
    const T* text = this->data();
    const T* pat = pattern.data();
    // Wider units share the table through their low byte: the entry then
    // holds the smallest shift of the units that share it, which stays safe.
    std::vector<unsigned> shift(256, m);
    // Later units overwrite earlier ones, so the smallest shift wins and the pattern's last unit
    // gets 0. The mask keeps negative char values inside the table.
    for (unsigned k = 0; k < m; ++k)
        shift[static_cast<unsigned>(pat[k]) & 0xFF] = m - 1 - k;
    unsigned i = m - 1, j = m - 1;
    while (i < n) {
        if (text[i] == pat[j]) {
            if (j == 0)
                return i + 1;
            --i;
            --j;
            continue;
        }
        unsigned bad = shift[static_cast<unsigned>(text[i]) & 0xFF];
        // After a partial match i has moved back by m - 1 - j, so it must go forward by at least m
        // - j for the pattern to advance; the table's shift may be smaller.
        i += bad > m - j ? bad : m - j;
        j = m - 1;
    }
    return 0;
}

// The whole text must be digits after an optional sign; otherwise the result is 0, the same as for
// a real zero. Overflow is not reported: values wrap at 32 bits, so "4294967297" gives 1.
template <class T> int TSubString<T>::toInt() const {
    unsigned n = length();
    const T* p = this->data();
    unsigned i = 0;
    bool negative = false;
    if (n > 0 && (p[0] == static_cast<T>('-') || p[0] == static_cast<T>('+'))) {
        negative = p[0] == static_cast<T>('-');
        i = 1;
    }
    if (i == n)
        return 0;
    unsigned value = 0;
    for (; i < n; ++i) {
        if (p[i] < static_cast<T>('0') || p[i] > static_cast<T>('9'))
            return 0;
        value = value * 10u + static_cast<unsigned>(p[i] - static_cast<T>('0'));
    }
    return static_cast<int>(negative ? 0u - value : value);
}

template <class T> unsigned TSubString<T>::toUInt() const {
    unsigned n = length();
    const T* p = this->data();
    if (n == 0)
        return 0;
    unsigned value = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (p[i] < static_cast<T>('0') || p[i] > static_cast<T>('9'))
            return 0;
        value = value * 10u + static_cast<unsigned>(p[i] - static_cast<T>('0'));
    }
    return value;
}

// ---- TString -------------------------------------------------------------

template <class T> void TString<T>::initEmpty() {
    capacity = kDefaultUnits * sizeof(T);
    buffer = static_cast<T*>(BlockPool::take(capacity));
    this->start = this->end = 0;
}

// Sizes the storage to the text exactly, leaving no spare units, but to at least 1 byte. Capacity
// must be set before isInline is asked.
template <class T> void TString<T>::initFrom(const T* p, unsigned n) {
    capacity = n * sizeof(T);
    if (capacity < 1)
        capacity = 1;
    // A short text goes into the word; the rest of the word is cleared, so
    // that a copy holds no bytes of whatever was there before.
    if (isInline())
        buffer = nullptr;
    else
        buffer = static_cast<T*>(BlockPool::take(capacity));
    if (n)
        std::memcpy(units(), p, n * sizeof(T));
    this->start = 0;
    this->end = n;
}

template <class T> TString<T>::TString() { initEmpty(); }

template <class T> TString<T>::TString(const TSubString<T>* view) {
    if (view)
        initFrom(view->data(), view->length());
    else
        initEmpty();
}

template <class T> TString<T>::TString(const TString<T>& other) : TSubString<T>() {
    initFrom(other.data(), other.length());
}

template <class T> TString<T>::TString(const T* p, unsigned n) {
    if (p)
        initFrom(p, n);
    else
        initEmpty();
}

template <class T> TString<T>::TString(const T* s) {
    if (s)
        initFrom(s, zeroTerminatedLength(s));
    else
        initEmpty();
}

template <class T> TString<T>::~TString() {
    // The pool gets back the byte count it was asked for, so capacity must change only together
    // with the block.
    if (!isInline())
        BlockPool::give(buffer, capacity);
}

// Changes only the storage; start and end keep their values, so callers must ask for at least
// `end` units.
template <class T> void TString<T>::reallocTo(unsigned count) {
    unsigned bytes = count * sizeof(T);
    if (bytes < 1)
        bytes = 1;
    const bool wasInline = isInline();
    if (bytes <= kInlineBytes) {
        // Into the word: the units are already there, or come out of the
        // block, which is given back.
        if (!wasInline) {
            // The word holds either the pointer or the units, so the pointer is saved before the
            // word is cleared and filled.
            T* block = buffer;
            const unsigned old = capacity;
            buffer = nullptr;
            std::memcpy(inlineUnits, block, bytes < old ? bytes : old);
            BlockPool::give(block, old);
        }
    } else if (wasInline) {
        // Out of the word into a block of its own, with all the units the
        // word held (an unallocated string holds none).
        T* block = static_cast<T*>(BlockPool::take(bytes));
        if (capacity != 0)
            std::memcpy(block, inlineUnits, capacity);
        buffer = block;
    } else {
        buffer = static_cast<T*>(BlockPool::change(buffer, capacity, bytes));
    }
    capacity = bytes;
}

// Makes room for `more` units after end; a gap at the front does not count. The first test keeps
// the size in bytes from wrapping. With end 5 and more 3, 9 units are needed.
template <class T> void TString<T>::reserve(unsigned more) {
    // A run of units goes to the tail only when room is left behind it.
    if (more >= 0xFFFFFFFFu / sizeof(T) - this->end)
        throw std::bad_alloc();
    unsigned need = this->end + more + 1;
    if (capacityUnits() < need)
        reallocTo(need);
}

template <class T> bool TString<T>::overlapsBuffer(const T* p, unsigned n) const {
    // Compared as addresses: a source inside our own buffer must be copied
    // before the buffer moves or its units shift.
    auto lo = reinterpret_cast<const char*>(units());
    auto hi = lo + capacity;
    auto a = reinterpret_cast<const char*>(p);
    auto b = a + n * sizeof(T);
    return n && a < hi && b > lo;
}

template <class T> void TString<T>::assign(const T* p, unsigned n) {
    // A source inside the buffer is never longer than the buffer, so no
    // reallocation happens before it is read.
    if (capacity < n * sizeof(T))
        reallocTo(n);
    if (n)
        std::memmove(units(), p, n * sizeof(T));
    this->start = 0;
    this->end = n;
}

template <class T> void TString<T>::assign(const TSubString<T>& view) {
    assign(view.data(), view.length());
}

template <class T> void TString<T>::assign(const T* s) { assign(s, zeroTerminatedLength(s)); }

template <class T> TString<T> TString<T>::operator=(const TSubString<T>& view) {
    assign(view);
    return *this;
}

template <class T> TString<T> TString<T>::operator=(const TString<T>& other) {
    assign(other.data(), other.length());
    return *this;
}

// Uses free units at the tail if they suffice, else moves the text down into the front gap, else
// grows the buffer. An overlapping source is copied first and the call repeated with the copy,
// which lies outside the buffer.
template <class T> void TString<T>::appendUnits(const T* p, unsigned n) {
    if (overlapsBuffer(p, n)) {
        // Units of the word itself are copied out of it on the stack.
        if (n * sizeof(T) <= kInlineBytes) {
            T copy[kInlineBytes / sizeof(T)];
            std::memcpy(copy, p, n * sizeof(T));
            appendUnits(copy, n);
            return;
        }
        std::vector<T> copy(p, p + n);
        appendUnits(copy.data(), n);
        return;
    }
    unsigned& start = this->start;
    unsigned& end = this->end;
    // A single unit fits in the tail when end is below the capacity; a run
    // of units only when strictly less than the capacity remains after it.
    bool tail = n == 1 ? end < capacityUnits() : end + n < capacityUnits();
    bool gap = n == 1 ? start != 0 : start > n;
    if (tail) {
        std::memcpy(units() + end, p, n * sizeof(T));
        end += n;
    } else if (gap) {
        // end stays where it is. With start 4, end 10 and a capacity of 10 units, adding 3 moves
        // the text to 1..6 and writes the new units to 7..9.
        T* u = units();
        std::memmove(u + start - n, u + start, (end - start) * sizeof(T));
        start -= n;
        std::memcpy(u + end - n, p, n * sizeof(T));
    } else {
        // The tail test also fails on an exact fit, which needs no growth. Growth is to just end +
        // n, without slack, so many small appends should call reserve first, as StringOFlow does.
        if (capacity < (end + n) * sizeof(T))
            reallocTo(end + n);
        if (n)
            std::memcpy(units() + end, p, n * sizeof(T));
        end += n;
    }
}

template <class T> void TString<T>::append(const TSubString<T>& view) {
    appendUnits(view.data(), view.length());
}

template <class T> void TString<T>::append(const T* s) { appendUnits(s, zeroTerminatedLength(s)); }

template <class T> void TString<T>::append(const T* p, unsigned n) { appendUnits(p, n); }

template <class T> void TString<T>::append(T unit) { appendUnits(&unit, 1); }

// Opens a hole of n units at pos, counted from the start of the text. A pos equal to the length
// appends; one beyond it is refused and changes nothing.
template <class T> bool TString<T>::insertUnits(unsigned pos, const T* p, unsigned n) {
    if (pos > length())
        return false;
    if (overlapsBuffer(p, n)) {
        if (n * sizeof(T) <= kInlineBytes) {
            T copy[kInlineBytes / sizeof(T)];
            std::memcpy(copy, p, n * sizeof(T));
            return insertUnits(pos, copy, n);
        }
        std::vector<T> copy(p, p + n);
        return insertUnits(pos, copy.data(), n);
    }
    unsigned& start = this->start;
    unsigned& end = this->end;
    unsigned len = end - start;
    // The gap is used when the tail lacks room or pos lies in the front half, so that fewer units
    // move. With start 4, 6 units of text and a buffer of 20, inserting 2 at pos 1 shifts one unit
    // down, at pos 5 one unit up.
    bool useGap = false;
    if (start >= n)
        useGap = end + n > capacityUnits() || pos < len / 2;
    else if (capacity < (end + n) * sizeof(T))
        reallocTo(end + n);
    T* u = units();
    if (useGap) {
        std::memmove(u + start - n, u + start, pos * sizeof(T));
        start -= n;
    } else {
        std::memmove(u + start + pos + n, u + start + pos, (len - pos) * sizeof(T));
        end += n;
    }
    // In the gap case start has already moved, so start + pos is the hole either way.
    if (n)
        std::memcpy(u + start + pos, p, n * sizeof(T));
    return true;
}

template <class T> bool TString<T>::insert(unsigned pos, T unit) { return insertUnits(pos, &unit, 1); }

template <class T> bool TString<T>::insert(unsigned pos, const T* s) {
    return insertUnits(pos, s, zeroTerminatedLength(s));
}

template <class T> bool TString<T>::insert(unsigned pos, const TSubString<T>& view) {
    return insertUnits(pos, view.data(), view.length());
}

template <class T> bool TString<T>::erase(unsigned pos, unsigned n) {
    unsigned& start = this->start;
    unsigned& end = this->end;
    unsigned len = end - start;
    if (pos > len)
        return false;
    if (n == 0)
        return true;
    // A range that runs past the end is refused, not cut short.
    if (n > len - pos || pos == len)
        return false;
    if (pos == 0) {
        start += n;
    } else if (pos + n == len) {
        end = start + pos;
    } else {
        T* u = units();
        unsigned behind = len - pos - n;
        // Moves the shorter side: in "abcdefgh", erasing 2 at 5 moves h down, while erasing 2 at 1
        // moves a up and widens the front gap.
        if (pos > behind) {
            std::memmove(u + start + pos, u + start + pos + n, behind * sizeof(T));
            end -= n;
        } else {
            std::memmove(u + start + n, u + start, pos * sizeof(T));
            start += n;
        }
    }
    return true;
}

// Writes a zero behind the text without counting it in the length. If the buffer is full to its
// end, the text slides one unit into the front gap, or without a gap the buffer grows by one. The
// pointer holds only until the string next changes.
template <class T> T* TString<T>::cStr() {
    unsigned& start = this->start;
    unsigned& end = this->end;
    if (end >= capacityUnits()) {
        if (start != 0) {
            T* u = units();
            std::memmove(u + start - 1, u + start, (end - start) * sizeof(T));
            --start;
            --end;
        } else {
            reallocTo(end + 1);
        }
    }
    T* u = units();
    u[end] = 0;
    return u + start;
}

// Removes at most one unit and tells whether it did, so a caller can loop to strip a run.
template <class T> bool TString<T>::chopLast(T unit) {
    if (this->end > this->start && units()[this->end - 1] == unit) {
        --this->end;
        return true;
    }
    return false;
}

template <class T> bool TString<T>::chopFirst(T unit) {
    if (this->end > this->start && units()[this->start] == unit) {
        ++this->start;
        return true;
    }
    return false;
}

template class TStringPtr<char>;
template class TStringPtr<unsigned short>;
template class TStringPtr<unsigned int>;
template class TSubString<char>;
template class TSubString<unsigned short>;
template class TSubString<unsigned int>;
template class TString<char>;
template class TString<unsigned short>;
template class TString<unsigned int>;

} // namespace KBL

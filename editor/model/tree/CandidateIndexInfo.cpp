#include "editor/model/tree/CandidateIndexInfo.h"

#include "editor/model/common/ShiftJisUtil.h"

#include "kbl/base/Buffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// No layer of a paragraph comes near this; a count above it in a file is
// refused before anything is allocated for it.
const unsigned kMaxFlagBytes = 1u << 24;

bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A decimal number of one or more digits that fits in 31 bits: the digits
// at *p up to the first other character; *p is left after them.
bool readNumber(const char** p, const char* end, uint32_t* out) {
    const char* first = *p;
    const char* q = first;
    uint32_t v = 0;
    unsigned d;
    while (q != end && (d = static_cast<unsigned char>(*q) - static_cast<unsigned>('0')) < 10) {
        v = v * 10 + d;
        ++q;
    }
    // Nine digits always fit in 31 bits; an empty number or a longer one
    // (leading zeros, or a corrupt file) is looked at again.
    const size_t digits = static_cast<size_t>(q - first);
    if (digits - 1 >= 9) {
        if (digits == 0)
            return false;
        uint64_t w = 0;
        for (const char* c = first; c != q; ++c) {
            w = w * 10 + (static_cast<unsigned char>(*c) - static_cast<unsigned>('0'));
            if (w > static_cast<uint64_t>(INT32_MAX))
                return false;
        }
        v = static_cast<uint32_t>(w);
    }
    *p = q;
    *out = v;
    return true;
}

// "00" to "99": two digits per step halve the divisions.
const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of v written backwards so that they end at `end`;
// the first character's address. Index texts are written for every
// translated paragraph, so this stays clear of any formatting machinery.
char* decimalBefore(char* end, long long v) {
    unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    while (u >= 100) {
        const unsigned r = static_cast<unsigned>(u % 100);
        u /= 100;
        *--end = kDigitPairs[2 * r + 1];
        *--end = kDigitPairs[2 * r];
    }
    if (u >= 10) {
        *--end = kDigitPairs[2 * u + 1];
        *--end = kDigitPairs[2 * u];
    } else {
        *--end = static_cast<char>('0' + u);
    }
    if (v < 0)
        *--end = '-';
    return end;
}

// The texts of 0 to 999, four bytes each: the digits, padded, and their
// count in the last byte. Nearly every number of an index text is an offset
// into one paragraph, so most numbers are a single copy from here.
struct SmallNumbers {
    char text[1000][4];
    constexpr SmallNumbers() : text() {
        for (int v = 0; v < 1000; ++v) {
            const int n = v >= 100 ? 3 : v >= 10 ? 2 : 1;
            int x = v;
            for (int i = n - 1; i >= 0; --i) {
                text[v][i] = static_cast<char>('0' + x % 10);
                x /= 10;
            }
            text[v][3] = static_cast<char>(n);
        }
    }
};
constexpr SmallNumbers kSmallNumbers;

// Gathers numbers in a block on the stack and hands them to the string a
// block at a time, so that a paragraph's index text is one allocation of
// its own size, not one per number nor one made for the longest numbers.
class NumberWriter {
public:
    explicit NumberWriter(KBL::TString<char>* out) : out(out) {}
    ~NumberWriter() { flush(); }
    NumberWriter(const NumberWriter&) = delete;
    NumberWriter& operator=(const NumberWriter&) = delete;

    // The separator (0 for none), then the number.
    void put(char separator, long long v) {
        if (used > sizeof block - 32)
            flush();
        if (separator)
            block[used++] = separator;
        if (v >= 0 && v < 1000) {
            const char* t = kSmallNumbers.text[v];
            std::memcpy(block + used, t, 4); // the block has room; the padding is overwritten later
            used += static_cast<unsigned char>(t[3]);
            return;
        }
        char digits[24];
        char* end = digits + sizeof digits;
        char* p = decimalBefore(end, v);
        const unsigned n = static_cast<unsigned>(end - p);
        std::memcpy(block + used, p, n);
        used += n;
    }
    // The numbers separated by commas. Index texts are the bulk of what a
    // translated paragraph writes, so the common small number stays a single
    // copy with no call or branch on the separator.
    void putList(const int32_t* items, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (used > sizeof block - 32)
                flush();
            block[used] = ',';
            used += i != 0;
            const int32_t v = items[i];
            if (v >= 0 && v < 1000) {
                const char* t = kSmallNumbers.text[v];
                std::memcpy(block + used, t, 4);
                used += static_cast<unsigned char>(t[3]);
            } else {
                put(0, v);
            }
        }
    }
    void flush() {
        if (used)
            out->append(block, used);
        used = 0;
    }

private:
    KBL::TString<char>* out;
    char block[4096];
    unsigned used = 0;
};

// The walk over two braille (or kana) texts that differ only in spaces:
// same(i, j) for a byte present on both sides, inserted(i, j) when new[j]
// is a space the old text lacks before old[i], removed(i, j) when old[i] is
// a space the new text lacks before new[j]. It stops at the first other
// difference and answers where it stopped.
struct SpaceWalk {
    template <class Same, class Inserted, class Removed>
    static void run(const KBL::TSubString<char>& oldText, const KBL::TSubString<char>& newText, Same same,
                    Inserted inserted, Removed removed, unsigned* stopOld, unsigned* stopNew) {
        const char* o = oldText.data();
        const char* n = newText.data();
        unsigned on = oldText.length(), nn = newText.length();
        unsigned i = 0, j = 0;
        while (i < on && j < nn) {
            if (o[i] == n[j]) {
                same(i, j);
                ++i;
                ++j;
            } else if (n[j] == ' ' && j + 1 < nn && o[i] == n[j + 1]) {
                inserted(i, j);
                same(i, j + 1);
                ++i;
                j += 2;
            } else if (o[i] == ' ' && i + 1 < on && o[i + 1] == n[j]) {
                removed(i, j);
                ++i;
            } else {
                break;
            }
        }
        *stopOld = i;
        *stopNew = j;
    }
};

// The new position of every old position 0 .. old length, from the walk;
// past the point where the walk stopped the last shift goes on.
std::vector<int32_t> positionMap(const KBL::TSubString<char>& oldText, const KBL::TSubString<char>& newText) {
    unsigned on = oldText.length(), nn = newText.length();
    std::vector<int32_t> map(on + 1, 0);
    unsigned si = 0, sj = 0;
    SpaceWalk::run(
        oldText, newText, [&](unsigned i, unsigned j) { map[i] = static_cast<int32_t>(j); },
        [](unsigned, unsigned) {}, [&](unsigned i, unsigned j) { map[i] = static_cast<int32_t>(j); }, &si, &sj);
    for (unsigned i = si; i <= on; ++i) {
        long long v = static_cast<long long>(i) + sj - si;
        map[i] = static_cast<int32_t>(v < 0 ? 0 : (v > nn ? nn : v));
    }
    map[on] = static_cast<int32_t>(nn);
    return map;
}

// Flags carried across the walk: a byte on both sides keeps its flag, a
// space inserted or removed marks its neighbour on the new side.
std::vector<unsigned char> carryFlags(const KBL::TSubString<char>& oldText, const KBL::TSubString<char>& newText,
                                      const std::vector<unsigned char>* oldFlags) {
    std::vector<unsigned char> flags(newText.length(), 0);
    auto oldFlag = [&](unsigned i) -> unsigned char {
        return (oldFlags && i < oldFlags->size()) ? (*oldFlags)[i] : 0;
    };
    unsigned si, sj;
    SpaceWalk::run(
        oldText, newText, [&](unsigned i, unsigned j) { flags[j] |= oldFlag(i); },
        [&](unsigned, unsigned j) { flags[j] |= CandidateIndexInfo::SpaceChanged; },
        [&](unsigned, unsigned j) { flags[j] |= CandidateIndexInfo::SpaceChanged; }, &si, &sj);
    return flags;
}

int32_t clampTo(int64_t v, unsigned limit) {
    return static_cast<int32_t>(v < 0 ? 0 : (v > limit ? limit : v));
}

} // namespace

void CandidateIndexInfo::assign(const CandidateIndexInfo& other) {
    clear();
    hk.assign(other.hk);
    count_ = other.count_;
    hkidx = other.hkidx;
    zkidx = other.zkidx;
    bridx = other.bridx;
    ce = other.ce;
    zkce = other.zkce;
    brce = other.brce;
}

void CandidateIndexInfo::clear() {
    hk.clear();
    count_ = 0;
    hkidx.reset();
    zkidx.reset();
    bridx.reset();
    ce.reset();
    zkce.reset();
    brce.reset();
}

void CandidateIndexInfo::clearHalfKana() {
    hkidx.reset();
    ce.reset();
}

void CandidateIndexInfo::clearKana() {
    zkidx.reset();
    zkce.reset();
}

void CandidateIndexInfo::clearBraille() {
    bridx.reset();
    brce.reset();
}

void CandidateIndexInfo::clearBrce() {
    for (unsigned char& b : brce.items)
        b = 0;
}

void CandidateIndexInfo::setHkidx(const int32_t* entries, unsigned n) {
    hkidx.assign(entries, n);
    count_ = entries ? n : 0;
}

void CandidateIndexInfo::setHkidx(const unsigned short* entries, unsigned n) {
    hkidx.assign(entries, n);
    count_ = entries ? n : 0;
}

void CandidateIndexInfo::setFlags(Flags* slot, const unsigned char* bytes, unsigned n) { slot->assign(bytes, n); }

unsigned char CandidateIndexInfo::flagOfEngineCode(unsigned code) {
    return code == 1 ? CandidateWord : (code == 2 ? CandidateWord | SecondKind : 0);
}

void CandidateIndexInfo::setCeFromEngine(const unsigned short* codes, unsigned n) {
    ce.reset();
    if (!codes)
        return;
    ce.present = true;
    ce.items.resize(n);
    for (unsigned i = 0; i < n; ++i)
        ce.items[i] = flagOfEngineCode(codes[i]);
}

bool CandidateIndexInfo::hasCandidates() const {
    for (unsigned char b : ce.items)
        if (b)
            return true;
    return false;
}

void CandidateIndexInfo::flagsPerHk(const unsigned short* codes, std::vector<unsigned char>* out) const {
    std::vector<unsigned char>& tmp = *out;
    tmp.assign(hk.length(), 0);
    for (unsigned i = 0; i < count_ && i < hkidx.size(); ++i) {
        unsigned char flag = codes ? flagOfEngineCode(codes[i]) : (i < ce.size() ? ce.items[i] : 0);
        int32_t p = hkidx.items[i];
        if (flag && p >= 0 && static_cast<unsigned>(p) < tmp.size())
            tmp[p] = flag;
    }
}

void CandidateIndexInfo::kanaOffsetsOfHk(std::vector<int32_t>* out) const {
    // One half-width kana becomes one two-byte kana, except that a letter
    // with its voiced mark becomes one two-byte kana together; a two-byte
    // character stays as it is, its trail byte never taken for a kana.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(hk.data());
    unsigned n = hk.length();
    std::vector<int32_t>& at = *out;
    at.assign(n + 1, 0);
    int32_t shift = 0;
    unsigned p = 0;
    while (p < n) {
        at[p] = static_cast<int32_t>(p) + shift;
        unsigned char c = s[p];
        if (isHalfWidthKana(c)) {
            if (p + 1 < n && isVoicedHalfKanaPair(c, s[p + 1])) {
                at[p + 1] = static_cast<int32_t>(p + 1) + shift;
                p += 2;
            } else {
                ++shift;
                ++p;
            }
        } else if (isLeadByte(c) && p + 1 < n) {
            at[p + 1] = static_cast<int32_t>(p + 1) + shift;
            p += 2;
        } else {
            ++p;
        }
    }
    at[n] = static_cast<int32_t>(n) + shift;
}

namespace {

// Work arrays of the record builders, kept per thread from call to call:
// every translated paragraph builds its record, and a fresh array each
// time would go through the general heap four times a paragraph.
std::vector<unsigned char>& flagScratch() {
    thread_local std::vector<unsigned char> v;
    return v;
}

std::vector<int32_t>& offsetScratch() {
    thread_local std::vector<int32_t> v;
    return v;
}

} // namespace

void CandidateIndexInfo::buildZkce(const unsigned short* codes, unsigned kanaLength) {
    std::vector<unsigned char>& tmp = flagScratch();
    flagsPerHk(codes, &tmp);
    std::vector<int32_t>& at = offsetScratch();
    kanaOffsetsOfHk(&at);
    zkce.reset();
    zkce.present = true;
    zkce.items.assign(kanaLength, 0);
    for (unsigned p = 0; p < tmp.size(); ++p) {
        int32_t k = at[p];
        if (tmp[p] && k >= 0 && static_cast<unsigned>(k) < kanaLength)
            zkce.items[k] = tmp[p];
    }
}

void CandidateIndexInfo::buildBrce(const unsigned short* hkToBraille, unsigned n, unsigned brailleLength,
                                   const unsigned short* codes) {
    std::vector<unsigned char>& tmp = flagScratch();
    flagsPerHk(codes, &tmp);
    brce.reset();
    brce.present = true;
    brce.items.assign(brailleLength, 0);
    if (!hkToBraille)
        return;
    for (unsigned p = 0; p < tmp.size() && p < n; ++p)
        if (tmp[p] && hkToBraille[p] < brailleLength)
            brce.items[hkToBraille[p]] = tmp[p];
}

void CandidateIndexInfo::appendBridx(const unsigned short* hkToBraille, unsigned n, unsigned brailleLength) {
    bridx.reset();
    bridx.present = true;
    bridx.items.assign(count_ + 1, 0);
    for (unsigned i = 0; i < count_; ++i) {
        int32_t p = i < hkidx.size() ? hkidx.items[i] : -1;
        bool known = hkToBraille && p >= 0 && static_cast<unsigned>(p) < n;
        bridx.items[i] = known ? clampTo(hkToBraille[p], brailleLength) : static_cast<int32_t>(brailleLength);
    }
    bridx.items[count_] = static_cast<int32_t>(brailleLength);
}

void CandidateIndexInfo::appendZkidx(unsigned kanaLength) {
    std::vector<int32_t>& at = offsetScratch();
    kanaOffsetsOfHk(&at);
    zkidx.reset();
    zkidx.present = true;
    zkidx.items.assign(count_ + 1, 0);
    for (unsigned i = 0; i < count_; ++i) {
        int32_t p = i < hkidx.size() ? hkidx.items[i] : 0;
        int64_t k = p < 0 ? 0 : (static_cast<unsigned>(p) < at.size() ? at[p] : at.back() + (p - (int64_t)hk.length()));
        zkidx.items[i] = clampTo(k, kanaLength);
    }
    zkidx.items[count_] = static_cast<int32_t>(kanaLength);
}

void CandidateIndexInfo::remapBrce(const KBL::TSubString<char>& oldBraille, const KBL::TSubString<char>& newBraille) {
    std::vector<unsigned char> flags = carryFlags(oldBraille, newBraille, brce.present ? &brce.items : nullptr);
    brce.present = true;
    brce.items.swap(flags);
}

void CandidateIndexInfo::carryOver(const KBL::TSubString<char>& oldBraille, const KBL::TSubString<char>& newBraille,
                                   const unsigned short* brailleToHk, unsigned mapCount,
                                   const KBL::TSubString<char>& oldKana, KBL::TString<char>* newKana) {
    // The old kana may be the very string the new kana goes into.
    const KBL::TString<char> oldKanaText(oldKana);
    const unsigned hkLength = hk.length();
    // Where word division added or dropped a space in the braille, the
    // same happens in the reading.
    std::vector<unsigned char> insertBefore(hkLength, 0), remove(hkLength, 0);
    auto hkOf = [&](unsigned i) -> unsigned {
        return (brailleToHk && i < mapCount) ? brailleToHk[i] : 0xFFFFu;
    };
    unsigned si, sj;
    SpaceWalk::run(
        oldBraille, newBraille, [](unsigned, unsigned) {},
        [&](unsigned i, unsigned) {
            unsigned p = hkOf(i);
            if (p < hkLength)
                insertBefore[p] = 1;
        },
        [&](unsigned i, unsigned) {
            unsigned p = hkOf(i);
            if (p < hkLength && hk.data()[p] == ' ')
                remove[p] = 1;
        },
        &si, &sj);
    remapBrce(oldBraille, newBraille);

    KBL::TString<char> newHk;
    std::vector<int32_t> hkMoved(hkLength + 1, 0);
    int32_t shift = 0;
    for (unsigned p = 0; p < hkLength; ++p) {
        if (insertBefore[p]) {
            newHk.append(' ');
            ++shift;
        }
        hkMoved[p] = static_cast<int32_t>(p) + shift;
        if (remove[p])
            --shift;
        else
            newHk.append(hk.data()[p]);
    }
    hkMoved[hkLength] = static_cast<int32_t>(hkLength) + shift;
    for (int32_t& e : hkidx.items)
        e = (e >= 0 && static_cast<unsigned>(e) <= hkLength) ? hkMoved[e] : e + shift;
    hk.assign(newHk);

    KBL::Buffer kana(hk.length() * 2 + 4);
    unsigned kanaLength = halfKanaToHiragana(hk.cStr(), &kana);
    newKana->assign(reinterpret_cast<const char*>(kana.block), kanaLength);

    std::vector<unsigned char> kanaFlags = carryFlags(oldKanaText, *newKana, zkce.present ? &zkce.items : nullptr);
    zkce.present = true;
    zkce.items.swap(kanaFlags);

    auto renumber = [](Index* a, const std::vector<int32_t>& map, unsigned newLength) {
        if (!a->present || a->items.empty())
            return;
        for (int32_t& e : a->items)
            e = (e >= 0 && static_cast<size_t>(e) < map.size()) ? map[e] : static_cast<int32_t>(newLength);
        a->items.back() = static_cast<int32_t>(newLength);
    };
    renumber(&zkidx, positionMap(oldKanaText, *newKana), newKana->length());
    renumber(&bridx, positionMap(oldBraille, newBraille), newBraille.length());
}

bool CandidateIndexInfo::hkString(KBL::TString<char>* out) const {
    out->assign(hk);
    return true;
}

namespace {

bool indexText(bool present, const std::vector<int32_t>& items, KBL::TString<char>* out) {
    out->clear();
    if (!present)
        return false;
    NumberWriter w(out);
    w.putList(items.data(), items.size());
    return true;
}

bool flagText(bool present, const std::vector<unsigned char>& items, KBL::TString<char>* out) {
    out->clear();
    if (!present)
        return false;
    NumberWriter w(out);
    w.put(0, static_cast<long long>(items.size()));
    // Most bytes carry no flag: runs of them are passed over eight at a time.
    const unsigned char* d = items.data();
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        while (i + 8 <= n) {
            uint64_t eight;
            std::memcpy(&eight, d + i, 8);
            if (eight)
                break;
            i += 8;
        }
        if (i < n && d[i]) {
            w.put(',', static_cast<long long>(i));
            w.put(':', d[i]);
        }
    }
    return true;
}

// The commas of a text, eight bytes at a time: the library's count widens
// every byte to a 64-bit counter, which costs more than the parse of the
// numbers between the commas.
size_t countCommas(const char* p, const char* end) {
    size_t n = 0;
    for (; end - p >= 8; p += 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        const uint64_t t = x ^ 0x2C2C2C2C2C2C2C2Cull;
        // The top bit of every byte that was a comma (now 0); the low seven
        // bits are added without carrying into the next byte.
        const uint64_t zero = ~((((t & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | t) | 0x7F7F7F7F7F7F7F7Full);
        // One per comma byte, summed into the top byte.
        n += static_cast<size_t>(((zero >> 7) * 0x0101010101010101ull) >> 56);
    }
    for (; p != end; ++p)
        n += *p == ',';
    return n;
}

// Entries above maxValue are refused like malformed ones.
bool parseIndex(const KBL::TSubString<char>& text, std::vector<int32_t>* out, uint32_t maxValue = INT32_MAX) {
    const char* p = text.data();
    const char* end = p + text.length();
    if (p == end) {
        out->clear();
        return true;
    }
    // Sized once: the index holds an entry per character, and loading a
    // book reads more of these numbers than anything else. Every comma is
    // followed by an entry, so the entries written never pass the count.
    out->resize(countCommas(p, end) + 1);
    int32_t* entry = out->data();
    for (;;) {
        uint32_t v;
        if (!readNumber(&p, end, &v) || v > maxValue)
            return false;
        *entry++ = static_cast<int32_t>(v);
        if (p == end)
            return true;
        if (*p != ',' || ++p == end)
            return false;
    }
}

// The count first, then index:value items; limit, when not 0, is the one
// count accepted.
bool parseFlags(const KBL::TSubString<char>& text, std::vector<unsigned char>* out, bool checkLimit,
                unsigned limit) {
    out->clear();
    const char* p = text.data();
    const char* end = p + text.length();
    if (p == end)
        return true;
    // One pass over the text: each number is read where it stands and the
    // character after it must be the separator its place asks for.
    auto separatorIs = [&](char c) { return p != end && *p == c && (++p, true); };
    uint32_t count = 0;
    if (!readNumber(&p, end, &count) || count > kMaxFlagBytes || (checkLimit && count != limit))
        return false;
    out->assign(count, 0);
    unsigned char* flags = out->data();
    while (p != end) {
        uint32_t index, value;
        if (!separatorIs(',') || !readNumber(&p, end, &index) || !separatorIs(':') ||
            !readNumber(&p, end, &value))
            return false;
        if (index >= count || value > 0xFF)
            return false;
        flags[index] = static_cast<unsigned char>(value);
    }
    return true;
}

} // namespace

bool CandidateIndexInfo::hkidxText(KBL::TString<char>* out) const { return indexText(hkidx.present, hkidx.items, out); }
bool CandidateIndexInfo::zkidxText(KBL::TString<char>* out) const { return indexText(zkidx.present, zkidx.items, out); }
bool CandidateIndexInfo::bridxText(KBL::TString<char>* out) const { return indexText(bridx.present, bridx.items, out); }
bool CandidateIndexInfo::ceText(KBL::TString<char>* out) const { return flagText(ce.present, ce.items, out); }
bool CandidateIndexInfo::zkceText(KBL::TString<char>* out) const { return flagText(zkce.present, zkce.items, out); }
bool CandidateIndexInfo::brceText(KBL::TString<char>* out) const { return flagText(brce.present, brce.items, out); }

bool CandidateIndexInfo::fromAttributes(const Texts& t) {
    clear();
    bool ok = t.hk && t.hkidx && t.zkidx && t.bridx && t.ce && t.zkce && t.brce;
    if (ok) {
        hk.assign(*t.hk);
        ok = parseIndex(*t.hkidx, &hkidx.items) && parseIndex(*t.zkidx, &zkidx.items) &&
             parseIndex(*t.bridx, &bridx.items);
    }
    if (ok) {
        count_ = hkidx.size();
        auto fits = [&](const Index& a) { return a.size() == count_ + 1 || (count_ == 0 && a.size() == 0); };
        ok = fits(zkidx) && fits(bridx);
    }
    if (ok) {
        // A flag count must be the length of its layer, which the index
        // arrays' last entries give; a text count is the number of entries.
        auto lastOf = [](const Index& a) { return a.items.empty() ? 0u : static_cast<unsigned>(a.items.back()); };
        ok = parseFlags(*t.ce, &ce.items, true, count_) &&
             parseFlags(*t.zkce, &zkce.items, !zkidx.items.empty(), lastOf(zkidx)) &&
             parseFlags(*t.brce, &brce.items, !bridx.items.empty(), lastOf(bridx));
    }
    if (!ok) {
        clear();
        return false;
    }
    hkidx.present = zkidx.present = bridx.present = true;
    ce.present = zkce.present = brce.present = true;
    return true;
}

bool CandidateIndexInfo::fromAttributesFitting(const Texts& t, unsigned textLength, unsigned kanaLength,
                                               unsigned brailleLength) {
    clear();
    bool ok = t.hk && t.hkidx && t.zkidx && t.bridx && t.ce && t.zkce && t.brce;
    if (ok) {
        hk.assign(*t.hk);
        ok = parseIndex(*t.hkidx, &hkidx.items, hk.length()) && hkidx.size() == textLength;
    }
    // Both other indexes have an entry per text byte and one for the end,
    // which is their layer's length.
    auto endsAt = [&](const Index& a, unsigned length) {
        return a.size() == textLength + 1 && a.items.back() == static_cast<int32_t>(length);
    };
    ok = ok && parseIndex(*t.zkidx, &zkidx.items, kanaLength) && endsAt(zkidx, kanaLength) &&
         parseIndex(*t.bridx, &bridx.items, brailleLength) && endsAt(bridx, brailleLength);
    ok = ok && parseFlags(*t.ce, &ce.items, true, textLength) && ce.size() == textLength &&
         parseFlags(*t.zkce, &zkce.items, true, kanaLength) && zkce.size() == kanaLength &&
         parseFlags(*t.brce, &brce.items, true, brailleLength) && brce.size() == brailleLength;
    if (!ok) {
        clear();
        return false;
    }
    count_ = textLength;
    hkidx.present = zkidx.present = bridx.present = true;
    ce.present = zkce.present = brce.present = true;
    return true;
}

bool CandidateIndexInfo::fitsLengths(unsigned textLength, unsigned kanaLength, unsigned brailleLength) const {
    if (count_ != textLength || (hkidx.present && hkidx.size() != count_))
        return false;
    for (int32_t e : hkidx.items)
        if (e < 0 || static_cast<unsigned>(e) > hk.length())
            return false;
    auto indexFits = [&](const Index& a, unsigned length) {
        if (!a.present)
            return true;
        if (a.size() != count_ + 1 || a.items.back() != static_cast<int32_t>(length))
            return false;
        for (int32_t e : a.items)
            if (e < 0 || static_cast<unsigned>(e) > length)
                return false;
        return true;
    };
    auto flagsFit = [](const Flags& f, unsigned length) { return !f.present || f.size() == length; };
    return indexFits(zkidx, kanaLength) && indexFits(bridx, brailleLength) && flagsFit(ce, textLength) &&
           flagsFit(zkce, kanaLength) && flagsFit(brce, brailleLength);
}

int32_t CandidateIndexInfo::entryAt(const Index& a, unsigned t) const {
    if (!a.present || a.items.empty())
        return 0;
    return a.items[t < a.size() ? t : a.size() - 1];
}

unsigned CandidateIndexInfo::firstAtLeast(const Index& a, int32_t offset) const {
    if (!a.present)
        return count_;
    for (unsigned t = 0; t < count_ && t < a.size(); ++t)
        if (a.items[t] >= offset)
            return t;
    return count_;
}

#ifndef KBL_BASE_JAPANESECORES_H
#define KBL_BASE_JAPANESECORES_H

#include "kbl/base/CodeBlock.h"
#include "kbl/base/CodeTables.h"
#include "kbl/base/ConverterCore.h"
#include "kbl/base/Exception.h"

namespace KBL {

// Cores of the steps between the Japanese encodings and UCS-2. Byte
// encodings are handled as unsigned byte values.

enum JapaneseByteFlags {
    JA_SJIS_LEAD = 1,   // 0x81-0x9F, 0xE0-0xEF
    JA_JIS = 2,         // 0x21-0x7E
    JA_EUC = 4,         // 0xA1-0xFE
    JA_KATAKANA = 8,    // 0xA1-0xDF
    JA_SJIS_TRAIL = 16  // 0x40-0xFC
};
extern const unsigned char japaneseByteClass[256];

// The Shift_JIS coding rules of JIS X 0208, applied to whole lead ranges.
void eucToSjisBytes(unsigned e1, unsigned e2, unsigned* s1, unsigned* s2);
void jisToSjisBytes(unsigned j1, unsigned j2, unsigned* s1, unsigned* s2);
void sjisToEucBytes(unsigned s1, unsigned s2, unsigned* e1, unsigned* e2);
void sjisToJisBytes(unsigned s1, unsigned s2, unsigned* j1, unsigned* j2);

inline bool isSjisLead(unsigned c) { return japaneseByteClass[c & 0xFF] & JA_SJIS_LEAD; }
inline bool isKatakanaByte(unsigned c) { return japaneseByteClass[c & 0xFF] & JA_KATAKANA; }

template <class K> inline void putCode(K& out, unsigned code)
{
    if (code > 0xFFFF)
        out.put(code >> 16);
    if (code > 0xFF)
        out.put((code >> 8) & 0xFF);
    out.put(code & 0xFF);
}

// EUC-JP to Shift_JIS by arithmetic; JIS X 0212 characters are dropped. With
// Ms (EUC-JP-MS to code page 932) the vendor rows that the two place
// differently (user area, IBM extensions) go through their table instead.
// A byte that cannot start a character is dropped rather than passed on as
// a 0x00 that would cut the text short.
// EUC-JP to Shift_JIS over a whole block. A character of the supplementary
// plane, or a pair without a Shift_JIS form, is dropped, or with `mark`
// given as the geta mark 0x81 0xAC.
inline void eucJpToSjisBlock(const UnitBlock& in, UnitBlock& out, bool mark)
{
    const unsigned char* p = in.units<unsigned char>();
    const unsigned char* e = p + in.size();
    out.reset(1, in.size() + 1);
    unsigned char* o = out.units<unsigned char>();
    unsigned char* const start = o;
    while (p < e) {
        unsigned c = *p;
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
            ++p;
        } else if (c == 0x8E) {
            if (e - p < 2)
                break;
            *o++ = p[1];
            p += 2;
        } else if (c == 0x8F) {
            if (e - p < 3)
                break;
            if (mark) {
                *o++ = 0x81;
                *o++ = 0xAC;
            }
            p += 3;
        } else if (c < 0xA1 || c > 0xFE) {
            ++p;
        } else {
            if (e - p < 2)
                break;
            unsigned s1, s2;
            eucToSjisBytes(c, p[1], &s1, &s2);
            p += 2;
            if (s2 == 0) {
                if (!mark)
                    continue;
                s1 = 0x81;
                s2 = 0xAC;
            }
            *o++ = static_cast<unsigned char>(s1);
            *o++ = static_cast<unsigned char>(s2);
        }
    }
    out.setSize(static_cast<size_t>(o - start));
}

template <bool Ms> struct EucToSjisCore : ConverterCoreBase {
    typedef char In;
    typedef char Out;

    // The plain pair in one loop; the vendor tables take the steps.
    static void runBlock(const UnitBlock& in, UnitBlock& out)
    {
        if (Ms) {
            runGenericBlock<EucToSjisCore>(in, out);
            return;
        }
        eucJpToSjisBlock(in, out, false);
    }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        while (c == 0x8F) {
            unsigned c2 = in.get();
            unsigned c3 = in.get();
            if (Ms) {
                unsigned code = lookupVendorCode(eucJpMsToCp932Table, eucJpMsToCp932Count,
                                                 0x8F0000 | (c2 << 8) | c3);
                if (code) {
                    atStart = false;
                    putCode(out, code);
                    return;
                }
            }
            c = in.get();
        }
        atStart = false;
        if (c < 0x80) {
            out.put(c);
            return;
        }
        if (c == 0x8E) {
            out.put(in.get());
            return;
        }
        if (c < 0xA1 || c > 0xFE)
            return;
        unsigned c2 = in.get();
        if (Ms && c >= 0xF5) {
            unsigned code = lookupVendorCode(eucJpMsToCp932Table, eucJpMsToCp932Count, (c << 8) | c2);
            if (code) {
                putCode(out, code);
                return;
            }
        }
        unsigned s1, s2;
        eucToSjisBytes(c, c2, &s1, &s2);
        // A follower outside the EUC range can come out as 0x00, which
        // would cut the text short: such a pair is dropped.
        if (s2 == 0)
            return;
        out.put(s1);
        out.put(s2);
    }
};

// Shift_JIS to EUC-JP by arithmetic; bytes that lead nothing go out behind
// 0x8E. With Ms (code page 932 to EUC-JP-MS) the NEC-selected and IBM
// extension rows and the user area take their EUC-JP-MS codes from a table,
// and an undefined code of those rows is dropped.
template <bool Ms> struct SjisToEucCore : ConverterCoreBase {
    typedef char In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        if (c < 0x80) {
            atStart = false;
            out.put(c);
            return;
        }
        if (Ms && ((c >= 0xED && c <= 0xEE) || (c >= 0xF0 && c <= 0xFC))) {
            unsigned c2 = in.get();
            unsigned code = lookupVendorCode(cp932ToEucJpMsTable, cp932ToEucJpMsCount, (c << 8) | c2);
            if (code) {
                atStart = false;
                putCode(out, code);
            }
            return;
        }
        atStart = false;
        if (isSjisLead(c)) {
            unsigned c2 = in.get();
            unsigned e1, e2;
            sjisToEucBytes(c, c2, &e1, &e2);
            // A follower beyond the Shift_JIS range can come out as 0x00.
            if (e2 == 0)
                return;
            out.put(e1);
            out.put(e2);
            return;
        }
        out.put(0x8E);
        out.put(c);
    }
};

// ISO-2022-JP to Shift_JIS or EUC-JP. Mode: 1 ASCII, 2 JIS-Roman,
// 3 JIS C 6226-1978, 4 JIS X 0208-1983.
template <bool ToEuc> struct Iso2022JpDecodeCore {
    typedef char In;
    typedef char Out;
    static const bool writesAtEnd = false;
    int mode = 1;
    void rewind() { mode = 1; }
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        while (c == 0x1B) {
            unsigned b = in.get();
            if (b == '(') {
                unsigned b2 = in.get();
                if (b2 == 'B')
                    mode = 1;
                else if (b2 == 'J')
                    mode = 2;
            } else if (b == '$') {
                unsigned b2 = in.get();
                if (b2 == '@')
                    mode = 3;
                else if (b2 == 'B')
                    mode = 4;
            }
            c = in.get();
        }
        if (mode <= 2) {
            atStart = false;
            out.put(c);
            return;
        }
        unsigned c2 = in.get();
        unsigned b1, b2;
        if (ToEuc) {
            b1 = (c + 0x80) & 0xFF;
            b2 = (c2 + 0x80) & 0xFF;
        } else {
            jisToSjisBytes(c, c2, &b1, &b2);
        }
        // Bytes with the high bit set have no place in ISO-2022-JP; one that
        // would come out as 0x00 drops its pair.
        if (b1 == 0 || b2 == 0)
            return;
        atStart = false;
        out.put(b1);
        out.put(b2);
    }
};

// The writing side shared by the three encoders into ISO-2022-JP: the
// escape sequence goes out only when the mode changes, and the end of the
// input returns to ASCII with ESC ( B.
struct Iso2022JpEncodeBase {
    static const bool writesAtEnd = true;
    int mode = 1;
    void rewind() { mode = 1; }
    template <class K> void ascii(K& out, unsigned c)
    {
        if (mode != 1) {
            mode = 1;
            out.put(0x1B), out.put('('), out.put('B');
        }
        out.put(c);
    }
    template <class K> void roman(K& out, unsigned c)
    {
        if (mode != 2) {
            mode = 2;
            out.put(0x1B), out.put('('), out.put('J');
        }
        out.put(c);
    }
    template <class K> void kanji(K& out, unsigned j1, unsigned j2)
    {
        if (mode != 4) {
            mode = 4;
            out.put(0x1B), out.put('$'), out.put('B');
        }
        out.put(j1);
        out.put(j2);
    }
    // Runs one step of `derived`; at the end of input outside ASCII it puts
    // the closing ESC ( B instead, and the next step meets the end again.
    template <class D, class S, class K> void guarded(D& derived, S& in, K& out, bool& atStart)
    {
        try {
            derived.encode(in, out, atStart);
        } catch (const IOException& e) {
            if (e.code != IO_END_OF_INPUT || mode == 1)
                throw;
            mode = 1;
            out.put(0x1B), out.put('('), out.put('B');
        }
    }
};

// EUC-JP to ISO-2022-JP: JIS X 0212 and half-width katakana have no form
// there and are dropped, and so is a byte that leads nothing.
struct EucToIso2022JpCore : Iso2022JpEncodeBase {
    typedef char In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart) { guarded(*this, in, out, atStart); }
    template <class S, class K> void encode(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        for (;;) {
            if (c == 0x8F) {
                in.get();
                in.get();
            } else if (c == 0x8E) {
                in.get();
            } else {
                break;
            }
            c = in.get();
        }
        if (c < 0x80) {
            atStart = false;
            ascii(out, c);
            return;
        }
        if (c < 0xA1 || c > 0xFE)
            return;
        unsigned c2 = in.get();
        // A follower 0x80 would come out as 0x00.
        if (c2 == 0x80)
            return;
        atStart = false;
        kanji(out, c - 0x80, (c2 - 0x80) & 0xFF);
    }
};

// Shift_JIS to ISO-2022-JP: half-width katakana are dropped, and so are
// bytes that form no character.
struct SjisToIso2022JpCore : Iso2022JpEncodeBase {
    typedef char In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart) { guarded(*this, in, out, atStart); }
    template <class S, class K> void encode(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        while (isKatakanaByte(c))
            c = in.get();
        if (c < 0x80) {
            atStart = false;
            ascii(out, c);
            return;
        }
        if (!isSjisLead(c))
            return;
        unsigned c2 = in.get();
        if (c2 < 0x40 || c2 > 0xFC)
            return;
        unsigned j1, j2;
        sjisToJisBytes(c, c2, &j1, &j2);
        atStart = false;
        kanji(out, j1, j2);
    }
};

// UCS-2 to ISO-2022-JP: ASCII below 0x80 (so U+005C and U+007E stay ASCII),
// JIS X 0208 through the table, the yen sign and the overline as JIS-Roman.
struct Ucs2ToIso2022JpCore : Iso2022JpEncodeBase {
    typedef unsigned short In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart) { guarded(*this, in, out, atStart); }
    template <class S, class K> void encode(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        if (u < 0x80) {
            atStart = false;
            ascii(out, u);
            return;
        }
        unsigned r = lookupSparseTable(u, ucs2ToIso2022JpTable);
        if (r == SPARSE_ABSENT || (r >= 0x80 && r <= 0xFF))
            return;
        atStart = false;
        if (r > 0xFF)
            kanji(out, r >> 8, r & 0xFF);
        else
            roman(out, r);
    }
};

// UCS-2 to a byte encoding through a table (Shift_JIS, code page 932, code
// page 1252): controls and DEL pass, unmapped characters are dropped.
template <const SparseTable& Table> struct Ucs2ToTableCore : ConverterCoreBase {
    typedef unsigned short In;
    typedef char Out;

    static void runBlock(const UnitBlock& in, UnitBlock& out)
    {
        const unsigned short* d = denseTableOf<Table, true>();
        const unsigned short* p = in.units<unsigned short>();
        const unsigned short* e = p + in.size();
        out.reset(1, in.size() * 2 + 1);
        unsigned char* o = out.units<unsigned char>();
        unsigned char* const start = o;
        for (; p < e; ++p) {
            unsigned r = d[*p];
            if (r == SPARSE_ABSENT)
                continue;
            if (r > 0xFF)
                *o++ = static_cast<unsigned char>(r >> 8);
            *o++ = static_cast<unsigned char>(r);
        }
        out.setSize(static_cast<size_t>(o - start));
    }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        if (u < 0x20 || u == 0x7F) {
            atStart = false;
            out.put(u);
            return;
        }
        unsigned r = lookupSparseTable(u, Table);
        if (r == SPARSE_ABSENT)
            return;
        atStart = false;
        if (r > 0xFF)
            out.put(r >> 8);
        out.put(r & 0xFF);
    }
};

// UCS-2 to EUC-JP.
struct Ucs2ToEucJpCore : ConverterCoreBase {
    typedef unsigned short In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        unsigned r;
        if (u <= 0x80)
            r = u;
        else if (u == 0x203E)
            r = 0x7E;
        else if (u == 0xA5)
            r = 0x5C;
        else if ((r = lookupSparseTable(u, ucs2ToJisTable)) != SPARSE_ABSENT)
            r |= 0x8080;
        else if (u >= 0xFF61 && u <= 0xFF9F)
            r = 0x8E00 | ((u & 0xFF) + 0x40);
        else
            return;
        atStart = false;
        putCode(out, r);
    }
};

// Shift_JIS to UCS-2. Text labelled Shift_JIS often holds the vendor codes
// of code page 932 (NEC special characters, NEC-selected IBM extensions),
// and no detector can tell the two apart, so a double-byte code that Shift_JIS
// leaves undefined is decoded as code page 932 decodes it; a code neither
// defines is dropped, never passed on as the noncharacter U+FFFF. Bytes that
// start nothing (0x80, 0xA0, 0xF0-0xFF) are dropped as well.
inline const unsigned short* sjisDecodingTable()
{
    struct Merged {
        unsigned short values[0x10000];
        Merged()
        {
            const unsigned short* sjis = denseTableOf<sjisToUcs2Table, true>();
            const unsigned short* cp932 = denseTableOf<cp932ToUcs2Table, true>();
            for (unsigned c = 0; c < 0x10000; ++c)
                values[c] = sjis[c] != SPARSE_ABSENT || c < 0x100 ? sjis[c] : cp932[c];
        }
    };
    static const Merged merged;
    return merged.values;
}

struct SjisToUcs2Core : ConverterCoreBase {
    typedef char In;
    typedef unsigned short Out;

    static void runBlock(const UnitBlock& in, UnitBlock& out)
    {
        const unsigned short* d = sjisDecodingTable();
        const unsigned char* p = in.units<unsigned char>();
        const unsigned char* e = p + in.size();
        out.reset(2, in.size() + 1);
        unsigned short* o = out.units<unsigned short>();
        unsigned short* const start = o;
        while (p < e) {
            unsigned c = *p;
            unsigned u = SPARSE_ABSENT;
            if (c < 0x80) {
                u = d[c];
                ++p;
            } else if (isSjisLead(c)) {
                if (e - p < 2)
                    break;
                u = d[(c << 8) | p[1]];
                p += 2;
            } else {
                if (isKatakanaByte(c))
                    u = d[c];
                ++p;
            }
            if (u != SPARSE_ABSENT)
                *o++ = static_cast<unsigned short>(u);
        }
        out.setSize(static_cast<size_t>(o - start));
    }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        unsigned u;
        if (isSjisLead(c)) {
            unsigned c2 = in.get();
            u = sjisDecodingTable()[((c << 8) | c2) & 0xFFFF];
        } else if (c < 0x20 || c == 0x7F) {
            u = c;
        } else if (c < 0x7F || isKatakanaByte(c)) {
            u = lookupSparseTable(c, sjisToUcs2Table);
        } else {
            return;
        }
        if (u == SPARSE_ABSENT)
            return;
        atStart = false;
        out.put(u);
    }
};

// Code page 932 to UCS-2: every byte that is not a single-byte character
// leads a double-byte code; an undefined code gives U+FFFF.
struct Cp932ToUcs2Core : ConverterCoreBase {
    typedef char In;
    typedef unsigned short Out;

    static void runBlock(const UnitBlock& in, UnitBlock& out)
    {
        const unsigned short* d = denseTableOf<cp932ToUcs2Table, true>();
        const unsigned char* p = in.units<unsigned char>();
        const unsigned char* e = p + in.size();
        out.reset(2, in.size() + 1);
        unsigned short* o = out.units<unsigned short>();
        unsigned short* const start = o;
        while (p < e) {
            unsigned c = *p;
            if (c < 0x80 || isKatakanaByte(c)) {
                *o++ = d[c];
                ++p;
            } else {
                if (e - p < 2)
                    break;
                *o++ = d[(c << 8) | p[1]];
                p += 2;
            }
        }
        out.setSize(static_cast<size_t>(o - start));
    }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned c = in.get();
        unsigned u;
        if (c < 0x20 || c == 0x7F)
            u = c;
        else if (c < 0x7F || isKatakanaByte(c))
            u = lookupSparseTable(c, cp932ToUcs2Table);
        else
            u = lookupSparseTable((c << 8) | in.get(), cp932ToUcs2Table);
        atStart = false;
        out.put(u);
    }
};

} // namespace KBL

#endif

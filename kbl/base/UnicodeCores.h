#ifndef KBL_BASE_UNICODECORES_H
#define KBL_BASE_UNICODECORES_H

#include <string.h>

#include "kbl/base/CodeBlock.h"
#include "kbl/base/ConverterCore.h"
#include "kbl/base/Exception.h"

namespace KBL {

// Cores of the steps between the Unicode forms. All 16- and 32-bit units are
// native (little-endian) values; a big-endian form is a stream of units whose
// bytes are reversed, so its byte order mark reads 0xFFFE or 0xFFFE0000.

unsigned combineSurrogates(unsigned hi, unsigned lo);
bool isUtf7Base64Char(unsigned u);
// 1 to 3 bytes give 2 to 4 characters (no '=' padding); other counts none.
unsigned encodeBase64Group(const unsigned char* bytes, unsigned n, char* chars);
// 0 to 4 characters fill three bytes; answers the number of complete bytes.
unsigned decodeBase64Group(const unsigned char* chars, unsigned n, unsigned char* bytes);

extern const char base64Alphabet[65];
extern const unsigned char base64Values[256];
// 1 Set D, 2 Set O, 4 base64 character, 8 written directly by the UTF-7
// encoder, 16 Set D, Set O and the four white-space controls.
extern const unsigned char utf7CharClass[256];
enum { UTF7_SET_D = 1, UTF7_SET_O = 2, UTF7_BASE64 = 4, UTF7_DIRECT = 8, UTF7_PLAIN = 16 };

inline bool isHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Byte-reversal of every unit (UCS-2/UCS-4 and UTF-16/UTF-32 to and from
// their big-endian forms).
template <class T> struct SwapCore : ConverterCoreBase {
    typedef T In;
    typedef T Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        atStart = false;
        out.put(swapUnit<T>(u));
    }
};

// Big-endian UTF-16 to native: a leading mark is dropped after the swap.
struct SwapDropMarkCore : ConverterCoreBase {
    typedef unsigned short In;
    typedef unsigned short Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = swapUnit16(in.get());
        if (u == 0xFEFF && atStart)
            u = swapUnit16(in.get());
        atStart = false;
        out.put(u);
    }
};

// Units passed on unchanged, possibly widened (UCS-2 to UCS-4 keeps
// surrogates as they are).
template <class I, class O> struct CopyCore : ConverterCoreBase {
    typedef I In;
    typedef O Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        out.put(in.get());
        atStart = false;
    }
};

// Units above `Limit` are dropped (UCS-4 to UCS-2, UCS-4 to UTF-32).
template <class I, class O, unsigned Limit> struct LimitCore : ConverterCoreBase {
    typedef I In;
    typedef O Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        if (u > Limit)
            return;
        atStart = false;
        out.put(u);
    }
};

// UTF-16 to 32-bit code points: pairs joined; a high surrogate whose
// follower is not a low one is dropped together with it; a lone low
// surrogate passes.
struct JoinSurrogatesCore : ConverterCoreBase {
    typedef unsigned short In;
    typedef unsigned int Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u1 = in.get();
        if (!isHighSurrogate(u1)) {
            atStart = false;
            out.put(u1);
            return;
        }
        unsigned u2 = in.get();
        if (isLowSurrogate(u2)) {
            atStart = false;
            out.put(combineSurrogates(u1, u2));
        }
    }
};

// 32-bit code points to UTF-16: values beyond U+10FFFF are dropped; with
// DropLeadingMarks every U+FEFF before the first delivered unit goes too.
template <bool DropLeadingMarks> struct SplitCore : ConverterCoreBase {
    typedef unsigned int In;
    typedef unsigned short Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned v = in.get();
        if (v > 0x10FFFF)
            return;
        if (DropLeadingMarks && atStart && v == 0xFEFF)
            return;
        atStart = false;
        if (v >= 0x10000) {
            out.put(0xD800 + ((v - 0x10000) >> 10));
            out.put(0xDC00 + ((v - 0x10000) & 0x3FF));
        } else {
            out.put(v);
        }
    }
};

template <class K> inline void putUtf8Bmp(K& out, unsigned u)
{
    if (u < 0x80) {
        out.put(u);
    } else if (u < 0x800) {
        out.put(0xC0 | (u >> 6));
        out.put(0x80 | (u & 0x3F));
    } else {
        out.put(0xE0 | (u >> 12));
        out.put(0x80 | ((u >> 6) & 0x3F));
        out.put(0x80 | (u & 0x3F));
    }
}

// UCS-2 to UTF-8: every unit on its own, surrogates as three bytes each.
struct Ucs2ToUtf8Core : ConverterCoreBase {
    typedef unsigned short In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        atStart = false;
        putUtf8Bmp(out, u);
    }
};

// UTF-16 to UTF-8, pairs as four bytes; an unpaired high surrogate is
// dropped with its follower. With a mark, EF BB BF comes first without
// reading, also for an empty input.
template <bool WithMark> struct Utf16ToUtf8Core : ConverterCoreBase {
    typedef unsigned short In;
    typedef char Out;
    static const bool writesAtEnd = WithMark;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        if (WithMark && atStart) {
            atStart = false;
            out.put(0xEF);
            out.put(0xBB);
            out.put(0xBF);
            return;
        }
        unsigned u = in.get();
        if (!isHighSurrogate(u)) {
            atStart = false;
            putUtf8Bmp(out, u);
            return;
        }
        unsigned u2 = in.get();
        if (!isLowSurrogate(u2))
            return;
        unsigned cp = combineSurrogates(u, u2);
        atStart = false;
        out.put(0xF0 | (cp >> 18));
        out.put(0x80 | ((cp >> 12) & 0x3F));
        out.put(0x80 | ((cp >> 6) & 0x3F));
        out.put(0x80 | (cp & 0x3F));
    }
};

// One UTF-8 sequence at p, followers unchecked, decoded by the lead's bits
// into a BMP value; a four-byte sequence has no such value and gives
// fourByte. False, with p unmoved, when the sequence runs past e.
inline bool decodeUtf8Bmp(const unsigned char*& p, const unsigned char* e, unsigned fourByte,
                          unsigned* v)
{
    unsigned b0 = *p;
    if (b0 < 0x80) {
        *v = b0;
        ++p;
    } else if (!(b0 & 0x20)) {
        if (e - p < 2)
            return false;
        *v = ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
    } else if (!(b0 & 0x10)) {
        if (e - p < 3)
            return false;
        *v = (((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)) & 0xFFFF;
        p += 3;
    } else {
        if (e - p < 4)
            return false;
        *v = fourByte;
        p += 4;
    }
    return true;
}

// UTF-8 to UCS-2 in one loop. Of the sequences that give 0 only a NUL byte
// itself is delivered: an overlong sequence for U+0000 would cut the text
// short, and a four-byte sequence with fourByte 0 goes whole.
inline void utf8ToUcs2Block(const UnitBlock& in, UnitBlock& out, unsigned fourByte)
{
    const unsigned char* p = in.units<unsigned char>();
    const unsigned char* e = p + in.size();
    out.reset(2, in.size() + 1);
    unsigned short* o = out.units<unsigned short>();
    unsigned short* const start = o;
    unsigned v;
    while (p < e) {
        const unsigned b0 = *p;
        if (!decodeUtf8Bmp(p, e, fourByte, &v))
            break;
        if (v != 0 || b0 == 0)
            *o++ = static_cast<unsigned short>(v);
    }
    out.setSize(static_cast<size_t>(o - start));
}

// UTF-8 to 16-bit units. Continuation bytes are not checked: every lead is
// decoded by its bits, except that a sequence of several bytes that comes
// to U+0000 is dropped rather than ending the text there. Without Pairs (to UCS-2) a four-byte sequence loses
// its lead and three followers; with Pairs (to UTF-16) it becomes a
// surrogate pair, and U+FEFF before the first delivered unit is dropped.
template <bool Pairs> struct Utf8ToUtf16Core : ConverterCoreBase {
    typedef char In;
    typedef unsigned short Out;

    // UTF-8 to UCS-2 in one loop; towards UTF-16 the steps run.
    static void runBlock(const UnitBlock& in, UnitBlock& out)
    {
        if (Pairs) {
            runGenericBlock<Utf8ToUtf16Core>(in, out);
            return;
        }
        // A four-byte sequence has no UCS-2 form: lead and three followers go.
        utf8ToUcs2Block(in, out, 0);
    }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned b0 = in.get();
        for (;;) {
            unsigned v;
            if (b0 < 0x80) {
                v = b0;
            } else {
                unsigned b1 = in.get();
                if (!(b0 & 0x20)) {
                    v = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
                } else {
                    unsigned b2 = in.get();
                    if (!(b0 & 0x10)) {
                        v = (((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)) & 0xFFFF;
                    } else if (!Pairs) {
                        in.get();
                        b0 = in.get();
                        continue;
                    } else {
                        unsigned b3 = in.get();
                        unsigned cp = ((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
                        if (cp < 0x10000 || cp > 0x10FFFF)
                            return;
                        atStart = false;
                        out.put(0xD800 + ((cp - 0x10000) >> 10));
                        out.put(0xDC00 + ((cp - 0x10000) & 0x3FF));
                        return;
                    }
                }
            }
            if (Pairs && atStart && v == 0xFEFF)
                return;
            // An overlong sequence for U+0000 would cut the text short.
            if (v == 0 && b0 != 0)
                return;
            atStart = false;
            out.put(v);
            return;
        }
    }
};

// UTF-8 with a mark to UTF-8 without: EF BB BF at the start is removed; a
// start that only looks like it is kept.
struct StripUtf8MarkCore : ConverterCoreBase {
    typedef char In;
    typedef char Out;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        if (!atStart) {
            out.put(in.get());
            return;
        }
        atStart = false;
        unsigned b0 = in.get();
        if (b0 != 0xEF) {
            out.put(b0);
            return;
        }
        unsigned b1 = in.get();
        if (b1 != 0xBB) {
            out.put(0xEF);
            out.put(b1);
            return;
        }
        unsigned b2 = in.get();
        if (b2 != 0xBF) {
            out.put(0xEF);
            out.put(0xBB);
            out.put(b2);
            return;
        }
        out.put(in.get());
    }
};

// Puts `Mark` before the first unit, without reading (UTF-8, UTF-16 and
// UTF-32 forms with a byte order mark).
template <class T, unsigned Mark> struct EmitMarkCore : ConverterCoreBase {
    typedef T In;
    typedef T Out;
    static const bool writesAtEnd = true;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        if (atStart) {
            atStart = false;
            out.put(Mark);
            if (sizeof(T) == 1) {
                out.put(0xBB);
                out.put(0xBF);
            }
            return;
        }
        out.put(in.get());
    }
};

// Drops the first unit when it is `Mark`.
template <class T, unsigned Mark> struct DropMarkCore : ConverterCoreBase {
    typedef T In;
    typedef T Out;

    static void runBlock(const UnitBlock& in, UnitBlock& out)
    {
        const T* p = in.units<T>();
        size_t n = in.size();
        if (n && p[0] == static_cast<T>(Mark))
            ++p, --n;
        out.assign(p, n, sizeof(T));
    }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u = in.get();
        if (atStart) {
            atStart = false;
            if (u == Mark)
                u = in.get();
        }
        out.put(u);
    }
};

// UTF-16 or UTF-32 whose leading mark tells the byte order. The decision
// outlives a rewind: a new start without a mark keeps it.
template <class T> struct DetectMarkCore : ConverterCoreBase {
    typedef T In;
    typedef T Out;
    bool swap = false;
    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        const unsigned mark = sizeof(T) == 2 ? 0xFEFFu : 0x0000FEFFu;
        const unsigned reversed = sizeof(T) == 2 ? 0xFFFEu : 0xFFFE0000u;
        unsigned u = in.get();
        if (atStart) {
            atStart = false;
            if (u == mark) {
                swap = false;
                u = in.get();
            } else if (u == reversed) {
                swap = true;
                u = in.get();
            }
        }
        out.put(swap ? swapUnit<T>(u) : u);
    }
};

// UCS-2 to UTF-7. Only Set D, space, TAB, CR and LF are written directly,
// '+' outside base64 as "+-"; a base64 run is closed with '-' at the end.
struct Ucs2ToUtf7Core {
    typedef unsigned short In;
    typedef char Out;
    static const bool writesAtEnd = true;
    bool inBase64 = false;
    bool pending = false;
    unsigned char pendingByte = 0;

    void rewind() { inBase64 = pending = false, pendingByte = 0; }

    template <class K> static void putChars(K& out, const unsigned char* bytes, unsigned n)
    {
        char chars[4];
        unsigned count = encodeBase64Group(bytes, n, chars);
        for (unsigned i = 0; i < count; ++i)
            out.put(static_cast<unsigned char>(chars[i]));
    }
    static bool direct(unsigned u) { return u < 0xFF && (utf7CharClass[u] & UTF7_DIRECT); }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned u;
        try {
            u = in.get();
        } catch (const IOException& e) {
            if (e.code != IO_END_OF_INPUT)
                throw;
            if (pending) {
                putChars(out, &pendingByte, 1);
                out.put('-');
                pending = inBase64 = false;
            } else if (inBase64) {
                out.put('-');
                inBase64 = false;
            } else {
                throw;
            }
            return;
        }
        atStart = false;
        if (direct(u)) {
            if (pending)
                putChars(out, &pendingByte, 1);
            if (inBase64 && (isUtf7Base64Char(u) || u == '-'))
                out.put('-');
            out.put(u);
            pending = inBase64 = false;
            return;
        }
        if (!inBase64 && u == '+') {
            out.put('+');
            out.put('-');
            return;
        }
        bool wasOpen = inBase64;
        unsigned char bytes[3];
        if (pending) {
            bytes[0] = pendingByte, bytes[1] = u >> 8, bytes[2] = u & 0xFF;
            inBase64 = true;
            pending = false;
            if (!wasOpen)
                out.put('+');
            putChars(out, bytes, 3);
            return;
        }
        unsigned u2;
        bool ended = false;
        try {
            u2 = in.get();
        } catch (const IOException& e) {
            if (e.code != IO_END_OF_INPUT)
                throw;
            ended = true;
            u2 = 0;
        }
        if (!wasOpen)
            out.put('+');
        bytes[0] = u >> 8, bytes[1] = u & 0xFF;
        if (ended || direct(u2)) {
            putChars(out, bytes, 2);
            if (ended) {
                out.put('-');
            } else {
                if (isUtf7Base64Char(u2) || u2 == '-')
                    out.put('-');
                out.put(u2);
            }
            inBase64 = false;
            return;
        }
        inBase64 = true;
        bytes[2] = u2 >> 8;
        putChars(out, bytes, 3);
        pendingByte = u2 & 0xFF;
        pending = true;
    }
};

// UTF-7 to UCS-2: the base64 bit stream is cut into groups of up to four
// characters and reassembled into 16-bit units; a byte outside the base64
// alphabet ends the run and is delivered as a character.
struct Utf7ToUcs2Core {
    typedef char In;
    typedef unsigned short Out;
    static const bool writesAtEnd = false;
    bool inBase64 = false;
    bool pending = false;
    unsigned char pendingByte = 0;

    void rewind() { inBase64 = pending = false, pendingByte = 0; }

    template <class S, class K> void step(S& in, K& out, bool& atStart)
    {
        unsigned first = 0;
        bool haveFirst = false;
        if (!inBase64) {
            unsigned c = in.get();
            if (c != '+') {
                atStart = false;
                out.put(c);
                return;
            }
            c = in.get();
            if (c == '-') {
                atStart = false;
                out.put('+');
                return;
            }
            inBase64 = true;
            pending = false;
            pendingByte = 0;
            first = c;
            haveFirst = true;
        }
        unsigned char chars[4];
        unsigned n = 0;
        bool hasTail = false;
        unsigned tail = 0;
        while (n < 4) {
            unsigned c;
            if (haveFirst) {
                c = first;
                haveFirst = false;
            } else {
                try {
                    c = in.get();
                } catch (const IOException& e) {
                    if (e.code == IO_END_OF_INPUT && n > 0)
                        break;
                    throw;
                }
            }
            if (c == '-') {
                inBase64 = false;
                break;
            }
            if (!isUtf7Base64Char(c)) {
                inBase64 = false;
                hasTail = true;
                tail = c;
                break;
            }
            chars[n++] = static_cast<unsigned char>(c);
        }
        unsigned char bytes[3];
        unsigned complete = decodeBase64Group(chars, n, bytes);
        if (pending) {
            out.put((pendingByte << 8) | bytes[0]);
            if (complete >= 2)
                out.put((bytes[1] << 8) | bytes[2]);
            pending = false;
            pendingByte = 0;
            atStart = false;
        } else if (complete >= 1) {
            out.put((bytes[0] << 8) | bytes[1]);
            if (complete == 3) {
                pendingByte = bytes[2];
                pending = true;
            }
            atStart = false;
        }
        if (hasTail) {
            atStart = false;
            out.put(tail);
        }
    }
};

} // namespace KBL

#endif

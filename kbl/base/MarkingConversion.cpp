#include "kbl/base/MarkingConversion.h"

#include "kbl/base/CodeTables.h"
#include "kbl/base/ConverterRoutes.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/JapaneseCores.h"
#include "kbl/base/UnicodeCores.h"

#include <cstring>
#include <new>

namespace KBL {

namespace {

// The reader's own forms of the steps that lose characters on the way to
// code page 932. A character without a code there comes out as the geta
// mark, so that the loss shows in the document instead of leaving an
// element or a comment silently empty. The converters themselves keep
// dropping such characters.
const unsigned kGeta1 = 0x81;
const unsigned kGeta2 = 0xAC;
// Stands in for a character beyond the 16-bit range on the way through
// UCS-2; it has no code in code page 932 and ends as the geta mark.
const unsigned short kNoUcs2Form = 0xFFFD;

// UTF-8 to UCS-2 as the converter decodes it, a four-byte sequence giving
// the stand-in instead of nothing.
void utf8ToUcs2Marking(const UnitBlock& in, UnitBlock& out) {
    utf8ToUcs2Block(in, out, kNoUcs2Form);
}

void ucs4ToUcs2Marking(const UnitBlock& in, UnitBlock& out) {
    const unsigned* p = in.units<unsigned>();
    const unsigned* e = p + in.size();
    out.reset(2, in.size() + 1);
    unsigned short* o = out.units<unsigned short>();
    for (; p < e; ++p)
        *o++ = static_cast<unsigned short>(*p > 0xFFFF ? kNoUcs2Form : *p);
    out.setSize(in.size());
}

// A byte order mark at the very start is no character of the text and goes.
void ucs2ToCp932Marking(const UnitBlock& in, UnitBlock& out) {
    const unsigned short* d = denseTableOf<ucs2ToCp932Table, true>();
    const unsigned short* p = in.units<unsigned short>();
    const unsigned short* e = p + in.size();
    out.reset(1, in.size() * 2 + 1);
    unsigned char* o = out.units<unsigned char>();
    unsigned char* const start = o;
    if (p < e && *p == 0xFEFF)
        ++p;
    for (; p < e; ++p) {
        unsigned r = d[*p];
        if (r == SPARSE_ABSENT) {
            *o++ = kGeta1;
            *o++ = kGeta2;
            continue;
        }
        if (r > 0xFF)
            *o++ = static_cast<unsigned char>(r >> 8);
        *o++ = static_cast<unsigned char>(r);
    }
    out.setSize(static_cast<size_t>(o - start));
}

// EUC-JP to Shift_JIS: a character of the supplementary plane (0x8F and
// two bytes) or a pair without a Shift_JIS form gives the mark.
void eucJpToSjisMarking(const UnitBlock& in, UnitBlock& out) { eucJpToSjisBlock(in, out, true); }

const RouteStepOverride kMarkingSteps[] = {
    {ENC_EUCJP, ENC_SJIS, &eucJpToSjisMarking},
    {ENC_UTF8N, ENC_UCS2, &utf8ToUcs2Marking},
    {ENC_UCS4, ENC_UCS2, &ucs4ToUcs2Marking},
    {ENC_UCS2, ENC_CP932, &ucs2ToCp932Marking},
    {0, 0, nullptr},
};

// One character of code page 932 for the code `v`, or the mark.
inline unsigned char* putCp932(const unsigned short* d, unsigned v, unsigned char* o) {
    unsigned r = d[v];
    if (r == SPARSE_ABSENT) {
        *o++ = kGeta1;
        *o++ = kGeta2;
    } else {
        if (r > 0xFF)
            *o++ = static_cast<unsigned char>(r >> 8);
        *o++ = static_cast<unsigned char>(r);
    }
    return o;
}

// UTF-8 straight to code page 932 in one pass, the busiest route of the
// reader: the same text as the steps of the route with the marking forms
// above (the mark EF BB BF stripped from UTF-8 proper, a leading U+FEFF
// dropped). No sequence gives more bytes than it has: ASCII maps to itself,
// two bytes give at most two, three or four give two. So `o` may be `p`
// itself (the text rewritten over itself) or any block of at least
// `e - p` bytes; the answer is the end of the output.
unsigned char* utf8ToText(bool stripMark, const unsigned char* p, const unsigned char* e, unsigned char* o) {
    const unsigned short* d = denseTableOf<ucs2ToCp932Table, true>();
    if (stripMark && e - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    unsigned v;
    // The first character delivered goes when it is U+FEFF.
    while (p < e) {
        unsigned b0 = *p;
        if (!decodeUtf8Bmp(p, e, kNoUcs2Form, &v))
            return o;
        // An overlong sequence for U+0000 would cut the text short.
        if (v == 0 && b0 != 0)
            continue;
        if (v != 0xFEFF)
            o = putCp932(d, v, o);
        break;
    }
    while (p < e) {
        unsigned b0 = *p;
        if (b0 < 0x80) {
            // Runs of ASCII, the bulk of markup, map to themselves and go
            // eight bytes at a time. Loaded whole before stored, so that an
            // output behind the input in the same block is safe.
            if (e - p >= 8) {
                unsigned long long word;
                std::memcpy(&word, p, 8);
                if ((word & 0x8080808080808080ull) == 0) {
                    std::memcpy(o, &word, 8);
                    p += 8;
                    o += 8;
                    continue;
                }
            }
            *o++ = static_cast<unsigned char>(b0);
            ++p;
            continue;
        }
        if (!decodeUtf8Bmp(p, e, kNoUcs2Form, &v))
            break;
        if (v != 0)
            o = putCp932(d, v, o);
    }
    return o;
}

bool isUtf8(int id) { return id == ENC_UTF8 || id == ENC_UTF8N; }

} // namespace

bool convertToCp932Marking(int from, const Buffer& raw, Buffer* out) {
    if (isUtf8(from)) {
        if (raw.used == 0xFFFFFFFFu)
            throw std::bad_alloc();
        out->reserve(raw.used + 1);
        unsigned char* end = utf8ToText(from == ENC_UTF8, raw.block, raw.block + raw.used, out->block);
        out->used = static_cast<unsigned>(end - out->block);
        return true;
    }
    if (!filterRoutes)
        return false;
    int key = (from << 16) + ENC_CP932;
    const IFilterDictionaryEntry* route = filterRoutes->find(&key);
    if (!route || countRouteSteps(route->steps) == 0)
        return false;
    unsigned width = static_cast<unsigned>(converterTable[route->steps[0]].inWidth);
    UnitBlock in, converted;
    // A last unit cut short is dropped, as a flow read by units drops it.
    in.borrow(raw.block, raw.used / width, width);
    runRouteBlock(route->steps, in, converted, kMarkingSteps);
    unsigned n = static_cast<unsigned>(converted.size());
    out->reserve(n);
    if (n != 0)
        std::memcpy(out->block, converted.data(), n);
    out->used = n;
    return true;
}

bool convertToCp932MarkingInPlace(int from, Buffer* text) {
    if (!isUtf8(from))
        return false;
    unsigned char* end = utf8ToText(from == ENC_UTF8, text->block, text->block + text->used, text->block);
    text->used = static_cast<unsigned>(end - text->block);
    return true;
}

} // namespace KBL

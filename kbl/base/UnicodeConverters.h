/*
 * Names the one-step converters by pairing a converter template with a core from UnicodeCores.h,
 * which does the work on the units. Nearly all names are plain aliases, and several share one type
 * where two steps treat units alike. The exception is a class for big-endian UTF-16, which repeats
 * its core's mark handling for reads of single units.
 */
#ifndef KBL_BASE_UNICODECONVERTERS_H
#define KBL_BASE_UNICODECONVERTERS_H

#include "kbl/base/CodeConverter.h"
#include "kbl/base/UnicodeCores.h"

namespace KBL {

// The one-step converters between the Unicode forms (ids 2 to 20).

typedef SwapConverter<unsigned short, SwapCore<unsigned short>> FromUcs2ToUcs2Be;
// Reversing bytes undoes itself, so both directions are the same type; code cannot overload or
// specialise on the two names separately.
typedef SwapConverter<unsigned short, SwapCore<unsigned short>> FromUcs2BeToUcs2;
typedef SwapConverter<unsigned short, SwapCore<unsigned short>> FromUtf16NToUtf16Be;
typedef SwapConverter<unsigned int, SwapCore<unsigned int>> FromUcs4ToUcs4Be;
typedef SwapConverter<unsigned int, SwapCore<unsigned int>> FromUcs4BeToUcs4;
typedef SwapConverter<unsigned int, SwapCore<unsigned int>> FromUtf32NToUtf32Be;
typedef SwapConverter<unsigned int, SwapCore<unsigned int>> FromUtf32BeToUtf32N;

// Big-endian UTF-16 to native; a mark at the start is dropped after the swap.
class FromUtf16BeToUtf16N : public SwapConverter<unsigned short, SwapDropMarkCore> {
public:
    // Reads one unit with the same result as SwapDropMarkCore: stored bytes FE FF 00 41 give
    // 0x0041. The start flag is copied before the read, which may change it. Only one mark is
    // dropped; a second one is delivered as text.
    unsigned short readUShort() override
    {
        bool start = atStart;
        unsigned short u = SwapEndianIFilter<unsigned short>::readUShort();
        if (start && u == 0xFEFF)
            u = SwapEndianIFilter<unsigned short>::readUShort();
        return u;
    }
};

typedef CodeConverter<CopyCore<unsigned short, unsigned short>> FromUtf16NToUtf16Le;
typedef CodeConverter<CopyCore<unsigned int, unsigned int>> FromUtf32NToUtf32Le;
typedef CodeConverter<CopyCore<unsigned int, unsigned int>> FromUtf32LeToUtf32N;
typedef CodeConverter<CopyCore<unsigned int, unsigned int>> FromUtf32NToUcs4;
typedef CodeConverter<CopyCore<unsigned short, unsigned int>> FromUcs2ToUcs4;
// Drops 0x10000 and above without a substitute; surrogate values lie below the limit and pass.
typedef CodeConverter<LimitCore<unsigned int, unsigned short, 0xFFFF>> FromUcs4ToUcs2;
typedef CodeConverter<LimitCore<unsigned int, unsigned int, 0x10FFFF>> FromUcs4ToUtf32N;
typedef CodeConverter<JoinSurrogatesCore> FromUtf16NToUcs4;
typedef CodeConverter<JoinSurrogatesCore> FromUtf16NToUtf32N;
// The true argument drops each leading U+FEFF here, while the UTF-32 form below keeps it as a
// character.
typedef CodeConverter<SplitCore<true>> FromUcs4ToUtf16N;
typedef CodeConverter<SplitCore<false>> FromUtf32NToUtf16N;
typedef CodeConverter<Ucs2ToUtf8Core> FromUcs2ToUtf8N;
typedef CodeConverter<Utf16ToUtf8Core<false>> FromUtf16NToUtf8N;
typedef CodeConverter<Utf16ToUtf8Core<true>> FromUtf16NToUtf8;
typedef CodeConverter<Utf8ToUtf16Core<false>> FromUtf8NToUcs2;
typedef CodeConverter<Utf8ToUtf16Core<true>> FromUtf8ToUtf16N;
typedef CodeConverter<StripUtf8MarkCore> FromUtf8ToUtf8N;
// Only EF is named as the mark; the core adds BB and BF itself when units are one byte wide.
typedef CodeConverter<EmitMarkCore<char, 0xEF>> FromUtf8NToUtf8;
typedef CodeConverter<DropMarkCore<unsigned short, 0xFEFF>> FromUcs2ToUtf16N;
typedef CodeConverter<DropMarkCore<unsigned short, 0xFEFF>> FromUtf16LeToUtf16N;
typedef CodeConverter<DropMarkCore<unsigned short, 0xFEFF>> FromUtf16LeBomToUtf16Le;
// The units stay byte-reversed in this step, so the mark to match is 0xFFFE, not 0xFEFF.
typedef CodeConverter<DropMarkCore<unsigned short, 0xFFFE>> FromUtf16BeBomToUtf16Be;
typedef CodeConverter<DropMarkCore<unsigned int, 0xFEFF>> FromUtf32LeBomToUtf32Le;
typedef CodeConverter<DropMarkCore<unsigned int, 0xFFFE0000u>> FromUtf32BeBomToUtf32Be;
typedef CodeConverter<EmitMarkCore<unsigned short, 0xFEFF>> FromUtf16NToUtf16;
typedef CodeConverter<EmitMarkCore<unsigned short, 0xFEFF>> FromUtf16LeToUtf16LeBom;
typedef CodeConverter<EmitMarkCore<unsigned short, 0xFFFE>> FromUtf16BeToUtf16BeBom;
typedef CodeConverter<EmitMarkCore<unsigned int, 0xFEFF>> FromUtf32NToUtf32;
typedef CodeConverter<EmitMarkCore<unsigned int, 0xFEFF>> FromUtf32LeToUtf32LeBom;
typedef CodeConverter<EmitMarkCore<unsigned int, 0xFFFE0000u>> FromUtf32BeToUtf32BeBom;
// Without any mark, a fresh converter takes the input as native order.
typedef CodeConverter<DetectMarkCore<unsigned short>> FromUtf16ToUtf16N;
typedef CodeConverter<DetectMarkCore<unsigned int>> FromUtf32ToUtf32N;
typedef CodeConverter<Ucs2ToUtf7Core> FromUcs2ToUtf7;
typedef CodeConverter<Utf7ToUcs2Core> FromUtf7ToUcs2;

} // namespace KBL

#endif

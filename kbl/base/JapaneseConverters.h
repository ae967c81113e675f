/*
 * Names each supported conversion by binding a core, which turns one input character into output
 * codes, to the CodeConverter template that drives it. Every conversion here is one direct step
 * between two encodings, with no chaining through a third.
 */
#ifndef KBL_BASE_JAPANESECONVERTERS_H
#define KBL_BASE_JAPANESECONVERTERS_H

#include "kbl/base/CodeConverter.h"
#include "kbl/base/JapaneseCores.h"

namespace KBL {

// The one-step converters of the Japanese encodings (ISO-2022-JP 21,
// EUC-JP 22, Shift_JIS 23, code page 932 37, EUC-JP-MS 38).

typedef CodeConverter<EucToSjisCore<false>> FromEucJpToSjis;
typedef CodeConverter<SjisToEucCore<false>> FromSjisToEucJp;
typedef CodeConverter<Iso2022JpDecodeCore<false>> FromIso2022JpToSjis;
// The flag picks the output encoding here, whereas in EucToSjisCore and SjisToEucCore it switches
// on the vendor code tables.
typedef CodeConverter<Iso2022JpDecodeCore<true>> FromIso2022JpToEucJp;
typedef CodeConverter<EucToIso2022JpCore> FromEucJpToIso2022Jp;
typedef CodeConverter<SjisToIso2022JpCore> FromSjisToIso2022Jp;
typedef CodeConverter<Ucs2ToIso2022JpCore> FromUcs2ToIso2022Jp;
typedef CodeConverter<Ucs2ToTableCore<ucs2ToSjisTable>> FromUcs2ToSjis;
typedef CodeConverter<Ucs2ToEucJpCore> FromUcs2ToEucJp;
typedef CodeConverter<SjisToUcs2Core> FromSjisToUcs2;
typedef CodeConverter<Cp932ToUcs2Core> FromCp932ToUcs2;
typedef CodeConverter<Ucs2ToTableCore<ucs2ToCp932Table>> FromUcs2ToCp932;
typedef CodeConverter<EucToSjisCore<true>> FromEucJpMsToCp932;
typedef CodeConverter<SjisToEucCore<true>> FromCp932ToEucJpMs;

} // namespace KBL

#endif

#include "kbl/base/ConverterRoutes.h"

#include "kbl/base/JapaneseCores.h"
#include "kbl/base/SingleByteCores.h"
#include "kbl/base/UnicodeCores.h"

namespace KBL {

namespace {

typedef unsigned short U16;
typedef unsigned int U32;

} // namespace

#define KBL_ROW(from, to, lossy, ...) \
    {from, to, lossy, &runCoreBlock<__VA_ARGS__>, sizeof(__VA_ARGS__::In), sizeof(__VA_ARGS__::Out)}
#define KBL_8859_ROWS(macro) macro(0), macro(1), macro(2), macro(3), macro(4), macro(5), macro(6), \
                             macro(7), macro(8), macro(9), macro(10), macro(11), macro(12)
#define KBL_8859_TO_UCS2(i) KBL_ROW(24 + i, 2, 0, Iso8859ToUcs2Core<i>)
#define KBL_8859_TO_ASCII(i) KBL_ROW(24 + i, 1, -1, AsciiOnlyCore<char>)
#define KBL_ASCII_TO_8859(i) KBL_ROW(1, 24 + i, 0, AsciiOnlyCore<char>)
#define KBL_UCS2_TO_8859(i) KBL_ROW(2, 24 + i, -1, Ucs2ToIso8859Core<i>)

const ConverterRow converterTable[CONVERTER_ROWS + 1] = {
    KBL_ROW(1, 2, 0, CopyCore<char, U16>),
    KBL_ROW(1, 4, 0, CopyCore<char, U32>),
    KBL_ROW(4, 1, -1, AsciiOnlyCore<U32>),
    KBL_ROW(2, 4, 0, CopyCore<U16, U32>),
    KBL_ROW(4, 2, -1, LimitCore<U32, U16, 0xFFFF>),
    KBL_ROW(2, 3, 0, SwapCore<U16>),
    KBL_ROW(4, 5, 0, SwapCore<U32>),
    KBL_ROW(3, 2, 0, SwapCore<U16>),
    KBL_ROW(5, 4, 0, SwapCore<U32>),
    KBL_ROW(2, 6, 0, Ucs2ToUtf7Core),
    KBL_ROW(6, 2, 0, Utf7ToUcs2Core), // 10
    KBL_ROW(8, 2, -1, Utf8ToUtf16Core<false>),
    KBL_ROW(2, 8, 0, Ucs2ToUtf8Core),
    KBL_ROW(7, 8, 0, StripUtf8MarkCore),
    KBL_ROW(8, 7, 0, EmitMarkCore<char, 0xEF>),
    KBL_ROW(10, 4, 0, JoinSurrogatesCore),
    KBL_ROW(4, 10, -1, SplitCore<true>),
    KBL_ROW(10, 13, 0, SwapCore<U16>),
    KBL_ROW(10, 14, 0, CopyCore<U16, U16>),
    KBL_ROW(13, 10, 0, SwapDropMarkCore),
    KBL_ROW(14, 10, 0, DropMarkCore<U16, 0xFEFF>), // 20
    KBL_ROW(10, 7, 0, Utf16ToUtf8Core<true>),
    KBL_ROW(10, 8, 0, Utf16ToUtf8Core<false>),
    KBL_ROW(7, 10, 0, Utf8ToUtf16Core<true>),
    KBL_ROW(2, 10, 0, DropMarkCore<U16, 0xFEFF>),
    KBL_ROW(10, 9, 0, EmitMarkCore<U16, 0xFEFF>),
    KBL_ROW(9, 10, 0, DetectMarkCore<U16>),
    KBL_ROW(13, 15, 0, EmitMarkCore<U16, 0xFFFE>),
    KBL_ROW(14, 16, 0, EmitMarkCore<U16, 0xFEFF>),
    KBL_ROW(15, 13, 0, DropMarkCore<U16, 0xFFFE>),
    KBL_ROW(16, 14, 0, DropMarkCore<U16, 0xFEFF>), // 30
    KBL_ROW(12, 4, 0, CopyCore<U32, U32>),
    KBL_ROW(12, 10, 0, SplitCore<false>),
    KBL_ROW(10, 12, 0, JoinSurrogatesCore),
    KBL_ROW(4, 12, -1, LimitCore<U32, U32, 0x10FFFF>),
    KBL_ROW(12, 17, 0, SwapCore<U32>),
    KBL_ROW(12, 18, 0, CopyCore<U32, U32>),
    KBL_ROW(17, 12, 0, SwapCore<U32>),
    KBL_ROW(18, 12, 0, CopyCore<U32, U32>),
    KBL_ROW(12, 11, 0, EmitMarkCore<U32, 0xFEFF>),
    KBL_ROW(11, 12, 0, DetectMarkCore<U32>), // 40
    KBL_ROW(17, 19, 0, EmitMarkCore<U32, 0xFFFE0000u>),
    KBL_ROW(18, 20, 0, EmitMarkCore<U32, 0xFEFF>),
    KBL_ROW(19, 17, 0, DropMarkCore<U32, 0xFFFE0000u>),
    KBL_ROW(20, 18, 0, DropMarkCore<U32, 0xFEFF>),
    KBL_ROW(22, 23, -1, EucToSjisCore<false>),
    KBL_ROW(23, 22, 0, SjisToEucCore<false>),
    KBL_ROW(21, 23, 0, Iso2022JpDecodeCore<false>),
    KBL_ROW(22, 21, -1, EucToIso2022JpCore),
    KBL_ROW(23, 21, -1, SjisToIso2022JpCore),
    KBL_ROW(21, 22, 0, Iso2022JpDecodeCore<true>), // 50
    KBL_ROW(2, 23, -1, Ucs2ToTableCore<ucs2ToSjisTable>),
    KBL_ROW(2, 22, -1, Ucs2ToEucJpCore),
    KBL_ROW(2, 21, -1, Ucs2ToIso2022JpCore),
    KBL_ROW(23, 2, 0, SjisToUcs2Core),
    KBL_ROW(37, 2, 0, Cp932ToUcs2Core),
    KBL_ROW(2, 37, -1, Ucs2ToTableCore<ucs2ToCp932Table>),
    KBL_8859_ROWS(KBL_8859_TO_UCS2),  // 57-69
    KBL_8859_ROWS(KBL_8859_TO_ASCII), // 70-82
    KBL_8859_ROWS(KBL_ASCII_TO_8859), // 83-95
    KBL_8859_ROWS(KBL_UCS2_TO_8859),  // 96-108
    KBL_ROW(38, 37, -1, EucToSjisCore<true>),
    KBL_ROW(37, 38, -1, SjisToEucCore<true>), // 110
    KBL_ROW(39, 2, 0, Cp1252ToUcs2Core),
    KBL_ROW(2, 39, -1, Ucs2ToTableCore<ucs2ToCp1252Table>),
    {0, 0, 0, 0, 0, 0},
};

#undef KBL_ROW
#undef KBL_8859_ROWS
#undef KBL_8859_TO_UCS2
#undef KBL_8859_TO_ASCII
#undef KBL_ASCII_TO_8859
#undef KBL_UCS2_TO_8859

namespace {

// One breadth-first search; `parentRow[id]` is the row through which the
// encoding was first reached. Answers whether `to` was reached.
bool searchRoutes(int from, int to, bool losslessOnly, int* parentRow)
{
    bool seen[CONVERTIBLE_ENCODINGS + 1] = {};
    int queue[CONVERTIBLE_ENCODINGS + 1];
    int head = 0, tail = 0;
    seen[from] = true;
    queue[tail++] = from;
    while (head < tail) {
        int node = queue[head++];
        for (int r = 0; r < CONVERTER_ROWS; ++r) {
            const ConverterRow& row = converterTable[r];
            if (row.from != node || seen[row.to] || (losslessOnly && row.lossy))
                continue;
            seen[row.to] = true;
            parentRow[row.to] = r;
            queue[tail++] = row.to;
        }
    }
    return seen[to];
}

} // namespace

bool computeRoute(int from, int to, RouteRecord* route)
{
    if (from == to || from < 1 || to < 1 || from > CONVERTIBLE_ENCODINGS || to > CONVERTIBLE_ENCODINGS)
        return false;
    int parentRow[CONVERTIBLE_ENCODINGS + 1];
    if (!searchRoutes(from, to, true, parentRow) && !searchRoutes(from, to, false, parentRow))
        return false;
    int reversed[CONVERTIBLE_ENCODINGS];
    int n = 0;
    for (int id = to; id != from; id = converterTable[parentRow[id]].from)
        reversed[n++] = parentRow[id];
    if (n > ROUTE_MAX_STEPS)
        return false;
    route->from = from;
    route->to = to;
    route->lossy = 0;
    for (int i = 0; i < ROUTE_MAX_STEPS; ++i)
        route->steps[i] = i < n ? reversed[n - 1 - i] : -1;
    for (int i = 0; i < n; ++i)
        if (converterTable[route->steps[i]].lossy)
            route->lossy = -1;
    return true;
}

int countRouteSteps(const int* steps)
{
    int n = 0;
    while (n < ROUTE_MAX_STEPS && steps[n] >= 0)
        ++n;
    return n;
}

void runRouteBlock(const int* steps, const UnitBlock& in, UnitBlock& out)
{
    int n = countRouteSteps(steps);
    if (n == 0) {
        out.assign(in.data(), in.size(), in.width());
        return;
    }
    UnitBlock scratch;
    const UnitBlock* src = &in;
    for (int i = 0; i < n; ++i) {
        // The last step writes into `out`; the others alternate so that a
        // step never reads the block it writes.
        UnitBlock& dst = ((n - 1 - i) % 2 == 0) ? out : scratch;
        converterTable[steps[i]].block(*src, dst);
        src = &dst;
    }
}

} // namespace KBL

/*
 * Joins direct converters into routes between encodings that have none of their own.
 * converterTable is treated as a graph with ids as nodes and rows as edges, and a route is a list
 * of row indexes padded with -1. computeRoute() searches the graph, and buildFilterDictionary()
 * stores the result for each pair that has a route. The stored steps are then carried out by
 * runRouteBlock() on a whole buffer or by appendRouteFilters() as a chain of filters.
 */
#include "kbl/base/ConverterRoutes.h"

#include "kbl/base/JapaneseConverters.h"
#include "kbl/base/SingleByteConverters.h"
#include "kbl/base/UnicodeConverters.h"

namespace KBL {

template <class C> IFilter* createConverterOf() { return new C(); }

// One direct conversion in both its forms: a factory for the filter and a block function for whole
// buffers. The widths are unit sizes in bytes, taken from the core's own types so that they cannot
// disagree with it.
#define KBL_ROW(from, to, lossy, C)                                                               \
    {from, to, lossy, &createConverterOf<C>, &runCoreBlock<C::CoreType>, sizeof(C::CoreType::In), \
     sizeof(C::CoreType::Out)}
// Expands a row macro for i = 0 to 12, which the macros below map to the ids 24 to 36; i = 3 gives
// id 27.
#define KBL_8859_ROWS(macro) macro(0), macro(1), macro(2), macro(3), macro(4), macro(5), macro(6), \
                             macro(7), macro(8), macro(9), macro(10), macro(11), macro(12)
#define KBL_8859_TO_UCS2(i) KBL_ROW(24 + i, 2, 0, From8859ToUcs2<i>)
#define KBL_8859_TO_ASCII(i) KBL_ROW(24 + i, 1, -1, From8859_xToUsAscii)
#define KBL_ASCII_TO_8859(i) KBL_ROW(1, 24 + i, 0, FromUsAsciiTo8859_x)
#define KBL_UCS2_TO_8859(i) KBL_ROW(2, 24 + i, -1, FromUcs2To8859<i>)

// A row's index is its name inside a route, and the search scans rows upwards. Moving a row can
// therefore change which of several equally short routes is found.
const ConverterRow converterTable[CONVERTER_ROWS + 1] = {
    KBL_ROW(1, 2, 0, FromUsAsciiToUcs2),
    KBL_ROW(1, 4, 0, FromUsAsciiToUcs4),
    KBL_ROW(4, 1, -1, FromUcs4ToUsAscii),
    KBL_ROW(2, 4, 0, FromUcs2ToUcs4),
    KBL_ROW(4, 2, -1, FromUcs4ToUcs2),
    KBL_ROW(2, 3, 0, FromUcs2ToUcs2Be),
    KBL_ROW(4, 5, 0, FromUcs4ToUcs4Be),
    KBL_ROW(3, 2, 0, FromUcs2BeToUcs2),
    KBL_ROW(5, 4, 0, FromUcs4BeToUcs4),
    KBL_ROW(2, 6, 0, FromUcs2ToUtf7),
    KBL_ROW(6, 2, 0, FromUtf7ToUcs2), // 10
    KBL_ROW(8, 2, -1, FromUtf8NToUcs2),
    KBL_ROW(2, 8, 0, FromUcs2ToUtf8N),
    KBL_ROW(7, 8, 0, FromUtf8ToUtf8N),
    KBL_ROW(8, 7, 0, FromUtf8NToUtf8),
    KBL_ROW(10, 4, 0, FromUtf16NToUcs4),
    KBL_ROW(4, 10, -1, FromUcs4ToUtf16N),
    KBL_ROW(10, 13, 0, FromUtf16NToUtf16Be),
    KBL_ROW(10, 14, 0, FromUtf16NToUtf16Le),
    KBL_ROW(13, 10, 0, FromUtf16BeToUtf16N),
    KBL_ROW(14, 10, 0, FromUtf16LeToUtf16N), // 20
    KBL_ROW(10, 7, 0, FromUtf16NToUtf8),
    KBL_ROW(10, 8, 0, FromUtf16NToUtf8N),
    KBL_ROW(7, 10, 0, FromUtf8ToUtf16N),
    KBL_ROW(2, 10, 0, FromUcs2ToUtf16N),
    KBL_ROW(10, 9, 0, FromUtf16NToUtf16),
    KBL_ROW(9, 10, 0, FromUtf16ToUtf16N),
    KBL_ROW(13, 15, 0, FromUtf16BeToUtf16BeBom),
    KBL_ROW(14, 16, 0, FromUtf16LeToUtf16LeBom),
    KBL_ROW(15, 13, 0, FromUtf16BeBomToUtf16Be),
    KBL_ROW(16, 14, 0, FromUtf16LeBomToUtf16Le), // 30
    KBL_ROW(12, 4, 0, FromUtf32NToUcs4),
    KBL_ROW(12, 10, 0, FromUtf32NToUtf16N),
    KBL_ROW(10, 12, 0, FromUtf16NToUtf32N),
    KBL_ROW(4, 12, -1, FromUcs4ToUtf32N),
    KBL_ROW(12, 17, 0, FromUtf32NToUtf32Be),
    KBL_ROW(12, 18, 0, FromUtf32NToUtf32Le),
    KBL_ROW(17, 12, 0, FromUtf32BeToUtf32N),
    KBL_ROW(18, 12, 0, FromUtf32LeToUtf32N),
    KBL_ROW(12, 11, 0, FromUtf32NToUtf32),
    KBL_ROW(11, 12, 0, FromUtf32ToUtf32N), // 40
    KBL_ROW(17, 19, 0, FromUtf32BeToUtf32BeBom),
    KBL_ROW(18, 20, 0, FromUtf32LeToUtf32LeBom),
    KBL_ROW(19, 17, 0, FromUtf32BeBomToUtf32Be),
    KBL_ROW(20, 18, 0, FromUtf32LeBomToUtf32Le),
    KBL_ROW(22, 23, -1, FromEucJpToSjis),
    KBL_ROW(23, 22, 0, FromSjisToEucJp),
    KBL_ROW(21, 23, 0, FromIso2022JpToSjis),
    KBL_ROW(22, 21, -1, FromEucJpToIso2022Jp),
    KBL_ROW(23, 21, -1, FromSjisToIso2022Jp),
    KBL_ROW(21, 22, 0, FromIso2022JpToEucJp), // 50
    KBL_ROW(2, 23, -1, FromUcs2ToSjis),
    KBL_ROW(2, 22, -1, FromUcs2ToEucJp),
    KBL_ROW(2, 21, -1, FromUcs2ToIso2022Jp),
    KBL_ROW(23, 2, 0, FromSjisToUcs2),
    KBL_ROW(37, 2, 0, FromCp932ToUcs2),
    KBL_ROW(2, 37, -1, FromUcs2ToCp932),
    KBL_8859_ROWS(KBL_8859_TO_UCS2),  // 57-69
    KBL_8859_ROWS(KBL_8859_TO_ASCII), // 70-82
    KBL_8859_ROWS(KBL_ASCII_TO_8859), // 83-95
    KBL_8859_ROWS(KBL_UCS2_TO_8859),  // 96-108
    KBL_ROW(38, 37, -1, FromEucJpMsToCp932),
    KBL_ROW(37, 38, -1, FromCp932ToEucJpMs), // 110
    KBL_ROW(39, 2, 0, FromCp1252ToUcs2),
    KBL_ROW(2, 39, -1, FromUcs2ToCp1252),
    {0, 0, 0, 0, 0, 0, 0},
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
    // Ids start at 1, hence the extra slot. An id is marked as seen when it is queued, so it
    // enters the queue at most once and the queue cannot overflow.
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

// A route free of lossy rows wins even over a shorter lossy one; within each search the fewest
// steps win. From 8 to 10 the first search finds rows 14 and 23 (8 to 7 to 10), whereas the second
// would go through the lossy row 11 (8 to 2 to 10).
bool computeRoute(int from, int to, RouteRecord* route)
{
    if (from == to || from < 1 || to < 1 || from > CONVERTIBLE_ENCODINGS || to > CONVERTIBLE_ENCODINGS)
        return false;
    int parentRow[CONVERTIBLE_ENCODINGS + 1];
    if (!searchRoutes(from, to, true, parentRow) && !searchRoutes(from, to, false, parentRow))
        return false;
    // The parent rows lead backwards from `to`: for 8 to 10 they give 23, then 14, which the copy
    // into steps turns round to 14, 23. Only ids reached by the successful search are visited, so
    // parentRow needs no initial values.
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

namespace {

// A null list means no overrides; otherwise an entry with a null block must end it, and the first
// match wins.
BlockStep blockStepOf(int row, const RouteStepOverride* overrides)
{
    const ConverterRow& r = converterTable[row];
    for (; overrides && overrides->block; ++overrides)
        if (overrides->from == r.from && overrides->to == r.to)
            return overrides->block;
    return r.block;
}

} // namespace

void runRouteBlock(const int* steps, const UnitBlock& in, UnitBlock& out, const RouteStepOverride* overrides)
{
    int n = countRouteSteps(steps);
    if (n == 0) {
        out.assign(in.data(), in.size(), in.width());
        return;
    }
    UnitBlock scratch;
    const UnitBlock* src = &in;
    // Three steps write to out, scratch, out; two write to scratch, out. An odd count thus fills
    // `out` while reading `in`, so the two must be different blocks.
    for (int i = 0; i < n; ++i) {
        // The last step writes into `out`; the others alternate so that a
        // step never reads the block it writes.
        UnitBlock& dst = ((n - 1 - i) % 2 == 0) ? out : scratch;
        blockStepOf(steps[i], overrides)(*src, dst);
        src = &dst;
    }
}

IFilterDictionary* filterRoutes = nullptr;

void buildFilterDictionary()
{
    filterRoutes = new IFilterDictionary();
    for (int from = 1; from <= CONVERTIBLE_ENCODINGS; ++from)
        for (int to = 1; to <= CONVERTIBLE_ENCODINGS; ++to) {
            RouteRecord r;
            if (!computeRoute(from, to, &r))
                continue;
            IFilterDictionaryEntry* e = new IFilterDictionaryEntry;
            // An entry has one slot more than a route can fill. That slot stays -1, the end mark
            // appendRouteFilters() relies on when a route has full length.
            for (int i = 0; i <= ROUTE_MAX_STEPS; ++i)
                e->steps[i] = -1;
            e->from = r.from;
            e->to = r.to;
            e->lossy = r.lossy;
            e->key = (r.from << 16) + r.to;
            for (int i = 0; i < ROUTE_MAX_STEPS; ++i)
                e->steps[i] = r.steps[i];
            filterRoutes->add(e);
        }
}

void destroyFilterDictionary()
{
    if (!filterRoutes)
        return;
    // The dictionary does not own its entries, so they are deleted before it. next() has already
    // stepped past an entry by the time it is deleted.
    Iterator<IFilterDictionaryEntry>* it = filterRoutes->iterator();
    while (IFilterDictionaryEntry* e = it->next())
        delete e;
    delete it;
    delete filterRoutes;
}

// Adding in step order makes the first converter read the chain's source and the last one face the
// reader. The chain owns the new filters.
void appendRouteFilters(const int* steps, CompositIFilter* chain)
{
    int n = 0;
    while (steps[n] != -1)
        ++n;
    for (int i = 0; i < n; ++i)
        chain->add(converterTable[steps[i]].factory());
}

} // namespace KBL

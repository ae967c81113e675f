/*
 * Checks how a route between two encodings is computed from the converter table, and that the
 * route dictionary holds the same routes. A route is a list of row indices in which each row
 * starts at the encoding where the one before ended. The tests compare it with a separate
 * breadth-first search and with fixed counts, so changing a table row is likely to need new
 * numbers here. A lossless route is preferred to a shorter lossy one, which is why some routes are
 * longer than the search finds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kbl/base/ConverterRoutes.h"
#include "kbl/base/EncodingRegistry.h"

using namespace KBL;

namespace {

// Returns the row indices of a route, or an empty list when there is none, in which case *lossy is
// left as it was.
std::vector<int> stepsOf(int from, int to, int* lossy = 0)
{
    RouteRecord r;
    std::vector<int> v;
    if (!computeRoute(from, to, &r))
        return v;
    for (int i = 0; i < ROUTE_MAX_STEPS && r.steps[i] >= 0; ++i)
        v.push_back(r.steps[i]);
    if (lossy)
        *lossy = r.lossy;
    return v;
}

// Shortest path over all rows, to compare the rule's lengths with.
int shortestLength(int from, int to)
{
    // Ids start at 1, hence the extra element; -1 means not reached yet.
    int dist[CONVERTIBLE_ENCODINGS + 1];
    for (int& d : dist)
        d = -1;
    dist[from] = 0;
    std::vector<int> queue(1, from);
    // The queue grows while it is walked, so it is read by index. Lossy rows count the same as
    // others.
    for (size_t h = 0; h < queue.size(); ++h)
        for (int r = 0; r < CONVERTER_ROWS; ++r)
            if (converterTable[r].from == queue[h] && dist[converterTable[r].to] < 0) {
                dist[converterTable[r].to] = dist[queue[h]] + 1;
                queue.push_back(converterTable[r].to);
            }
    return dist[to];
}

} // namespace

TEST(ConverterRoutes, TableShape)
{
    int lossy = 0;
    for (int r = 0; r < CONVERTER_ROWS; ++r) {
        const ConverterRow& row = converterTable[r];
        EXPECT_NE(row.from, row.to) << r;
        EXPECT_GE(row.from, 1);
        EXPECT_LE(row.to, 39);
        if (row.lossy)
            ++lossy;
        // The widths of the converters match the encodings they join (0 is
        // a big-endian form, held in units of its little-endian twin).
        int wf = getEncodingWidth(row.from), wt = getEncodingWidth(row.to);
        if (wf) {
            EXPECT_EQ(wf, row.inWidth) << r;
        }
        if (wt) {
            EXPECT_EQ(wt, row.outWidth) << r;
        }
    }
    // The table has one more row past the counted ones, with from set to 0.
    EXPECT_EQ(0, converterTable[CONVERTER_ROWS].from);
    EXPECT_EQ(41, lossy);
}

TEST(ConverterRoutes, EveryPairHasOneRouteWithTheKnownCounts)
{
    int byLength[9] = {};
    int lossyCount = 0, longer = 0;
    std::vector<std::pair<int, int>> longerPairs;
    for (int from = 1; from <= 39; ++from)
        for (int to = 1; to <= 39; ++to) {
            if (from == to) {
                EXPECT_TRUE(stepsOf(from, to).empty());
                continue;
            }
            int lossy = 0;
            std::vector<int> s = stepsOf(from, to, &lossy);
            ASSERT_FALSE(s.empty()) << from << " -> " << to;
            // Also keeps the index into byLength in range.
            ASSERT_LE(s.size(), 6u);
            ++byLength[s.size()];
            // The chain joins up from `from` to `to`.
            int at = from;
            bool anyLossy = false;
            for (size_t i = 0; i < s.size(); ++i) {
                EXPECT_EQ(at, converterTable[s[i]].from);
                at = converterTable[s[i]].to;
                anyLossy = anyLossy || converterTable[s[i]].lossy;
                if (i + 1 < s.size()) {
                    // Units have to leave one converter in the width the next one reads.
                    EXPECT_EQ(converterTable[s[i]].outWidth, converterTable[s[i + 1]].inWidth);
                }
            }
            EXPECT_EQ(to, at);
            // The flag is -1 or 0, not 1, and one lossy row is enough to set it.
            EXPECT_EQ(anyLossy ? -1 : 0, lossy);
            if (lossy)
                ++lossyCount;
            if (static_cast<int>(s.size()) > shortestLength(from, to)) {
                ++longer;
                longerPairs.push_back(std::make_pair(from, to));
            }
        }
    // The six counts add up to 1482, which is 39 * 38 ordered pairs.
    EXPECT_EQ(113, byLength[1]);
    EXPECT_EQ(526, byLength[2]);
    EXPECT_EQ(384, byLength[3]);
    EXPECT_EQ(300, byLength[4]);
    EXPECT_EQ(149, byLength[5]);
    EXPECT_EQ(10, byLength[6]);
    EXPECT_EQ(858, lossyCount);
    EXPECT_EQ(8, longer);
    // In the order of the loops above, by from and then by to.
    const std::vector<std::pair<int, int>> expected = {{1, 11}, {1, 12}, {1, 17}, {1, 18},
                                                       {1, 19}, {1, 20}, {8, 4},  {8, 5}};
    EXPECT_EQ(expected, longerPairs);
}

TEST(ConverterRoutes, TellingRoutes)
{
    struct Case {
        int from, to;
        // Steps are row indices: 8 to 4 runs through row 14 to 7, row 23 to 10 and row 15 to 4,
        // without loss, though a shorter lossy route exists.
        std::vector<int> steps;
        int lossy;
    };
    const Case cases[] = {
        {1, 2, {0}, 0},
        {1, 7, {0, 12, 14}, 0},
        {1, 21, {0, 53}, -1},
        {1, 38, {0, 56, 110}, -1},
        {2, 1, {3, 2}, -1},           // tie broken by the row met first
        {7, 24, {13, 11, 96}, -1},    // shortest lossy route, two lossy steps
        {8, 1, {11, 3, 2}, -1},
        {9, 23, {26, 15, 4, 51}, -1},
        {22, 19, {45, 54, 3, 34, 35, 41}, -1},
        {23, 37, {54, 56}, -1},
        {37, 23, {55, 51}, -1},
        {38, 20, {109, 55, 3, 34, 36, 42}, -1},
        {1, 12, {0, 24, 33}, 0},      // lossless beats shorter lossy
        {8, 4, {14, 23, 15}, 0},
        {22, 12, {45, 54, 3, 34}, -1},
        {10, 2, {15, 4}, -1},
        {2, 7, {12, 14}, 0},
        {23, 2, {54}, 0},
        {2, 23, {51}, -1},
        {13, 14, {19, 18}, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no route sets, so an untouched flag fails the comparison.
        int lossy = 1;
        EXPECT_EQ(c.steps, stepsOf(c.from, c.to, &lossy)) << c.from << " -> " << c.to;
        EXPECT_EQ(c.lossy, lossy) << c.from << " -> " << c.to;
    }
}

TEST(ConverterRoutes, NoRouteOutsideTheConvertibleIds)
{
    // Besides equal ids, those outside 1 to 39 are refused, even 40, which is a detector's id.
    RouteRecord r;
    EXPECT_FALSE(computeRoute(0, 5, &r));
    EXPECT_FALSE(computeRoute(5, 5, &r));
    EXPECT_FALSE(computeRoute(23, 40, &r));
    EXPECT_FALSE(computeRoute(40, 23, &r));
    EXPECT_FALSE(computeRoute(-1, 2, &r));
}

#include "kbl/tests/EncodingTestSupport.h"

TEST_F(EncodingDictionaries, RouteDictionaryHoldsEveryPair)
{
    ASSERT_NE(nullptr, filterRoutes);
    EXPECT_EQ(1482u, filterRoutes->size());
    for (int from = 1; from <= 39; ++from)
        for (int to = 1; to <= 39; ++to) {
            // The upper 16 bits hold the source id and the lower ones the target, so 23 to 37 is
            // 0x170025.
            int key = (from << 16) + to;
            IFilterDictionaryEntry* e = filterRoutes->find(&key);
            if (from == to) {
                EXPECT_EQ(nullptr, e);
                continue;
            }
            ASSERT_NE(nullptr, e);
            RouteRecord r;
            ASSERT_TRUE(computeRoute(from, to, &r));
            EXPECT_EQ(from, e->from);
            EXPECT_EQ(to, e->to);
            EXPECT_EQ(r.lossy, e->lossy);
            for (int i = 0; i < ROUTE_MAX_STEPS; ++i)
                EXPECT_EQ(r.steps[i], e->steps[i]);
            // One slot beyond the longest possible route, so that even a full list ends in -1.
            EXPECT_EQ(-1, e->steps[ROUTE_MAX_STEPS]);
        }
    const int absent[][2] = {{0, 5}, {5, 5}, {23, 40}, {40, 23}, {0, 0}};
    for (const auto& p : absent) {
        int key = (p[0] << 16) + p[1];
        EXPECT_EQ(nullptr, filterRoutes->find(&key)) << p[0] << " " << p[1];
    }
}

TEST(ConverterRoutesChain, AppendRouteFiltersBuildsTheChainInOrder)
{
    // UTF-16BE to UTF-16LE: swap to native, then the little-endian step.
    const int steps[] = {19, 18, -1};
    // The steps are those of 13 to 14 above. The masks can be read without a source being set.
    CompositIFilter chain;
    appendRouteFilters(steps, &chain);
    EXPECT_EQ(2u, chain.unitMask());
    EXPECT_EQ(2u, chain.sourceUnitMask());
}

#ifndef KBL_BASE_CONVERTERROUTES_H
#define KBL_BASE_CONVERTERROUTES_H

#include "kbl/base/AVLDict.h"
#include "kbl/base/CodeBlock.h"
#include "kbl/base/CompositIFilter.h"
#include "kbl/base/IFilter.h"

namespace KBL {

enum {
    CONVERTER_ROWS = 113,   // one-step converters
    ROUTE_MAX_STEPS = 8,    // room for steps in a route record
    CONVERTIBLE_ENCODINGS = 39
};

// One one-step converter: the encoding ids it joins, whether it can drop
// characters (-1) or not (0), and how to run it over a whole block. The row
// index is the step number of the routes and breaks ties between them.
struct ConverterRow {
    int from;
    int to;
    int lossy;
    IFilter* (*factory)(); // a new converter, owned by the caller
    BlockStep block;
    int inWidth;  // unit width read and delivered: 1, 2 or 4
    int outWidth;
};
extern const ConverterRow converterTable[CONVERTER_ROWS + 1]; // ends with a row of zeros

// The route from one encoding to another: the converter rows to chain, in
// order, with -1 after the last one.
struct RouteRecord {
    int from;
    int to;
    int lossy;
    int steps[ROUTE_MAX_STEPS];
};

// The route rule: a breadth-first search over the converter rows from
// `from`, trying the rows of each encoding in row order and never
// re-parenting an encoding; a route of lossless rows wins over any route
// with a lossy row, else the search over all rows decides. False (and
// nothing filled in) when the ids are equal or not both in 1..39.
bool computeRoute(int from, int to, RouteRecord* route);

// Number of steps before the first -1.
int countRouteSteps(const int* steps);

// A caller's own form of the step between two encodings, used in place of
// the converter row that joins them.
struct RouteStepOverride {
    int from;
    int to;
    BlockStep block;
};

// Runs the steps over `in` (whose width must be the first step's input
// width) into `out`. `overrides`, when given, ends with a row whose block
// is null.
void runRouteBlock(const int* steps, const UnitBlock& in, UnitBlock& out,
                   const RouteStepOverride* overrides = nullptr);

// One route of the route dictionary, on the heap.
struct IFilterDictionaryEntry {
    int steps[ROUTE_MAX_STEPS + 1]; // the route's steps; a -1 always ends them
    int from;
    int to;
    int lossy;
    int key; // (from << 16) + to
};

// Routes by key; the entries are freed by destroyFilterDictionary, not by
// the dictionary itself.
class IFilterDictionary : public AVLDict<IFilterDictionaryEntry, int> {
public:
    const int* keyOf(IFilterDictionaryEntry* entry) const override { return &entry->key; }
    // Keys stay below 40 << 16, so the difference cannot overflow.
    int compareKeys(const int* a, const int* b) const override { return *a - *b; }
};

// Built by the code-conversion module hook and read-only afterwards.
extern IFilterDictionary* filterRoutes;

// Creates `filterRoutes` with the route of every ordered pair of different
// ids 1 to 39, by the route rule, in order of from and then to.
void buildFilterDictionary();
// Frees every entry and the dictionary.
void destroyFilterDictionary();
// Adds a new converter for each step, in order, to `chain`.
void appendRouteFilters(const int* steps, CompositIFilter* chain);

} // namespace KBL

#endif

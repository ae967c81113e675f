/*
 * Feeds rows of name, aggregate label and value to a collector and checks the median it reports
 * for one name. Rows with an empty label count as single repetitions; labelled rows are the
 * summaries printed after them.
 */
#include "editor/testsupport/BenchMedians.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row { const char* name; const char* aggregate; double value; };

TEST(BenchMedians, SummariesReadTheMedian) {
    struct Case { std::vector<Row> rows; const char* name; double median; const char* note; };
    const Case cases[] = {
        {{{"A", "", 5}}, "A", 5, "a single run is its own median"},
        {{{"A", "", 3}, {"A", "", 9}, {"A", "", 4}, {"A", "mean", 5.3}, {"A", "median", 4}, {"A", "stddev", 3.2},
          {"A", "cv", 0.6}},
         "A", 4, "the library's median, not the spread reported after it"},
        {{{"A", "", 3}, {"A", "", 9}, {"A", "", 4}}, "A", 4, "the last repetition is not the summary"},
        {{{"A", "", 2}, {"A", "", 6}}, "A", 4, "an even count halves the middle pair"},
        {{{"A", "", 1}, {"B", "", 7}}, "B", 7, "names are kept apart"},
        {{{"A", "", 1}}, "C", 0, "nothing reported"},
    };
    for (const Case& c : cases) {
        // Rows pile up through add, so a shared collector would mix one case's A into the next.
        BenchMedians m;
        for (const Row& r : c.rows)
            m.add(r.name, r.aggregate, r.value);
        // An unknown name yields 0.
        EXPECT_DOUBLE_EQ(m.median(c.name), c.median) << c.note;
    }
}

} // namespace

#ifndef EDITOR_TESTSUPPORT_BENCHMEDIANS_H
#define EDITOR_TESTSUPPORT_BENCHMEDIANS_H

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The figure a benchmark program's summary line reads for each benchmark:
// the median of its repetitions. The rows come as the benchmark library
// reports them: one per repetition, then, with repetitions, the aggregates
// (mean, median, spread). A summary that took the last row of a name would
// read the spread or one repetition; this takes the library's median, or
// the median of the repetitions when it reports none (a single run).
class BenchMedians {
public:
    // aggregate: empty for a repetition's own row, else the aggregate's name.
    void add(const std::string& name, const std::string& aggregate, double value) {
        if (aggregate.empty())
            runs[name].push_back(value);
        else if (aggregate == "median")
            medians[name] = value;
    }

    // 0 when nothing of that name was reported.
    double median(const std::string& name) const {
        auto found = medians.find(name);
        if (found != medians.end())
            return found->second;
        auto all = runs.find(name);
        if (all == runs.end() || all->second.empty())
            return 0;
        std::vector<double> v = all->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> runs;
    std::map<std::string, double> medians;
};

#endif

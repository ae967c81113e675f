#ifndef EDITOR_TESTSUPPORT_MEDIANREPORTER_H
#define EDITOR_TESTSUPPORT_MEDIANREPORTER_H

#include "editor/testsupport/BenchMedians.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The console report of a benchmark program that also keeps each
// benchmark's median, in nanoseconds whatever unit it was shown in, under
// its name and arguments ("BM_Edit/1000"), for the program's summary line
// of ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty())
                name += "/" + r.run_name.args;
            const std::string aggregate = r.run_type == Run::RT_Aggregate ? r.aggregate_name : std::string();
            medians.add(name, aggregate, r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit));
        }
    }

    double ns(const std::string& name) const { return medians.median(name); }

private:
    BenchMedians medians;
};

#endif

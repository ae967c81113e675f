// Compiles a generated dictionary source of 6,000 and of 60,000 entries
// (file to file, as the managers run the compiler), beside a plain read of
// the same source's bytes into memory (the reference). Prints the ratio
// against the reference and the growth from 6,000 to 60,000 entries.

#include "tools/userdic/compiler/DicCompiler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Entries as users make them: a word of one to five kanji, a reading of
// two to twelve half-width kana after its word mark, a class code; sorted
// as the managers write them (the greater first), so that words of one
// first character make a group.
std::string sourceBytes(unsigned entries) {
    unsigned seed = 20261218;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const char codes[] = "!#%$KSTNHMRWGBICZAV_";
    std::vector<std::string> lines;
    for (unsigned i = 0; i < entries; ++i) {
        std::string word;
        for (unsigned k = 1 + next(5); k > 0; --k) {
            word += static_cast<char>(0x88 + next(8));
            word += static_cast<char>(0x9F + next(0x5D));
        }
        std::string reading = "~";
        for (unsigned k = 2 + next(11); k > 0; --k)
            reading += static_cast<char>(0xB1 + next(0x2C));
        lines.push_back(word + " " + reading + " " + codes[next(20)]);
    }
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return a > b; });
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

// The base path of the generated source of that many entries, written once
// into the temporary folder under a name of this run's own.
const fs::path& sourceBase(unsigned entries) {
    static std::map<unsigned, fs::path> bases;
    auto found = bases.find(entries);
    if (found != bases.end())
        return found->second;
    fs::path base = fs::temp_directory_path() /
                    ("udic-bench-" + std::to_string(getpid()) + "-" + std::to_string(entries));
    std::ofstream(base.string() + ".org", std::ios::binary) << sourceBytes(entries);
    return bases[entries] = base;
}

void BM_PlainRead(benchmark::State& state) {
    std::string path = sourceBase(static_cast<unsigned>(state.range(0))).string() + ".org";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("the generated source does not read");
            return;
        }
        std::string bytes;
        char block[65536];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            bytes.append(block, n);
        std::fclose(f);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_Compile(benchmark::State& state) {
    std::u16string base = sourceBase(static_cast<unsigned>(state.range(0))).u16string();
    for (auto _ : state) {
        if (userdic::compilerMain({u"vrnudic", base}) != userdic::kCompiled) {
            state.SkipWithError("the generated source does not compile");
            return;
        }
    }
}

// Each side runs five times and is judged by its median run, so that a
// moment of load on a shared machine sways neither side.
BENCHMARK(BM_PlainRead)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_Compile)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Times : benchmark::ConsoleReporter {
        std::map<std::string, double> medians;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs)
                if (!r.error_occurred && r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                    medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        }
        double median(const std::string& name) {
            auto found = medians.find(name);
            return found != medians.end() ? found->second : 0;
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.median("BM_PlainRead/60000");
    const double small = reporter.median("BM_Compile/6000"), large = reporter.median("BM_Compile/60000");
    if (plain > 0 && small > 0 && large > 0)
        std::printf("compile / plain read at 60000 entries %.1f (goal <= 10); 60000 / 6000 entries %.1f "
                    "(goal: about 10, linear)\n",
                    large / plain, large / small);
    for (unsigned entries : {6000u, 60000u}) {
        std::error_code ignored;
        fs::remove(sourceBase(entries).string() + ".org", ignored);
        fs::remove(sourceBase(entries).string() + ".dic", ignored);
    }
    return 0;
}

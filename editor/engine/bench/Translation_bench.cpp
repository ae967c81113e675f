// Translates a large book, paragraph by paragraph, through the engine
// binding and the stand-in engines, beside a plain code conversion of the
// same text (Shift_JIS kana to full-width hiragana and back), and prints the
// ratio of the two throughputs. The book is made from the stand-in
// dictionary's words and kana with a fixed seed, so every run sees the same.

#include "editor/engine/translation/TranslationEngine.h"
#include "editor/model/common/ShiftJisUtil.h"
#include "editor/engine/bench/StandinBench.h"

#include "editor/testsupport/BenchMedians.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> makeBook() {
    std::vector<std::string> words = standinWords();
    const char* kana[] = {"\x82\xcd", "\x82\xcc", "\x82\xf0", "\x82\xc5\x82\xb7", "\x82\xc9",
                          "\x82\xaa\x82\xc1\x82\xb1\x82\xa4", "\x83\x65\x83\x42\x81\x5b", "\x82\xb5\x82\xe1"};
    const char* marks[] = {"\x81\x41", "\x81\x42", " ", "123", "ABC"};
    std::mt19937 rng(20261217);
    std::vector<std::string> book;
    for (int p = 0; p < 4000; ++p) {
        std::string para;
        int n = 20 + static_cast<int>(rng() % 80);
        for (int i = 0; i < n; ++i) {
            para += words.empty() ? "" : words[rng() % words.size()];
            para += kana[rng() % 8];
            if (rng() % 4 == 0)
                para += marks[rng() % 5];
        }
        book.push_back(para);
    }
    return book;
}

const std::vector<std::string>& book() {
    static const std::vector<std::string> b = makeBook();
    return b;
}

size_t bookBytes() {
    size_t n = 0;
    for (const std::string& p : book())
        n += p.size();
    return n;
}

void BM_TranslateBook(benchmark::State& state) {
    PathString install = standinFolder("standin"), dictionary = standinFolder("standin/Vorel"), user;
    TranslationEngine engine;
    engine.setPaths(&install, &dictionary, &user);
    if (!engine.load()) {
        state.SkipWithError("stand-in engines not found");
        return;
    }
    KBL::Buffer half(8192), braille(8192);
    for (auto _ : state)
        for (const std::string& p : book()) {
            unsigned n = static_cast<unsigned>(p.size());
            unsigned h = engine.zenToHan(p.c_str(), n, half);
            benchmark::DoNotOptimize(engine.hanToBr(reinterpret_cast<char*>(half.block), h, braille, 0, 2, nullptr));
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bookBytes()));
}

// The reference: a code conversion of every paragraph, both ways.
void BM_ConvertBook(benchmark::State& state) {
    KBL::Buffer half(8192), full(8192);
    for (auto _ : state)
        for (const std::string& p : book()) {
            fullKanaToHalfWidth(p.c_str(), &half);
            benchmark::DoNotOptimize(halfKanaToHiragana(reinterpret_cast<char*>(half.block), &full));
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bookBytes()));
}

BENCHMARK(BM_TranslateBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertBook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Rates : benchmark::ConsoleReporter {
        BenchMedians rates;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                // Other benchmarks share this program and report no rate.
                auto it = r.counters.find("bytes_per_second");
                if (it == r.counters.end() || r.error_occurred)
                    continue;
                rates.add(r.run_name.function_name, r.run_type == Run::RT_Aggregate ? r.aggregate_name : "",
                          static_cast<double>(it->second));
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double translate = reporter.rates.median("BM_TranslateBook");
    const double convert = reporter.rates.median("BM_ConvertBook");
    std::printf("book: %zu paragraphs, %.1f MB\n", book().size(), bookBytes() / 1e6);
    std::printf("translation %.1f MB/s (goal 10), code conversion %.1f MB/s, ratio %.3f\n", translate / 1e6,
                convert / 1e6, convert > 0 ? translate / convert : 0.0);
    return 0;
}

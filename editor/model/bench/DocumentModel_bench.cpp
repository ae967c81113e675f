// The native document reader and writers beside the foundation library's
// bare parser and writer on the same generated book, and the closing of a
// document at growing sizes. Both sides of a comparison run in the same
// iteration, alternating which goes first; the counters give each side's
// median time and the median of the iterations' ratios.

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/files/SeamFileFlow.h"

#include "editor/testsupport/BookGenerator.h"

#include "kbl/base/Document.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/Modules.h"
#include "kbl/base/XMLReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The processor time of the calling thread: it stays comparable on a busy
// machine, where wall time does not.
struct Clock {
    typedef std::chrono::duration<double> duration;
    typedef std::chrono::time_point<Clock, duration> time_point;
    static time_point now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9));
    }
};

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

PathString tempFile(const char* name) {
    PathString folder;
    getTempFolder(&folder);
    PathString out(folder);
    if (out.length() && out.data()[out.length() - 1] != '\\')
        out.append(static_cast<unsigned short>('\\'));
    for (const char* p = name; *p; ++p)
        out.append(static_cast<unsigned short>(*p));
    return out;
}

// One generated book per size, written once.
struct Book {
    std::string bytes;
    PathString path;
};

// The books' files go when the program ends.
struct Books {
    ~Books() {
        for (auto& b : byParagraphs)
            deleteFile(b.second.path);
    }
    std::map<unsigned, Book> byParagraphs;
};

const Book& book(unsigned paragraphs) {
    static Books all;
    std::map<unsigned, Book>& books = all.byParagraphs;
    auto it = books.find(paragraphs);
    if (it != books.end())
        return it->second;
    KBL::initializeModules();
    Book& b = books[paragraphs];
    b.bytes = TestSupport::BookGenerator(2024, paragraphs).generate();
    b.path = tempFile(("model_bench_" + std::to_string(paragraphs) + ".vrf3").c_str());
    replaceFileWith(b.path, [&](SeamFileOFlow& out) {
        out.write(static_cast<unsigned>(b.bytes.size()), b.bytes.data(), nullptr);
        return true;
    });
    return b;
}

std::unique_ptr<DocumentModel> loaded(const Book& b) {
    std::unique_ptr<DocumentModel> m(new DocumentModel(nullptr, true, 100));
    if (m->load(b.path, nullptr) != 0)
        std::fprintf(stderr, "the generated book did not load\n");
    return m;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class A, class B> void sideBySide(benchmark::State& state, A a, B b, const char* nameA, const char* nameB) {
    // One untimed run of each side first: the first run in a process pays
    // for growing the heap, and whichever side ran first would carry it.
    a();
    b();
    // Each iteration times both sides back to back; the medians over the
    // iterations keep a burst of load from other processes on the machine,
    // which hits one iteration, from tipping the ratio either way.
    std::vector<double> ta, tb, ratios;
    bool aFirst = true;
    for (auto _ : state) {
        double x, y;
        if (aFirst) {
            x = a();
            y = b();
        } else {
            y = b();
            x = a();
        }
        ta.push_back(x);
        tb.push_back(y);
        ratios.push_back(x / y);
        aFirst = !aFirst;
    }
    state.counters[nameA] = median(ta) * 1e3;
    state.counters[nameB] = median(tb) * 1e3;
    state.counters["ratio"] = median(ratios);
}

// Loading the book against the foundation parser reading the same bytes.
void LoadVsBareParse(benchmark::State& state) {
    const Book& b = book(TestSupport::BookGenerator::kBookParagraphs);
    sideBySide(
        state,
        [&] {
            Clock::time_point start = Clock::now();
            std::unique_ptr<DocumentModel> m = loaded(b);
            double t = seconds(start);
            m.reset();
            return t;
        },
        [&] {
            Clock::time_point start = Clock::now();
            KBL::FixedMemIFlow in(b.bytes.data(), static_cast<unsigned>(b.bytes.size()));
            KBL::Document* d = KBL::XMLReader::parseDocument(&in, nullptr, nullptr, nullptr, nullptr, 100);
            double t = seconds(start);
            delete d;
            return t;
        },
        "load_ms", "bare_parse_ms");
}

// Saving version 3.0 against the foundation writer writing the same tree
// into a file.
void SaveVsBareWrite(benchmark::State& state) {
    const Book& b = book(TestSupport::BookGenerator::kBookParagraphs);
    std::unique_ptr<DocumentModel> m = loaded(b);
    PathString saved = tempFile("model_bench_saved.vrf3");
    PathString bare = tempFile("model_bench_bare.vrf3");
    sideBySide(
        state,
        [&] {
            Clock::time_point start = Clock::now();
            if (!m->writeVrf3(saved))
                std::fprintf(stderr, "save failed\n");
            return seconds(start);
        },
        [&] {
            Clock::time_point start = Clock::now();
            SeamFileOFlow out;
            out.open(bare);
            m->dom()->writeTo(&out);
            out.close();
            return seconds(start);
        },
        "save3_ms", "bare_write_ms");
    deleteFile(saved);
    deleteFile(bare);
}

// The autosave form against the ordinary save.
void Save2VsSave3(benchmark::State& state) {
    const Book& b = book(TestSupport::BookGenerator::kBookParagraphs);
    std::unique_ptr<DocumentModel> m = loaded(b);
    PathString two = tempFile("model_bench_saved.vrf2");
    PathString three = tempFile("model_bench_saved.vrf3");
    sideBySide(
        state,
        [&] {
            Clock::time_point start = Clock::now();
            m->writeVrf2(two);
            return seconds(start);
        },
        [&] {
            Clock::time_point start = Clock::now();
            m->writeVrf3(three);
            return seconds(start);
        },
        "save2_ms", "save3_ms");
    deleteFile(two);
    deleteFile(three);
}

// Closing a document of n paragraphs against closing one of 1,000: the
// ratio of the times per paragraph stays near 1 when closing is linear.
void CloseStressDocument(benchmark::State& state) {
    const unsigned n = static_cast<unsigned>(state.range(0));
    const Book& big = book(n);
    const Book& small = book(1000);
    double tBig = 0, tSmall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<DocumentModel> a = loaded(big);
        std::unique_ptr<DocumentModel> c = loaded(small);
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        a.reset();
        tBig += seconds(start);
        start = Clock::now();
        c.reset();
        tSmall += seconds(start);
    }
    const double iters = static_cast<double>(state.iterations());
    const double perBig = tBig / iters / n, perSmall = tSmall / iters / 1000.0;
    state.counters["close_us_per_para"] = perBig * 1e6;
    state.counters["close_1000_us_per_para"] = perSmall * 1e6;
    state.counters["ratio"] = perBig / perSmall;
}

BENCHMARK(LoadVsBareParse)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(SaveVsBareWrite)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(Save2VsSave3)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(CloseStressDocument)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(TestSupport::BookGenerator::kStressParagraphs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

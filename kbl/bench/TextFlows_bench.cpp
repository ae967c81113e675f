// The formatter beside the C library's snprintf, and the text reader's line
// reading beside std::getline, on the same inputs in one run. Both sides run
// in the same iteration, alternating which goes first; the counters report
// each side's time and the ratio.

#include "kbl/base/Formatter.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/TextReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

typedef std::chrono::steady_clock Clock;

const int kFormats = 100000;

double runFormatter(size_t* total) {
    const Clock::time_point start = Clock::now();
    KBL::Formatter<char> f;
    KBL::String out;
    for (int i = 0; i < kFormats; ++i) {
        f.setFormat("%5d|%-8s|%#x|%.2f");
        f.addInt(i);
        f.addString("braille");
        f.addUInt(static_cast<unsigned>(i) * 2654435761u);
        f.addArg(KBL::FmtArg<char>(KBL::FMT_DOUBLE, i / 7.0));
        *total += f.formatTo(out, true);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runSnprintf(size_t* total) {
    const Clock::time_point start = Clock::now();
    char buf[128];
    for (int i = 0; i < kFormats; ++i)
        *total += static_cast<size_t>(std::snprintf(buf, sizeof buf, "%5d|%-8s|%#x|%.2f", i, "braille",
                                                     static_cast<unsigned>(i) * 2654435761u, i / 7.0));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void FormatterVsSnprintf(benchmark::State& state) {
    double kbl = 0, c = 0;
    bool kblFirst = true;
    for (auto _ : state) {
        size_t a = 0, b = 0;
        if (kblFirst) {
            kbl += runFormatter(&a);
            c += runSnprintf(&b);
        } else {
            c += runSnprintf(&b);
            kbl += runFormatter(&a);
        }
        if (a != b)
            std::fprintf(stderr, "formatter and snprintf differ: %zu and %zu units\n", a, b);
        kblFirst = !kblFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["Formatter_ms"] = kbl / n * 1e3;
    state.counters["snprintf_ms"] = c / n * 1e3;
    state.counters["ratio"] = kbl / c;
}

BENCHMARK(FormatterVsSnprintf)->Unit(benchmark::kMillisecond)->Iterations(6);

// About 8 MB of lines of varying length.
std::string makeLines() {
    std::string text;
    for (int i = 0; text.size() < 8u << 20; ++i) {
        text.append(static_cast<size_t>(i % 90), static_cast<char>('a' + i % 26));
        text.push_back('\n');
    }
    return text;
}

double runTextReader(const std::string& text, size_t* total) {
    const Clock::time_point start = Clock::now();
    KBL::FixedMemIFlow flow(text.data(), static_cast<unsigned>(text.size()));
    KBL::TextReader<char> reader(&flow);
    for (;;) {
        std::unique_ptr<KBL::String> line(reader.readLine());
        if (!line)
            break;
        *total += line->length();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runGetline(const std::string& text, size_t* total) {
    const Clock::time_point start = Clock::now();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        *total += line.size() + 1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void TextReaderVsGetline(benchmark::State& state) {
    const std::string text = makeLines();
    double kbl = 0, std = 0;
    bool kblFirst = true;
    for (auto _ : state) {
        size_t a = 0, b = 0;
        if (kblFirst) {
            kbl += runTextReader(text, &a);
            std += runGetline(text, &b);
        } else {
            std += runGetline(text, &b);
            kbl += runTextReader(text, &a);
        }
        if (a != b)
            std::fprintf(stderr, "text reader and getline differ: %zu and %zu units\n", a, b);
        kblFirst = !kblFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["TextReader_ms"] = kbl / n * 1e3;
    state.counters["getline_ms"] = std / n * 1e3;
    state.counters["ratio"] = kbl / std;
}

BENCHMARK(TextReaderVsGetline)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

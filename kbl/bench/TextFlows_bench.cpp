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

// Runs both sides once per iteration, alternating which goes first, and
// reports each side's mean time and the ratio ours / theirs. A side returns
// its time in seconds and adds the units it handled to *total; both sides
// must handle the same number.
template <class Ours, class Theirs>
void sideBySide(benchmark::State& state, const std::string& oursName, Ours ours, const std::string& theirsName,
                Theirs theirs) {
    double kbl = 0, ref = 0;
    bool kblFirst = true;
    for (auto _ : state) {
        size_t a = 0, b = 0;
        if (kblFirst) {
            kbl += ours(&a);
            ref += theirs(&b);
        } else {
            ref += theirs(&b);
            kbl += ours(&a);
        }
        if (a != b)
            std::fprintf(stderr, "%s and %s differ: %zu and %zu units\n", oursName.c_str(), theirsName.c_str(), a, b);
        kblFirst = !kblFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[oursName + "_ms"] = kbl / n * 1e3;
    state.counters[theirsName + "_ms"] = ref / n * 1e3;
    state.counters["ratio"] = kbl / ref;
}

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
    sideBySide(state, "Formatter", runFormatter, "snprintf", runSnprintf);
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
    sideBySide(
        state, "TextReader", [&](size_t* total) { return runTextReader(text, total); }, "getline",
        [&](size_t* total) { return runGetline(text, total); });
}

BENCHMARK(TextReaderVsGetline)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

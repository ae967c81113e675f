// Text conversion beside glibc's iconv on the same Japanese text: the SKK
// dictionary (real text, installed with skkdic) repeated to more than 10 MB
// and prepared in each source encoding by iconv. Both sides convert the whole
// text in the same iteration, alternating which goes first; the counters
// report each side's time, the megabytes per second of ours and the ratio
// (ours / iconv: below 1 is faster than iconv).

#include <benchmark/benchmark.h>
#include <errno.h>
#include <iconv.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "kbl/base/Conversion.h"

namespace {

typedef std::chrono::steady_clock Clock;

// Converts all of `in` with one iconv call. `ok` becomes false when iconv returns -1, as it does
// at a sequence that is invalid in `from` or has no counterpart in `to`; the result then holds
// only what was converted before it.
std::string iconvAll(const std::string& in, const char* to, const char* from, bool* ok = nullptr)
{
    iconv_t cd = iconv_open(to, from);
    // Ample for the encodings used here: an ASCII byte becomes two in UTF-16LE, and a two-byte
    // EUC-JP character three in UTF-8.
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    char* op = &out[0];
    size_t ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (ok)
        *ok = r != static_cast<size_t>(-1);
    // iconv lowers `ol` by what it writes: 10 bytes in give a buffer of 56, and if 36 stay free
    // the result has 20.
    out.resize(out.size() - ol);
    return out;
}

// The dictionary's lines that every encoding of the benchmark can hold, as
// UTF-8, repeated to at least 10 MB of Shift_JIS.
const std::string& baseText()
{
    static std::string text;
    if (!text.empty())
        return text;
    std::FILE* f = std::fopen("/usr/share/skk/SKK-JISYO.L", "rb");
    if (!f) {
        std::fprintf(stderr, "SKK-JISYO.L is missing (package skkdic)\n");
        std::exit(1);
    }
    std::string euc;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        euc.append(buf, n);
    std::fclose(f);
    std::string lines;
    size_t start = 0;
    while (start < euc.size()) {
        size_t end = euc.find('\n', start);
        end = end == std::string::npos ? euc.size() : end + 1;
        std::string line = euc.substr(start, end - start);
        start = end;
        bool ok = false;
        // Lines are tried one at a time so that an unmappable character costs only its own line;
        // one call over the whole text would stop there.
        iconvAll(line, "SHIFT_JIS", "EUC-JP", &ok);
        if (ok)
            lines += line;
    }
    std::string utf8 = iconvAll(lines, "UTF-8", "EUC-JP");
    // The limit counts UTF-8 bytes, hence the doubling: a kanji takes three bytes here but two in
    // Shift_JIS, so 21 MB of them shrink to about 14 MB.
    while (text.size() < 10u * 1024 * 1024 * 2)
        text += utf8;
    return text;
}

// One conversion named twice, by our encoding ids and by iconv's names; both pairs must mean the
// same encodings or the ratio says nothing.
struct Route {
    int from, to;
    const char* iconvFrom;
    const char* iconvTo;
    bool wideResult;
};

double runOurs(const Route& r, const KBL::TString<char>& src, size_t* produced)
{
    const Clock::time_point start = Clock::now();
    // A 16-bit length is doubled so that `produced` is in bytes on both branches. Each `dst` ends
    // with its block, before the clock is read again, so freeing it is timed.
    if (r.wideResult) {
        KBL::TString<unsigned short> dst;
        if (!KBL::convertText8To16(r.from, r.to, &src, &dst))
            std::fprintf(stderr, "conversion %d -> %d failed\n", r.from, r.to);
        *produced = dst.length() * 2;
    } else {
        KBL::TString<char> dst;
        if (!KBL::convertText8To8(r.from, r.to, &src, &dst))
            std::fprintf(stderr, "conversion %d -> %d failed\n", r.from, r.to);
        *produced = dst.length();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runIconv(const Route& r, const std::string& src, size_t* produced)
{
    const Clock::time_point start = Clock::now();
    std::string out = iconvAll(src, r.iconvTo, r.iconvFrom);
    *produced = out.size();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void convert(benchmark::State& state, Route r)
{
    // The static initialiser runs once per process, so the hook is called before the first
    // conversion and not repeated for later routes.
    static bool started = KBL::encodingModuleHook(true);
    benchmark::DoNotOptimize(started);
    const std::string src = iconvAll(baseText(), r.iconvFrom, "UTF-8");
    const KBL::TString<char> text(src.data(), static_cast<unsigned>(src.size()));
    double ours = 0, theirs = 0;
    size_t ourBytes = 0, theirBytes = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            ours += runOurs(r, text, &ourBytes);
            theirs += runIconv(r, src, &theirBytes);
        } else {
            theirs += runIconv(r, src, &theirBytes);
            ours += runOurs(r, text, &ourBytes);
        }
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["input_MB"] = src.size() / 1e6;
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["iconv_ms"] = theirs / n * 1e3;
    state.counters["ours_MBps"] = src.size() / (ours / n) / 1e6;
    state.counters["ratio"] = ours / theirs;
    // Compares only the sizes from the last iteration, not the contents; a positive value means
    // our output is longer.
    if (ourBytes != theirBytes)
        state.counters["size_differs"] = static_cast<double>(ourBytes) - static_cast<double>(theirBytes);
}

// The byte order is named because glibc's plain UTF-16 target puts a byte order mark in front,
// which would make the sizes differ by 2.
BENCHMARK_CAPTURE(convert, SjisToUtf16, Route{23, 10, "SHIFT_JIS", "UTF-16LE", true})
    ->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(convert, Cp932ToUtf16, Route{37, 10, "CP932", "UTF-16LE", true})
    ->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(convert, EucJpToSjis, Route{22, 23, "EUC-JP", "SHIFT_JIS", false})
    ->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(convert, Utf8ToSjis, Route{8, 23, "UTF-8", "SHIFT_JIS", false})
    ->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

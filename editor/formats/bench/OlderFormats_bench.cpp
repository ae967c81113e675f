// Opening a generated BSE file of 100 and of 1,000 pages and saving it as
// BET, all in memory, beside a plain copy of the same bytes. Each run shows
// its time per page and its ratio to the copy; at the end the program's
// summary sets the median per-page time of 1,000 pages against that of 100,
// which shows whether the conversion is linear (about 1.0).

#include "editor/formats/BrailleFileTypes.h"
#include "editor/formats/LegacyConverter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

CalendarDate benchDate() { return CalendarDate{2026, 1, 2}; }

std::string generatedBse(unsigned pages) {
    std::string file = brailleFileHeader(BseBrailleFile, 32, 22, benchDate());
    for (unsigned page = 1; page <= pages; ++page) {
        file += "  BOOK                    #" + std::to_string(page) + "\r\n";
        for (int line = 1; line < 22; ++line)
            file += line % 5 == 0 ? "  \r\n" : "ABC DEF GHI JKL MNO PQR STU VWX\r\n";
    }
    char count[8];
    std::snprintf(count, sizeof count, "%04u", pages);
    file.replace(504, 4, count);
    return file;
}

// Open: BSE into the converter's BES form, to .dyx, into the converted
// document. Save: its .dyx back to the BES form, then into BET.
size_t openAndSaveAsBet(const std::string& bse) {
    LegacyConverter converter(nullptr, benchDate);
    std::string bes, eil, dyx, back, bet, eil2;
    converter.convertBytes(bse, BseBrailleFile, BesBrailleFile, 22, 32, true, &bes, &eil);
    converter.brailleBytesToDyx(bes, eil, 0, &dyx);
    ConvertedDocument record;
    converter.readDyxBytes(dyx, &record, 0, 0);
    converter.dyxToBrailleBytes(dyx, &back);
    converter.convertBytes(back, BesBrailleFile, BetBrailleFile, 22, 32, true, &bet, &eil2);
    return bet.size() + record.brailleCount();
}

size_t plainCopy(const std::string& bytes) {
    std::string copy = bytes;
    size_t sum = 0;
    for (char c : copy)
        sum += static_cast<unsigned char>(c);
    return sum;
}

void BM_OpenBseSaveBet(benchmark::State& state) {
    int pages = static_cast<int>(state.range(0));
    std::string bse = generatedBse(static_cast<unsigned>(pages));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(openAndSaveAsBet(bse));
    double converting = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // The reference: the same number of plain copies of the bytes.
    start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        benchmark::DoNotOptimize(plainCopy(bse));
    double copying = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    double each = converting / static_cast<double>(state.iterations());
    state.counters["ns_per_page"] = each / pages;
    state.counters["vs_copy"] = copying > 0 ? converting / copying : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bse.size()));
}
BENCHMARK(BM_OpenBseSaveBet)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

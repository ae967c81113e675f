// Reads a generated BES file of many pages and turns it into a document's
// paragraphs and running heads, beside a plain read of the same file's
// bytes into memory (the reference), at 200 and at 2,000 pages. Prints the
// ratio against the reference and the growth from 200 to 2,000 pages.

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/formats/BesFile.h"
#include "editor/braille/FileBytes.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/testsupport/BenchMedians.h"
#include "editor/testsupport/ModelFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const unsigned kCells = 32;
const unsigned kLines = 22;

CalendarDate fixedDate() { return CalendarDate{2026, 12, 17}; }

// Pages as a braille book has them: a running head with the page number,
// wrapped lines of words, a paragraph end every few lines, a heading now
// and then, and a page of its own head every 50 pages.
std::string bookBytes(unsigned pageCount) {
    BesFile file;
    unsigned seed = 20261217;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const char* words[] = {"AB", "CDE", "FG", "HIJK", "L", "MNO", "PQRS", "TU", "VWXYZ", "#AB"};
    static const char kDigits[] = "\xba\xa1\xa3\xa9\xb9\xb1\xab\xbb\xb3\xaa";
    for (unsigned p = 0; p < pageCount; ++p) {
        file.pages.push_back(BesPage(kCells));
        BesPage& page = file.pages.back();
        std::string head = nabccToBesCells(p % 50 == 49 ? "CHAPTER END" : "BOOK TITLE");
        head.resize(kCells - 5, '\xa0');
        head += '\xdc';
        for (char d : std::to_string(p + 1))
            head += kDigits[d - '0'];
        page.setHeadLine(reinterpret_cast<const unsigned char*>(head.data()), static_cast<unsigned>(head.size()));
        for (unsigned l = 0; l + 1 < kLines; ++l) {
            std::string text;
            for (;;) {
                std::string w = words[next(10)];
                if (text.size() + w.size() + 1 > kCells)
                    break;
                text += w + " ";
            }
            std::string cells = nabccToBesCells(text);
            if (next(4) == 0)
                cells += '\x0d';
            const bool heading = next(30) == 0;
            page.addLine(BesLine(heading ? 4 : 0, 0, heading, reinterpret_cast<const unsigned char*>(cells.data()),
                                 static_cast<unsigned>(cells.size())));
        }
    }
    file.buildHeader(kCells, kLines, fixedDate);
    std::string bytes;
    file.toBytes(&bytes);
    return bytes;
}

// The generated file of that many pages, written once into the temporary
// folder under a name of this run's own, so that two runs side by side do
// not write over each other's file.
const PathString& bookFile(unsigned pageCount) {
    static std::map<unsigned, PathString> files;
    auto found = files.find(pageCount);
    if (found != files.end())
        return found->second;
    static const unsigned short kBes[] = {'b', 'e', 's', 0};
    PathString path;
    if (!makeTempFileName(&path, kBes))
        return files[pageCount];
    writeFileBytes(path, bookBytes(pageCount));
    return files[pageCount] = path;
}

const char kOpening[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info>"
    "<header><para page=\"global\"><k/><h/><b show=\"1\" pagenum=\"right\"/></para></header><footer/>"
    "<body><para><k/><h/><b/></para></body></doc>";

void BM_PlainRead(benchmark::State& state) {
    const PathString& path = bookFile(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        std::string bytes;
        if (readFileBytes(path, &bytes) != FileBytesResult::Done) {
            state.SkipWithError("the generated file does not read");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The file read and checked into pages, without a document.
void BM_Read(benchmark::State& state) {
    const PathString& path = bookFile(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        BesFile file;
        benchmark::DoNotOptimize(file.read(path));
    }
}

void BM_ReadAndConvert(benchmark::State& state) {
    const PathString& path = bookFile(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        BesFile file;
        if (!file.read(path)) {
            state.SkipWithError("the generated file does not read");
            return;
        }
        std::unique_ptr<Document> document(new Document(makeModel(kOpening), Document::Services()));
        file.toDocument(*document->model(), *document->editor(2), 2);
        benchmark::DoNotOptimize(document->model()->lastPara());
        // Closing the document is no part of opening it.
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

// Each side runs five times and is judged by its median run, so that a
// moment of load on a shared machine sways neither side.
BENCHMARK(BM_PlainRead)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Read)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadAndConvert)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Times : benchmark::ConsoleReporter {
        BenchMedians ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs)
                if (!r.error_occurred)
                    ns.add(r.run_name.function_name + "/" + r.run_name.args,
                           r.run_type == Run::RT_Aggregate ? r.aggregate_name : "", r.GetAdjustedRealTime() * 1e6);
        }
        double median(const std::string& name) const { return ns.median(name); }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.median("BM_PlainRead/2000");
    const double read = reporter.median("BM_Read/2000");
    const double small = reporter.median("BM_ReadAndConvert/200"), large = reporter.median("BM_ReadAndConvert/2000");
    if (plain > 0 && read > 0 && small > 0 && large > 0)
        std::printf("read and convert / plain read at 2000 pages %.1f (goal <= 20), of which reading %.1f; "
                    "2000 / 200 pages %.1f (goal: about 10, linear)\n",
                    large / plain, read / plain, large / small);
    // Opening BSE and saving BET lives in its own file; its summary is here,
    // where the program's reporter sees every run.
    const double bse100 = reporter.median("BM_OpenBseSaveBet/100") / 100;
    const double bse1000 = reporter.median("BM_OpenBseSaveBet/1000") / 1000;
    if (bse100 > 0 && bse1000 > 0)
        std::printf("BSE to BET per page: 100 pages %.0f ns, 1000 pages %.0f ns, ratio %.2f (goal about 1)\n", bse100,
                    bse1000, bse1000 / bse100);
    for (unsigned pages : {200u, 2000u})
        FileSystem::deleteFile(bookFile(pages));
    return 0;
}

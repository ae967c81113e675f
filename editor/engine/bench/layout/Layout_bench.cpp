// Lays out a generated book in all three layers beside a plain walk over
// every layer text of the same book (the memory-bound reference), and
// measures the relayout after a one-character edit at two book sizes.
// Prints the ratios against the references of the same run.

#include "editor/engine/Formatter.h"
#include "editor/engine/LayerFormatters.h"
#include "editor/model/DocIterators.h"
#include "editor/model/DocumentModel.h"
#include "editor/testsupport/ModelFixture.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

std::string bookXml(int paragraphs) {
    const char* words[] = {"\x8d\xa1\x93\xfa", "\x82\xcd", "\x89\x4a", "\x82\xc5\x82\xb7", "\x81\x41", "\x81\x42",
                           "\x96\xbe\x93\xfa", "\x90\xb0\x82\xea"};
    std::mt19937 rng(20261217);
    std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><doc ver=\"3.0\"><info><kinfo pcols=\"40\" "
                      "plines=\"30\"/><hinfo pcols=\"40\" plines=\"30\"/><binfo pcols=\"32\" plines=\"22\"/></info>"
                      "<header><para page=\"global\"><k show=\"1\">H</k><h show=\"1\">H</h><b show=\"1\">H</b>"
                      "</para></header><footer/><body>";
    for (int p = 0; p < paragraphs; ++p) {
        std::string k, h, b;
        const int n = 20 + static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            k += words[rng() % 8];
            h += "\x82\xa0\x82\xa2";
            b += (i % 4 == 3) ? " " : "AB";
        }
        xml += "<para><k>" + k + "</k><h>" + h + "</h><b>" + b + "</b></para>";
    }
    return xml + "</body></doc>";
}

DocumentModel& book(int paragraphs) {
    static std::map<int, std::unique_ptr<DocumentModel>> books;
    std::unique_ptr<DocumentModel>& m = books[paragraphs];
    if (!m) {
        m = makeModel(bookXml(paragraphs), &EngineModelParts::instance());
        m->loadLayerGeometry();
        for (int l = 0; l < 3; ++l)
            m->formatter(l)->loadDocDefaults();
        m->formatAllLayers();
    }
    return *m;
}

void BM_PlainWalk(benchmark::State& state) {
    DocumentModel& m = book(4000);
    for (auto _ : state) {
        size_t sum = 0;
        for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
            for (int l = 0; l < 3; ++l) {
                TextNodeIterator it(m.layerElement(p, l));
                for (KBL::Node* n = it.first(); n; it.next(), n = it.current()) {
                    const KBL::TString<char>& t = n->getNodeValue();
                    for (unsigned i = 0; i < t.length(); ++i)
                        sum += static_cast<unsigned char>(t.data()[i]);
                }
            }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_FormatAll(benchmark::State& state) {
    DocumentModel& m = book(4000);
    for (auto _ : state)
        m.formatAllLayers();
}

void BM_EditRelayout(benchmark::State& state) {
    DocumentModel& m = book(static_cast<int>(state.range(0)));
    KBL::Element* p = m.firstPara();
    for (int i = 0; i < state.range(0) / 2; ++i)
        p = m.nextPara(p);
    KBL::Node* text = m.textLayerElement(p)->getFirstChild();
    const std::string original(text->getNodeValue().data(), text->getNodeValue().length());
    const std::string edited = "A" + original;
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        text->setNodeValue((longer ? edited : original).c_str());
        for (int l = 0; l < 3; ++l)
            static_cast<Formatter*>(m.formatter(l))->reformatParagraph(p);
    }
    text->setNodeValue(original.c_str());
}

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRelayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Times : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs)
                ns[r.benchmark_name()] = r.GetAdjustedRealTime() *
                                         (r.time_unit == benchmark::kMillisecond ? 1e6 : 1e3);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.ns["BM_PlainWalk"], all = reporter.ns["BM_FormatAll"];
    const double e1 = reporter.ns["BM_EditRelayout/1000"], e10 = reporter.ns["BM_EditRelayout/10000"];
    if (walk > 0 && all > 0 && e1 > 0)
        std::printf("formatAll / plain walk %.2f (goal <= 3); edit / formatAll %.4f (goal <= 0.02); "
                    "edit at 10000 / at 1000 paragraphs %.2f (goal: flat)\n",
                    all / walk, e10 / all, e10 / e1);
    return 0;
}

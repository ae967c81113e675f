// Lays out the generated book in all three layers beside a plain walk over
// every layer text of the same book (the memory-bound reference), and
// measures the relayout after a one-character edit in the middle of the
// book at two book sizes. The book has numbered headings and index entries
// throughout, so an edit is always followed by styled paragraphs. Prints the
// ratios of the medians against the references of the same run side by
// side.

#include "editor/testsupport/MedianReporter.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/model/tree/DocIterators.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/files/PathString.h"
#include "editor/testsupport/BookGenerator.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

PathString windowsShaped(const std::string& s) {
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return p;
}

// The generated book of that size, loaded the way the editor opens a file
// (which lays it out once).
DocumentModel& book(unsigned paragraphs) {
    static std::map<unsigned, std::unique_ptr<DocumentModel>> books;
    std::unique_ptr<DocumentModel>& m = books[paragraphs];
    if (!m) {
        const std::string file = "layout_bench_book_" + std::to_string(paragraphs) + ".vrf3";
        const std::string bytes = TestSupport::BookGenerator(1, paragraphs).generate();
        if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        m.reset(new DocumentModel(nullptr, false, 0, &EngineModelParts::instance()));
        const int rc = m->load(windowsShaped(file), nullptr);
        std::remove(file.c_str());
        if (rc != 0) {
            std::fprintf(stderr, "the generated book did not load (%d)\n", rc);
            std::exit(1);
        }
    }
    return *m;
}

void BM_PlainWalk(benchmark::State& state) {
    DocumentModel& m = book(TestSupport::BookGenerator::kBookParagraphs);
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
    DocumentModel& m = book(TestSupport::BookGenerator::kBookParagraphs);
    for (auto _ : state)
        m.formatAllLayers();
}

// Types one character into the text of a plain paragraph in the middle of
// the book and takes it out again, each followed by the relayout of every
// layer, as the editor does after an edit.
void BM_EditRelayout(benchmark::State& state) {
    DocumentModel& m = book(static_cast<unsigned>(state.range(0)));
    KBL::Element* p = m.firstPara();
    for (int i = 0; i < state.range(0) / 2; ++i)
        p = m.nextPara(p);
    while (p && (m.hasAttr(p, ModelName::style) || !m.textLayerElement(p)->getFirstChild()))
        p = m.nextPara(p);
    if (!p) {
        state.SkipWithError("no plain paragraph in the second half");
        return;
    }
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
    for (int l = 0; l < 3; ++l)
        static_cast<Formatter*>(m.formatter(l))->reformatParagraph(p);
}

// Medians of five runs each: the machine is shared, and single runs of the
// reference and the layout may meet different loads.
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FormatAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditRelayout)
    ->Arg(1000)
    ->Arg(TestSupport::BookGenerator::kStressParagraphs)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.ns("BM_PlainWalk"), all = reporter.ns("BM_FormatAll");
    const double e1 = reporter.ns("BM_EditRelayout/1000"), e10 = reporter.ns("BM_EditRelayout/10000");
    if (walk > 0 && all > 0 && e1 > 0 && e10 > 0)
        std::printf("formatAll / plain walk %.2f (goal <= 3) | edit at 10000 / at 1000 paragraphs %.2f (goal: flat) | "
                    "edit at 10000 / formatAll of 4000 %.4f (goal <= 0.02)\n",
                    all / walk, e10 / e1, e10 / all);
    return 0;
}

// Recording one-character edits on the generated book: the cost per edit
// over the first and the last edits of a long run side by side (flat when
// counting and finding transactions does not walk the history), and the
// tree nodes a recorded keystroke adds at two book sizes (the same when a
// record holds only the edited paragraph).

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/files/SeamFileFlow.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"

#include "editor/testsupport/BookGenerator.h"

#include "kbl/base/Element.h"
#include "kbl/base/Modules.h"
#include "kbl/base/NodeIterator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::unique_ptr<DocumentModel> loadBook(unsigned paragraphs) {
    KBL::initializeModules();
    std::string bytes = TestSupport::BookGenerator(2024, paragraphs).generate();
    PathString path;
    getTempFolder(&path);
    if (path.length() && path.data()[path.length() - 1] != '\\')
        path.append(static_cast<unsigned short>('\\'));
    for (const char* p = "undo_bench.vrf3"; *p; ++p)
        path.append(static_cast<unsigned short>(*p));
    replaceFileWith(path, [&](SeamFileOFlow& out) {
        out.write(static_cast<unsigned>(bytes.size()), bytes.data(), nullptr);
        return true;
    });
    std::unique_ptr<DocumentModel> m(new DocumentModel(nullptr, true, 0));
    if (m->load(path, nullptr) != 0)
        std::fprintf(stderr, "the generated book did not load\n");
    deleteFile(path);
    return m;
}

// One typed character in a paragraph, recorded as the editor records it;
// the history is asked what undo would do next, as the menu asks after
// every command.
void typeOne(DocumentModel& m, KBL::Element* para, char c) {
    UndoHistory& h = *m.undoHistory();
    h.beginParaEdit(0, PT_NORMAL, para, para);
    if (KBL::Node* t = firstTextChild(m.textLayerElement(para))) {
        std::string v(t->getNodeValue().data(), t->getNodeValue().length());
        v.push_back(c);
        t->setNodeValue(v.c_str());
    }
    h.endParaEdit(0, PT_NORMAL, para, para);
    benchmark::DoNotOptimize(h.undoTarget());
    benchmark::DoNotOptimize(h.count());
}

unsigned countNodes(const KBL::Node* root) {
    unsigned n = 0;
    KBL::NodeIterator it(const_cast<KBL::Node*>(root));
    while (it.next())
        ++n;
    return n;
}

void RecordTenThousandEdits(benchmark::State& state) {
    const int kEdits = 10000, kWindow = 1000;
    double start = 0, end = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<DocumentModel> m = loadBook(TestSupport::BookGenerator::kBookParagraphs);
        std::vector<KBL::Element*> paras;
        for (KBL::Element* p = m->firstPara(); p; p = m->nextPara(p))
            paras.push_back(p);
        std::mt19937 rng(5);
        state.ResumeTiming();
        Clock::time_point t = Clock::now();
        for (int i = 0; i < kEdits; ++i) {
            if (i == kWindow) {
                start += seconds(t);
            } else if (i == kEdits - kWindow) {
                t = Clock::now();
            }
            typeOne(*m, paras[rng() % paras.size()], 'a');
        }
        end += seconds(t);
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    const double per = static_cast<double>(state.iterations()) * kWindow;
    state.counters["start_us_per_edit"] = start / per * 1e6;
    state.counters["end_us_per_edit"] = end / per * 1e6;
    state.counters["ratio"] = end / start;
}

// Tree nodes one recorded keystroke adds, on a book of 1,000 paragraphs
// and one of the given size; the ratio stays at 1 when a record does not
// grow with the document.
void NodesPerKeystroke(benchmark::State& state) {
    const unsigned sizes[2] = {1000, static_cast<unsigned>(state.range(0))};
    double perEdit[2] = {0, 0};
    for (auto _ : state) {
        for (int s = 0; s < 2; ++s) {
            state.PauseTiming();
            std::unique_ptr<DocumentModel> m = loadBook(sizes[s]);
            state.ResumeTiming();
            // Paragraphs like those of the book's body, the same at both sizes.
            KBL::Element* p = m->firstPara();
            for (int i = 0; i < 20 && m->nextPara(p); ++i)
                p = m->nextPara(p);
            unsigned before = countNodes(m->undoBodyElement());
            for (int i = 0; i < 100; ++i)
                typeOne(*m, p, 'b');
            perEdit[s] = (countNodes(m->undoBodyElement()) - before) / 100.0;
        }
    }
    state.counters["nodes_per_edit_1000"] = perEdit[0];
    state.counters["nodes_per_edit"] = perEdit[1];
    state.counters["ratio"] = perEdit[1] / perEdit[0];
}

BENCHMARK(RecordTenThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NodesPerKeystroke)
    ->Arg(TestSupport::BookGenerator::kStressParagraphs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

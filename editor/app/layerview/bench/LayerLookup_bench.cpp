// The lookups a layer window makes on every cursor move and every click:
// the cursor's page, slot and line top, and the layout position under a
// point. Measured on the generated book beside a short document of the
// same kind; the ratio shows whether they walk the document.

#include "editor/testsupport/MedianReporter.h"
#include "editor/app/layerview/EditorLayer.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/model/files/PathString.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/Mp.h"
#include "editor/testsupport/BookGenerator.h"
#include "editor/testsupport/EditingSession.h"
#include "editor/ui/EditWinGeometry.h"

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

// A generated document of that many paragraphs, opened as a file is, with
// its braille layer's view (the longest) and the cursor on the middle
// page.
struct Opened {
    std::unique_ptr<EditingSession> session;
    std::unique_ptr<EditorLayer> layer;
    EditWinGeometry geo;
    int middle = 0;
};

Opened& opened(unsigned paragraphs) {
    static std::map<unsigned, std::unique_ptr<Opened>> all;
    std::unique_ptr<Opened>& o = all[paragraphs];
    if (o)
        return *o;
    o.reset(new Opened);
    const std::string file = "layer_bench_" + std::to_string(paragraphs) + ".vrf3";
    const std::string bytes = TestSupport::BookGenerator(1, paragraphs).generate();
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::unique_ptr<DocumentModel> m(new DocumentModel(nullptr, false, 0, &EngineModelParts::instance()));
    const int rc = m->load(windowsShaped(file), nullptr);
    std::remove(file.c_str());
    if (rc != 0) {
        std::fprintf(stderr, "the generated document did not load (%d)\n", rc);
        std::exit(1);
    }
    o->session.reset(new EditingSession(std::move(m), nullptr));
    o->layer.reset(new EditorLayer(o->session->document(), 2, EditWinLayer::Settings()));
    o->geo.columnsPerLine = o->layer->columnsPerLine();
    o->geo.linesPerPage = o->layer->linesPerPage();
    o->geo.pageCount = o->layer->pageCount();
    o->middle = o->geo.pageCount / 2;
    const std::vector<bool> slots = o->layer->occupiedSlots(o->middle);
    EditWinLayer::Place at;
    at.page = o->middle + 1;
    for (size_t s = 0; s < slots.size(); ++s)
        if (slots[s]) {
            at.slot = static_cast<int>(s);
            break;
        }
    o->layer->setCursorAt(at);
    if (o->layer->cursorPlace(false).page != at.page) {
        std::fprintf(stderr, "the cursor did not reach the middle page\n");
        std::exit(1);
    }
    return *o;
}

// The book at its stress size, and a document of some twenty braille pages.
unsigned sizeOf(int arg) { return arg == 0 ? TestSupport::BookGenerator::kStressParagraphs : 100u; }

// Where the caret goes: the cursor's place and its line's top.
void BM_CursorToLine(benchmark::State& state) {
    Opened& o = opened(sizeOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const EditWinLayer::Place p = o.layer->cursorPlace(false);
        benchmark::DoNotOptimize(o.geo.lineTop(p.page, p.slot) + p.column);
        benchmark::DoNotOptimize(o.layer->cursorOnDoubleByte());
    }
    state.SetLabel(std::to_string(o.geo.pageCount) + " pages");
}

// A click on the middle page: the page, the slot and the position there.
void BM_ClickToPosition(benchmark::State& state) {
    Opened& o = opened(sizeOf(static_cast<int>(state.range(0))));
    const int y = o.middle * o.geo.pageBlock() + o.geo.lineTop(1, 1) + 1;
    const int scrollY = o.middle * o.geo.pageBlock();
    const Formatter* f = o.layer->formatter();
    for (auto _ : state) {
        const int page = o.geo.hitPage(y - scrollY, scrollY);
        const int slot = o.geo.hitSlot(y - page * o.geo.pageBlock(), o.layer->occupiedSlots(page));
        Mp at;
        benchmark::DoNotOptimize(f->positionAtColumn(page + 1, slot + 1, o.geo.hitColumn(40, 0), &at));
    }
    state.SetLabel(std::to_string(o.geo.pageCount) + " pages");
}

BENCHMARK(BM_CursorToLine)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickToPosition)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double c0 = reporter.ns("BM_CursorToLine/0"), c1 = reporter.ns("BM_CursorToLine/1");
    const double k0 = reporter.ns("BM_ClickToPosition/0"), k1 = reporter.ns("BM_ClickToPosition/1");
    if (c1 > 0 && k1 > 0)
        std::printf("book / short document: cursor to line %.2f, click to position %.2f (goal <= 1.5)\n", c0 / c1,
                    k0 / k1);
    return 0;
}

// Closing a document: the model's tree with a paragraph extension on every
// paragraph beside a bare copy of the same tree without extensions, at
// 1,000 and 10,000 paragraphs. Each extension leaves the model's list as
// its paragraph dies; the ratio stays flat when that costs constant time
// per paragraph. A tenth of the paragraphs are index entries of headings,
// which the dying headings must release.

#include "editor/model/tree/DocumentModel.h"

#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

typedef std::chrono::steady_clock Clock;

std::unique_ptr<DocumentModel> makeBook(int paragraphs) {
    std::unique_ptr<DocumentModel> m(new DocumentModel(nullptr, true, 100));
    KBL::Document* doc = new KBL::Document();
    KBL::Element* root = doc->createElement("doc");
    doc->appendChild(root);
    root->appendChild(doc->createElement("body"));
    m->setDom(doc);
    KBL::Element* heading = nullptr;
    for (int i = 0; i < paragraphs; ++i) {
        KBL::Element* p = m->addNewPara(nullptr);
        if (i % 40 == 0)
            heading = p;
        else if (i % 10 == 0)
            ParaNodeExt::of(p)->setIndexSource(heading);
    }
    return m;
}

double closeModel(int paragraphs) {
    std::unique_ptr<DocumentModel> m = makeBook(paragraphs);
    const Clock::time_point start = Clock::now();
    m.reset();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Deleting the body's paragraphs one at a time, as clearing a document does.
double clearModel(int paragraphs) {
    std::unique_ptr<DocumentModel> m = makeBook(paragraphs);
    const Clock::time_point start = Clock::now();
    while (m->firstPara())
        m->removePara();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double closeBare(int paragraphs) {
    std::unique_ptr<DocumentModel> m = makeBook(paragraphs);
    KBL::Node* copy = m->dom()->cloneNode(true);
    const Clock::time_point start = Clock::now();
    delete copy;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, double model, double bare) {
    const double per = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
    state.counters["model_ns_per_para"] = model / per * 1e9;
    state.counters["bare_ns_per_para"] = bare / per * 1e9;
    state.counters["ratio"] = model / bare;
}

void CloseDocument_ModelVsBareTree(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double model = 0, bare = 0;
    for (auto _ : state) {
        model += closeModel(n);
        bare += closeBare(n);
    }
    report(state, model, bare);
}

void ClearDocument_ModelVsBareTree(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double model = 0, bare = 0;
    for (auto _ : state) {
        model += clearModel(n);
        bare += closeBare(n);
    }
    report(state, model, bare);
}

BENCHMARK(CloseDocument_ModelVsBareTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ClearDocument_ModelVsBareTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

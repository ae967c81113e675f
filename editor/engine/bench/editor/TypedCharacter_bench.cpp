// Types one character into the middle paragraph of a generated book of
// 1,000 and of 10,000 paragraphs, through the whole editing frame (input, translation of
// the paragraph, relayout of the three layers, the undo record), and
// reports the two times beside each other with their ratio (goal: flat, a
// ratio under 1.5): an edit must not cost more in a longer document.

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/engine/bench/StandinBench.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/testsupport/BookGenerator.h"
#include "editor/testsupport/ModelFixture.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// The model's own undo history behind the editors' transactions.
class HistoryUndo : public EditUndo {
public:
    explicit HistoryUndo(UndoHistory* h) : history(h) {}
    void beginParaEdit(int layer, int ptype, KBL::Element* a, KBL::Element* b) override {
        history->beginParaEdit(layer, ptype, a, b);
    }
    void endParaEdit(int layer, int ptype, KBL::Element* a, KBL::Element* b) override {
        history->endParaEdit(layer, ptype, a, b);
    }
    void beginSelection(int layer) override { history->beginSelection(layer); }
    void endSelection(int layer) override { history->endSelection(layer); }
    void beginLayerAttrChange(int layer, int ptype, KBL::Element* a, KBL::Element* b) override {
        history->beginLayerAttrChange(layer, ptype, a, b);
    }
    void endLayerAttrChange(int layer, int ptype, KBL::Element* a, KBL::Element* b) override {
        history->endLayerAttrChange(layer, ptype, a, b);
    }
    void addMark() override { history->addMark(); }

private:
    UndoHistory* history;
};

// One opened book with the caret at the end of its middle paragraph.
struct OpenBook {
    OpenBook(unsigned paragraphs, BrailleTranslator* translator) : parts(translator) {
        std::unique_ptr<DocumentModel> m = makeModel(TestSupport::BookGenerator(1, paragraphs).generate(), &parts);
        undo.reset(new HistoryUndo(m->undoHistory()));
        Document::Services services;
        services.translator = translator;
        services.settings = &settings;
        services.undo = undo.get();
        doc.reset(new Document(std::move(m), services));
        DocumentModel& model = *doc->model();
        model.loadLayerGeometry();
        for (int l = 0; l < 3; ++l)
            model.formatter(l)->loadDocDefaults();
        model.formatAllLayers();
        // The middle of each book, the first plain body paragraph from
        // there on: the undo record names a paragraph by its place among
        // those before it, so the longer book must not make that dearer;
        // a heading renumbers what follows it and is laid out to the end on
        // purpose, so it is passed over.
        KBL::Element* p = model.firstPara();
        for (unsigned i = 0; p && i < paragraphs / 2; ++i)
            p = model.nextPara(p);
        while (p && model.hasAttr(p, ModelName::style))
            p = model.nextPara(p);
        doc->editor(0)->moveToParagraph(p, false);
    }

    // "あ" as the two bytes the window receives.
    void type() {
        Editor* e = doc->editor(0);
        e->inputChar(0x82);
        e->inputChar(0xA0);
    }

    EngineModelParts parts;
    EditorSettings settings;
    std::unique_ptr<HistoryUndo> undo;
    std::unique_ptr<Document> doc;
};

void TypedCharacter_1000_vs_10000_Paragraphs(benchmark::State& state) {
    BrailleTranslator translator;
    if (!initStandinTranslator(translator, state))
        return;
    OpenBook small(1000, &translator), large(10000, &translator);
    using Clock = std::chrono::steady_clock;
    double smallTime = 0, largeTime = 0;
    for (auto _ : state) {
        Clock::time_point a = Clock::now();
        small.type();
        Clock::time_point b = Clock::now();
        large.type();
        Clock::time_point c = Clock::now();
        smallTime += std::chrono::duration<double>(b - a).count();
        largeTime += std::chrono::duration<double>(c - b).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_1000"] = smallTime / n * 1e6;
    state.counters["us_10000"] = largeTime / n * 1e6;
    state.counters["ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
}

BENCHMARK(TypedCharacter_1000_vs_10000_Paragraphs)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace



// Replace-all of 1,000 matches in the generated book through the search
// controller (every replacement selects the match, deletes it, inserts the
// new text and translates the paragraph, as typing does) beside a bare loop
// of translator calls over the touched paragraphs, and reports the ratio of
// the two times. The layers are laid out by the model's counting formatter
// here: the relayout after an edit has its own benchmark.

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/editing/SearchController.h"
#include "editor/engine/bench/StandinBench.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/testsupport/BookGenerator.h"
#include "editor/testsupport/ModelFixture.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Element.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

const int kMatches = 1000;
// Found nowhere in the generated book but where it is put.
const char kNeedle[] = "QZ";
const char kReplacement[] = "\x83\x4e\x83\x43\x83\x59"; // クイズ

const std::string& bookBytes() {
    static const std::string bytes = TestSupport::BookGenerator(1).generate();
    return bytes;
}

// Puts the needle at the start of kMatches paragraphs spread over the
// body; answers them.
std::vector<KBL::Element*> plantNeedles(DocumentModel& m) {
    std::vector<KBL::Element*> paras;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
        if (firstTextChild(m.layerElement(p, 0)))
            paras.push_back(p);
    std::vector<KBL::Element*> touched;
    const size_t step = paras.size() / kMatches;
    for (size_t i = 0; i < paras.size() && touched.size() < static_cast<size_t>(kMatches); i += step ? step : 1) {
        KBL::Node* t = firstTextChild(m.layerElement(paras[i], 0));
        KBL::TString<char> v(kNeedle);
        v.append(t->getNodeValue());
        t->setNodeValue(v);
        touched.push_back(paras[i]);
    }
    return touched;
}

void ReplaceAllVsTranslatorLoop_Book(benchmark::State& state) {
    BrailleTranslator translator;
    if (!initStandinTranslator(translator, state))
        return;
    EditorSettings settings;
    Document::Services services;
    services.translator = &translator;
    services.settings = &settings;
    double editor = 0, bare = 0;
    int replaced = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        state.PauseTiming();
        SearchController search;
        services.search = &search;
        Document doc(makeModel(bookBytes()), services);
        DocumentModel& m = *doc.model();
        std::vector<KBL::Element*> touched = plantNeedles(m);
        search.setActiveEditWin(doc.editor(0));
        state.ResumeTiming();
        Clock::time_point a = Clock::now();
        replaced = search.replaceAllInTarget(KBL::TString<char>(kNeedle), KBL::TString<char>(kReplacement), true);
        Clock::time_point b = Clock::now();
        for (KBL::Element* p : touched) {
            KBL::TString<char> text, kana, braille;
            getNodeText(m.layerElement(p, 0), &text);
            CandidateIndexInfo info;
            translator.translateWithCandidates(text, 2, &kana, &braille, info);
            benchmark::DoNotOptimize(braille.length());
        }
        Clock::time_point c = Clock::now();
        editor += std::chrono::duration<double>(b - a).count();
        bare += std::chrono::duration<double>(c - b).count();
    }
    if (replaced != kMatches)
        state.SkipWithError("the book did not give the planted matches");
    const double n = static_cast<double>(state.iterations());
    state.counters["replace_all_ms"] = editor / n * 1e3;
    state.counters["translator_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? editor / bare : 0;
    state.counters["matches"] = replaced;
}

BENCHMARK(ReplaceAllVsTranslatorLoop_Book)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

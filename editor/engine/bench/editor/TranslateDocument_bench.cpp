// Translates a generated book through the text editor's document
// translation and, beside it, through a bare loop of translator calls over
// the same paragraphs, and reports the ratio of the two times (goal: at
// most 1.5), each the median of its timed runs. The book is made from the
// stand-in dictionary's words and kana with a fixed seed, so every run sees
// the same.

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/engine/bench/StandinBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> makeBook() {
    std::vector<std::string> words = standinWords();
    const char* kana[] = {"\x82\xcd", "\x82\xcc", "\x82\xf0", "\x82\xc5\x82\xb7", "\x82\xc9", "\x82\xb5\x82\xe1"};
    std::mt19937 rng(20261217);
    std::vector<std::string> book;
    for (int p = 0; p < 1500; ++p) {
        std::string para;
        int n = 10 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            para += words.empty() ? "" : words[rng() % words.size()];
            para += kana[rng() % 6];
        }
        book.push_back(para);
    }
    return book;
}

std::string bookXml(const std::vector<std::string>& book) {
    std::string s = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?><doc ver=\"3.0\"><info><kinfo/>"
                    "<hinfo/><binfo/></info><header/><footer/><body>";
    for (const std::string& p : book)
        s += "<para><k>" + p + "</k><h></h><b></b></para>";
    return s + "</body></doc>";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void TranslateDocumentVsTranslatorLoop_Book(benchmark::State& state) {
    static const std::vector<std::string> book = makeBook();
    static const std::string xml = bookXml(book);
    BrailleTranslator translator;
    if (!initStandinTranslator(translator, state))
        return;
    EditorSettings settings;
    Document::Services services;
    services.translator = &translator;
    services.settings = &settings;
    using Clock = std::chrono::steady_clock;
    auto bareLoop = [&] {
        for (const std::string& p : book) {
            KBL::TString<char> text(p.data(), static_cast<unsigned>(p.size())), kana, braille;
            CandidateIndexInfo info;
            translator.translateWithCandidates(text, 2, &kana, &braille, info);
            benchmark::DoNotOptimize(braille.length());
        }
    };
    // One untimed run of each side first, so that neither pays alone for
    // the first touch of the engines' tables, the caches and the heap.
    {
        Document doc(makeModel(xml), services);
        doc.editor(0)->translateDocument(false);
        bareLoop();
    }
    std::vector<double> editor, bare;
    for (auto _ : state) {
        state.PauseTiming();
        Document doc(makeModel(xml), services);
        state.ResumeTiming();
        // The sides take turns at going first, so that neither always
        // finds the caches as the other left them.
        const bool documentFirst = editor.size() % 2 == 0;
        Clock::time_point a = Clock::now();
        if (documentFirst)
            doc.editor(0)->translateDocument(false);
        else
            bareLoop();
        Clock::time_point b = Clock::now();
        if (documentFirst)
            bareLoop();
        else
            doc.editor(0)->translateDocument(false);
        Clock::time_point c = Clock::now();
        double first = std::chrono::duration<double>(b - a).count();
        double second = std::chrono::duration<double>(c - b).count();
        editor.push_back(documentFirst ? first : second);
        bare.push_back(documentFirst ? second : first);
    }
    // Medians: a run interrupted by the rest of the machine does not move
    // either side.
    const double e = median(editor), t = median(bare);
    state.counters["document_ms"] = e * 1e3;
    state.counters["translator_ms"] = t * 1e3;
    state.counters["ratio"] = t > 0 ? e / t : 0;
    state.counters["paragraphs"] = static_cast<double>(book.size());
}

BENCHMARK(TranslateDocumentVsTranslatorLoop_Book)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

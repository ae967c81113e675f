// Translates a generated book through the text editor's document
// translation and, beside it, through a bare loop of translator calls over
// the same paragraphs, and reports the ratio of the two times (goal: at
// most 1.5). The book is made from the stand-in dictionary's words and kana
// with a fixed seed, so every run sees the same.

#include "editor/engine/BrailleTranslator.h"
#include "editor/engine/Document.h"
#include "editor/engine/Editor.h"
#include "editor/model/CandidateIndexInfo.h"
#include "editor/model/DocumentModel.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/engine/bench/StandinBench.h"

#include <benchmark/benchmark.h>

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
    double editor = 0, bare = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        state.PauseTiming();
        Document doc(makeModel(xml), services);
        state.ResumeTiming();
        Clock::time_point a = Clock::now();
        doc.editor(0)->translateDocument(false);
        Clock::time_point b = Clock::now();
        for (const std::string& p : book) {
            KBL::TString<char> text(p.data(), static_cast<unsigned>(p.size())), kana, braille;
            CandidateIndexInfo info;
            translator.translateWithCandidates(text, 2, &kana, &braille, info);
            benchmark::DoNotOptimize(braille.length());
        }
        Clock::time_point c = Clock::now();
        editor += std::chrono::duration<double>(b - a).count();
        bare += std::chrono::duration<double>(c - b).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["document_ms"] = editor / n * 1e3;
    state.counters["translator_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? editor / bare : 0;
    state.counters["paragraphs"] = static_cast<double>(book.size());
}

BENCHMARK(TranslateDocumentVsTranslatorLoop_Book)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The batch converter's way from text to a BES file (options, translation
// through the engine, its own page layout and its BES writer) beside the
// editor's own: the same paragraphs translated in a document, laid out and
// saved as BES. Both write into memory and both use the stand-in engines.
// The text is that of the generated book's body. Prints the ratio of the
// medians of the two (goal: at most 1.5).

#include "legacy/brfiles/engine/LegacyEngine.h"

#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/OutputWriter.h"
#include "legacy/brfiles/PageLayout.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/bench/StandinBench.h"
#include "editor/formats/BesFile.h"
#include "editor/model/tree/DocIterators.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/testsupport/BookGenerator.h"
#include "editor/testsupport/ModelFixture.h"
#include "kbl/base/Node.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The text layer of every body paragraph of the generated book.
std::vector<std::string> bookText() {
    std::vector<std::string> paragraphs;
    std::unique_ptr<DocumentModel> m = makeModel(TestSupport::BookGenerator(1).generate());
    if (!m)
        return paragraphs;
    for (KBL::Element* p = m->firstPara(); p; p = m->nextPara(p)) {
        std::string text;
        TextNodeIterator it(m->layerElement(p, 0));
        for (KBL::Node* n = it.first(); n; it.next(), n = it.current())
            text.append(n->getNodeValue().data(), n->getNodeValue().length());
        paragraphs.push_back(text);
    }
    return paragraphs;
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The same paragraphs as a document of 32 cells and 22 lines a page.
std::string documentXml(const std::vector<std::string>& book) {
    std::string s = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?><doc ver=\"3.0\"><info>"
                    "<kinfo pcols=\"74\" plines=\"60\"/><hinfo pcols=\"74\" plines=\"60\"/>"
                    "<binfo pcols=\"32\" plines=\"22\"/></info><header/><footer/><body>";
    for (const std::string& p : book)
        s += "<para><k>" + escaped(p) + "</k><h></h><b></b></para>";
    return s + "</body></doc>";
}

// The batch converter: a command line, its settings, then each paragraph
// translated and laid out into a BES file.
size_t legacyConversion(const std::vector<std::string>& book) {
    legacy::JobSettings s;
    const std::vector<std::string> arguments = legacy::splitCommandLine("book.txt book.bes -fc32 -fl22 -ek2");
    for (size_t i = 1; i < arguments.size(); ++i)
        legacy::parseOption(&s, arguments[i]);
    legacy::outputTypeForName(&s, arguments[1]);
    legacy::applyDerivedSettings(&s);
    legacy::StringSink sink;
    legacy::OutputWriter writer(s, &sink);
    legacy::PageLayout layout(s, writer);
    writer.writeHeader({2026, 12, 17});
    layout.startPass(false);
    for (const std::string& p : book) {
        std::string braille = legacy::hanToBr(legacy::zenToHan(p), s.brailleCode);
        for (char& c : braille)
            if (c >= '`' && c <= '~')
                c = static_cast<char>(c - 32);
        layout.layoutText(braille + "\n");
    }
    int pages = layout.finishPass();
    writer.finishOutput(layout.lineNumber(), false);
    writer.writePageCount(pages);
    return sink.bytes.size();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void LegacyConverterVsEditor_BookToBes(benchmark::State& state) {
    static const std::vector<std::string> book = bookText();
    static const std::string xml = documentXml(book);
    if (book.empty()) {
        state.SkipWithError("the generated book did not parse");
        return;
    }
    if (!legacy::startEngine()) {
        state.SkipWithError("the stand-in engine did not start");
        return;
    }
    BrailleTranslator translator;
    if (!initStandinTranslator(translator, state))
        return;
    EditorSettings settings;
    Document::Services services;
    services.translator = &translator;
    services.settings = &settings;
    size_t editorBytes = 0, legacyBytes = 0;
    auto editorSide = [&](Document& doc) {
        doc.editor(0)->translateDocument(false);
        BesFile bes;
        bes.fromDocument(*doc.model(), &translator);
        std::string bytes;
        bes.toBytes(&bytes);
        editorBytes = bytes.size();
    };
    // One untimed run of each side first: the first touch of the engines'
    // tables, the caches and the heap is paid by neither.
    {
        Document doc(makeLaidOutModel(xml), services);
        editorSide(doc);
        legacyBytes = legacyConversion(book);
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> editor, legacyTimes;
    for (auto _ : state) {
        state.PauseTiming();
        Document doc(makeLaidOutModel(xml), services);
        state.ResumeTiming();
        // The sides take turns at going first.
        const bool editorFirst = editor.size() % 2 == 0;
        Clock::time_point a = Clock::now();
        if (editorFirst)
            editorSide(doc);
        else
            legacyBytes = legacyConversion(book);
        Clock::time_point b = Clock::now();
        if (editorFirst)
            legacyBytes = legacyConversion(book);
        else
            editorSide(doc);
        Clock::time_point c = Clock::now();
        const double first = std::chrono::duration<double>(b - a).count();
        const double second = std::chrono::duration<double>(c - b).count();
        editor.push_back(editorFirst ? first : second);
        legacyTimes.push_back(editorFirst ? second : first);
    }
    const double e = median(editor), l = median(legacyTimes);
    state.counters["legacy_ms"] = l * 1e3;
    state.counters["editor_ms"] = e * 1e3;
    state.counters["ratio"] = e > 0 ? l / e : 0;
    state.counters["paragraphs"] = static_cast<double>(book.size());
    std::printf("book to BES: %zu paragraphs; batch converter %.1f ms (%zu bytes), editor %.1f ms (%zu bytes); "
                "ratio %.2f (goal at most 1.5)\n",
                book.size(), l * 1e3, legacyBytes, e * 1e3, editorBytes, e > 0 ? l / e : 0.0);
}

BENCHMARK(LegacyConverterVsEditor_BookToBes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

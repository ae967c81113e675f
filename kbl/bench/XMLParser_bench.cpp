// Parses a generated 5 MB Shift_JIS document shaped like the editor's files
// (paragraphs, each with text, kana and braille layers and attributes) with
// this library's parser and with libxml2's xmlReadMemory in the same run.
// The counters give both speeds and `ratio`, this parser's time over
// libxml2's (below 1 is faster).

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "kbl/base/Document.h"
#include "kbl/base/XMLParser.h"
#include "kbl/bench/EditorDocument.h"

namespace {

using KBLBench::makeEditorDocument;

const std::string& document5MB()
{
    static const std::string doc = makeEditorDocument(5u << 20);
    return doc;
}

double parseWithKBL(const std::string& doc)
{
    auto t0 = std::chrono::steady_clock::now();
    KBL::XMLParser parser(nullptr, nullptr, nullptr, 0x64);
    parser.getSources()->append(
        new KBL::XMLParserSrcUnit("bench", doc.data(), static_cast<unsigned>(doc.size())));
    if (!parser.parse())
        std::fprintf(stderr, "the benchmark document did not parse\n");
    delete parser.getDocument();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double parseWithLibxml2(const std::string& doc)
{
    auto t0 = std::chrono::steady_clock::now();
    xmlDocPtr d = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "bench.xml", nullptr,
                                XML_PARSE_NONET);
    if (d == nullptr)
        std::fprintf(stderr, "libxml2 did not parse the benchmark document\n");
    xmlFreeDoc(d);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void XMLParse5MB_KBL_vs_libxml2(benchmark::State& state)
{
    const std::string& doc = document5MB();
    xmlInitParser();
    double kbl = 0, ref = 0;
    for (auto _ : state) {
        kbl += parseWithKBL(doc);
        ref += parseWithLibxml2(doc);
    }
    const double mb = static_cast<double>(doc.size()) * state.iterations() / 1e6;
    state.counters["kbl_MB_per_s"] = mb / kbl;
    state.counters["libxml2_MB_per_s"] = mb / ref;
    state.counters["ratio"] = kbl / ref;
}

} // namespace

BENCHMARK(XMLParse5MB_KBL_vs_libxml2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

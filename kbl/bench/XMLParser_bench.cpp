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

namespace {

std::string makeEditorDocument(size_t targetBytes)
{
    // Kanji-kana text, its reading in kana and braille cells as the editor
    // writes them; the trail bytes 0x5C and 0x7C appear as in real text.
    const char* text = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7\x81\x42"
                       "\x95\x5c\x8e\xa6\x82\xb7\x82\xe9\x8e\x9a\x91\x7c\x82\xf0\x8a\x6d\x94\x46";
    const char* kana = "\x82\xc9\x82\xd9\x82\xf1\x82\xb2\x82\xcc \x82\xd4\x82\xf1\x82\xb5\x82\xe5"
                       "\x82\xa4\x82\xc5\x82\xb7\x81\x42";
    const char* braille = "\"YDMH @ @R8 &amp;V 4 ;?7 @A=";
    std::string doc = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                      "<!DOCTYPE vorel SYSTEM \"vorel6.dtd\">\n"
                      "<vorel version=\"6.0\" bpl=\"32\" lpp=\"22\">\n";
    for (unsigned i = 0; doc.size() < targetBytes; ++i) {
        std::string n = std::to_string(i);
        doc += "<para id=\"p" + n + "\" style=\"" + std::to_string(i % 7) +
               "\" indent=\"2\" align=\"left\" page=\"" + std::to_string(i / 20) + "\">\n";
        doc += "<text lang=\"ja\">";
        for (int k = 0; k < 3; ++k)
            doc += text;
        doc += "&amp;</text>\n<kana mode=\"auto\">";
        for (int k = 0; k < 3; ++k)
            doc += kana;
        doc += "</kana>\n<braille cells=\"" + std::to_string(24 * 3) + "\">";
        for (int k = 0; k < 3; ++k)
            doc += braille;
        doc += "</braille>\n</para>\n";
    }
    doc += "</vorel>\n";
    return doc;
}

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

// The whole reading path, file to tree: XMLReader::parseDocument on a file
// flow (reading, encoding detection, conversion to code page 932, parsing)
// against libxml2's xmlReadFile on the same file in the same run. The
// documents are the generated 5 MB editor-shaped one in Shift_JIS and the
// same text in UTF-8. The counters give both speeds and `ratio`, this
// library's time over libxml2's (below 1 is faster). Each side is timed by
// the processor time of the thread (reading the file included), which
// stays comparable on a busy machine where wall time does not.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kbl/base/Conversion.h"
#include "kbl/base/Document.h"
#include "kbl/base/FileFlow.h"
#include "kbl/base/XMLReader.h"
#include "kbl/bench/EditorDocument.h"

namespace {

double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string benchDirectory()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/";
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    if (f)
        std::fclose(f);
}

// The Shift_JIS document and its UTF-8 copy, written once per run.
const std::string& documentFile(bool utf8)
{
    static std::string paths[2];
    std::string& path = paths[utf8];
    if (!path.empty())
        return path;
    KBL::encodingModuleHook(true);
    std::string sjis = KBLBench::makeEditorDocument(5u << 20);
    std::string bytes = sjis;
    if (utf8) {
        KBL::TString<char> src(sjis.data(), static_cast<unsigned>(sjis.size()));
        KBL::TString<char> dst;
        if (!KBL::convertText8To8(23, 8, &src, &dst))
            std::fprintf(stderr, "the document did not convert to UTF-8\n");
        bytes.assign(dst.data(), dst.length());
        const std::string from = "encoding=\"Shift_JIS\"";
        bytes.replace(bytes.find(from), from.size(), "encoding=\"UTF-8\"");
    }
    path = benchDirectory() + (utf8 ? "kbl-bench-reader-utf8.xml" : "kbl-bench-reader-sjis.xml");
    writeFile(path, bytes);
    return path;
}

double readWithKBL(const std::string& path)
{
    double t0 = threadSeconds();
    KBL::FileIFlow file;
    if (!file.open(path.c_str()))
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
    KBL::Document* doc = KBL::XMLReader::parseDocument(&file, nullptr, nullptr, nullptr, nullptr, 0x64);
    if (!doc)
        std::fprintf(stderr, "the benchmark document did not parse\n");
    delete doc;
    file.close();
    return threadSeconds() - t0;
}

double readWithLibxml2(const std::string& path)
{
    double t0 = threadSeconds();
    xmlDocPtr d = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    if (d == nullptr)
        std::fprintf(stderr, "libxml2 did not parse the benchmark document\n");
    xmlFreeDoc(d);
    return threadSeconds() - t0;
}

void readFileToTree(benchmark::State& state, bool utf8)
{
    const std::string& path = documentFile(utf8);
    xmlInitParser();
    // One untimed run of each first, and the order alternates, so that
    // neither side pays alone for the first touch of the heap's pages or
    // the tables built on first use.
    readWithKBL(path);
    readWithLibxml2(path);
    double kbl = 0, ref = 0;
    bool kblFirst = true;
    for (auto _ : state) {
        if (kblFirst) {
            kbl += readWithKBL(path);
            ref += readWithLibxml2(path);
        } else {
            ref += readWithLibxml2(path);
            kbl += readWithKBL(path);
        }
        kblFirst = !kblFirst;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const double mb = static_cast<double>(std::ftell(f)) * state.iterations() / 1e6;
    std::fclose(f);
    state.counters["kbl_MB_per_s"] = mb / kbl;
    state.counters["libxml2_MB_per_s"] = mb / ref;
    state.counters["ratio"] = kbl / ref;
}

void XMLRead5MB_ShiftJIS_File_KBL_vs_libxml2(benchmark::State& state) { readFileToTree(state, false); }
void XMLRead5MB_UTF8_File_KBL_vs_libxml2(benchmark::State& state) { readFileToTree(state, true); }

} // namespace

BENCHMARK(XMLRead5MB_ShiftJIS_File_KBL_vs_libxml2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(XMLRead5MB_UTF8_File_KBL_vs_libxml2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

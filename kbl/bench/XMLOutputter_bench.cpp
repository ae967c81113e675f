// The XML writer beside libxml2's serialiser: one generated document of about
// 5 MB, shaped like the editor's files (paragraphs holding a text, a kana and
// a braille layer, with settings in attributes; Japanese text, kana and
// braille ASCII with the markup characters it uses), is built once as a KBL
// tree and once as a libxml2 tree, and each is written to growing memory
// (xmlDocDumpMemoryEnc) and saved to a file (xmlSaveFileEnc). Both sides run
// in the same iteration, alternating which goes first; the counters report
// each side's time and the ratio.

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/FileFlow.h"
#include "kbl/base/Flow.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/XMLDecl.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Collects the written bytes in memory, growing geometrically with realloc
// as libxml2's output buffer does.
class MemorySinkForBench : public KBL::OFlow {
public:
    MemorySinkForBench() : KBL::OFlow(true, KBL::UNIT_8), data(nullptr), size(0), capacity(0) {}
    // The block comes from realloc, so it has to go back through free and not delete.
    ~MemorySinkForBench() override { std::free(data); }
    using KBL::OFlow::put;
    using KBL::OFlow::write;
    // Overriding one overload hides the base's others of that name; the using declarations above
    // keep them callable on this type.
    void put(char c) override {
        reserve(1);
        data[size++] = c;
    }
    // Takes every unit at once and reports the full count, so a caller never sees a partial write.
    void write(unsigned count, const char* units, unsigned* written) override {
        reserve(count);
        std::memcpy(data + size, units, count);
        size += count;
        *written = count;
    }
    char* data;
    size_t size;

private:
    // Makes room for `more` bytes after `size`. Doubling keeps the number of reallocations small:
    // with 4000 bytes held in 4096, a request for 10000 needs 14000, so the capacity goes to 8192
    // and then 16384.
    void reserve(size_t more) {
        if (size + more <= capacity)
            return;
        capacity = capacity ? capacity * 2 : 4096;
        while (capacity < size + more)
            capacity *= 2;
        // The block may move here, so a pointer into `data` taken before a put or write must not
        // be used after it.
        data = static_cast<char*>(std::realloc(data, capacity));
    }
    size_t capacity;
};

// The source both trees are built from, held as plain UTF-8 without any escaping; turning markup
// characters into references is left to the writers being timed.
struct Paragraph {
    std::string id, style, brailleAttr;
    std::string text, kana, braille;
};

// Each entry in this table and the next is made of whole UTF-8 characters, so entries joined in
// any order still form valid text.
const char* const kKanji[] = {"\xe6\x97\xa5\xe6\x9c\xac", "\xe8\xaa\x9e", "\xe7\x82\xb9\xe5\xad\x97",
                              "\xe6\x96\x87\xe7\xab\xa0", "\xe7\xb7\xa8\xe9\x9b\x86"};
const char* const kKana[] = {"\xe3\x81\x82", "\xe3\x81\x84", "\xe3\x81\x86", "\xe3\x81\x8b",
                             "\xe3\x81\xa6\xe3\x82\x93", "\xe3\x82\xab\xe3\x83\x8a", "\xe3\x83\xbc"};
// The entries with an ampersand, angle brackets or quotes make the writers go through their
// escaping, in text and in the `mark` attribute alike.
const char* const kBraille[] = {"#ab", ";c", ",d", "^1", "\"e", "&", "<", ">f", "'", "@g", "  "};

// Adds random paragraphs until the estimated size reaches `targetBytes`. The fixed seed gives the
// same paragraphs on every call, so the memory and the file benchmark write the same document.
std::vector<Paragraph> makeParagraphs(size_t targetBytes) {
    std::mt19937 rng(2026);
    // The table is taken by reference to keep its array type; passed by value it would decay to a
    // pointer and std::size would not compile.
    auto pick = [&](auto& table) {
        return table[std::uniform_int_distribution<size_t>(0, std::size(table) - 1)(rng)];
    };
    std::vector<Paragraph> out;
    size_t total = 0;
    while (total < targetBytes) {
        Paragraph p;
        p.id = std::to_string(out.size() + 1);
        p.style = out.size() % 7 == 0 ? "heading" : "body";
        for (int i = 0; i < 4; ++i)
            p.brailleAttr += pick(kBraille);
        for (int i = 0; i < 30; ++i) {
            p.text += pick(kKanji);
            p.text += pick(kKana);
            // True for i = 8, 17 and 26, so each text has three runs of ASCII among the multibyte
            // characters.
            if (i % 9 == 8)
                p.text += "ABC 123. ";
        }
        for (int i = 0; i < 40; ++i)
            p.kana += pick(kKana);
        for (int i = 0; i < 60; ++i)
            p.braille += pick(kBraille);
        // Counts the three layers and a flat 160 bytes for the rest of a paragraph. Growth through
        // escaping is not counted, so the written size only approximates the target; the MB
        // counters give the real one.
        total += p.text.size() + p.kana.size() + p.braille.size() + 160;
        out.push_back(std::move(p));
    }
    return out;
}

// Builds the tree on the heap; the caller deletes it. Element names, attributes and their order
// must stay in step with buildLibXml2, or the two sides would write different documents.
KBL::Document* buildKBL(const std::vector<Paragraph>& paras) {
    KBL::Document* doc = new KBL::Document;
    KBL::Attr* v = doc->createAttribute("version");
    v->setValue(KBL::String("1.0"));
    doc->getXMLDecl()->getAttributes()->setNamedItem(v);
    KBL::Element* root = doc->createElement("document");
    doc->appendChild(root);
    // Appends to `parent` an element holding a single text node. The length is passed explicitly,
    // so the string's size and not a 0 byte decides where the text ends.
    auto layer = [&](KBL::Element* parent, const char* name, const std::string& s) {
        KBL::Element* e = doc->createElement(name);
        KBL::String t(s.data(), static_cast<unsigned>(s.size()));
        e->appendChild(doc->createTextNode(&t));
        parent->appendChild(e);
    };
    for (const Paragraph& p : paras) {
        KBL::Element* e = doc->createElement("paragraph");
        e->setAttribute("id", p.id.c_str());
        e->setAttribute("style", p.style.c_str());
        e->setAttribute("mark", p.brailleAttr.c_str());
        layer(e, "text", p.text);
        layer(e, "kana", p.kana);
        layer(e, "braille", p.braille);
        root->appendChild(e);
    }
    return doc;
}

// The libxml2 twin of buildKBL; the caller releases the tree with xmlFreeDoc, which also frees the
// nodes linked into it.
xmlDocPtr buildLibXml2(const std::vector<Paragraph>& paras) {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "document");
    xmlDocSetRootElement(doc, root);
    auto layer = [&](xmlNodePtr parent, const char* name, const std::string& s) {
        xmlNodePtr e = xmlNewChild(parent, nullptr, BAD_CAST name, nullptr);
        // The text goes in as its own node because xmlNewChild would read its content argument as
        // markup with entity references, and the braille layer holds bare ampersands.
        xmlAddChild(e, xmlNewTextLen(BAD_CAST s.data(), static_cast<int>(s.size())));
    };
    for (const Paragraph& p : paras) {
        xmlNodePtr e = xmlNewChild(root, nullptr, BAD_CAST "paragraph", nullptr);
        xmlNewProp(e, BAD_CAST "id", BAD_CAST p.id.c_str());
        xmlNewProp(e, BAD_CAST "style", BAD_CAST p.style.c_str());
        xmlNewProp(e, BAD_CAST "mark", BAD_CAST p.brailleAttr.c_str());
        layer(e, "text", p.text);
        layer(e, "kana", p.kana);
        layer(e, "braille", p.braille);
    }
    return doc;
}

typedef std::chrono::steady_clock Clock;

// Times one write into memory. The sink starts empty on every run, so growing it is part of the
// measured time, as it is for libxml2's buffer.
double runKBL(KBL::Document* doc, size_t* bytes) {
    const Clock::time_point start = Clock::now();
    MemorySinkForBench flow;
    doc->writeTo(&flow);
    *bytes = flow.size;
    benchmark::DoNotOptimize(flow.data);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runLibXml2(xmlDocPtr doc, size_t* bytes) {
    const Clock::time_point start = Clock::now();
    // libxml2 allocates the block and stores its address and length here; it belongs to the caller
    // and must be released with xmlFree.
    xmlChar* mem = nullptr;
    int size = 0;
    // Named UTF-8, libxml2 writes the text's bytes as they are, like the
    // writer; without an encoding it would turn every non-ASCII character
    // into a character reference.
    xmlDocDumpMemoryEnc(doc, &mem, &size, "UTF-8");
    *bytes = static_cast<size_t>(size);
    benchmark::DoNotOptimize(mem);
    xmlFree(mem);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Widens each byte to one 16-bit unit and adds the closing 0. This is right for ASCII paths only,
// such as those under /tmp used below; a multibyte character would be split into separate units.
std::vector<unsigned short> widePath(const std::string& path) {
    std::vector<unsigned short> w(path.begin(), path.end());
    w.push_back(0);
    return w;
}

// Saving as the editor does: a file output flow opened on the path, the
// tree written, the flow closed; libxml2 saves the same way by path.
double runKBLFile(KBL::Document* doc, const std::string& path) {
    const Clock::time_point start = Clock::now();
    // The temporary vector from widePath lives until the whole open call has finished, so its
    // pointer is valid for that call and no longer.
    KBL::FileOFlow flow;
    if (!flow.open(widePath(path).data(), false, true))
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
    doc->writeTo(&flow);
    // Closing comes before the clock is read, so whatever work it does counts as part of saving.
    flow.close();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runLibXml2File(xmlDocPtr doc, const std::string& path) {
    const Clock::time_point start = Clock::now();
    // Opens, writes and closes the file in one call, and returns the number of bytes written or -1
    // on failure.
    if (xmlSaveFileEnc(path.c_str(), doc, "UTF-8") < 0)
        std::fprintf(stderr, "libxml2 cannot save %s\n", path.c_str());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void XMLWriterVsLibXml2_Write5MB(benchmark::State& state) {
    // The paragraphs and both trees are made once, ahead of the loop, so that only writing is
    // timed. The target is 5 * 1048576 = 5242880 bytes.
    const std::vector<Paragraph> paras = makeParagraphs(5u << 20);
    KBL::Document* kdoc = buildKBL(paras);
    xmlDocPtr xdoc = buildLibXml2(paras);
    double kbl = 0, lib = 0;
    size_t kblBytes = 0, libBytes = 0;
    bool kblFirst = true;
    for (auto _ : state) {
        if (kblFirst) {
            kbl += runKBL(kdoc, &kblBytes);
            lib += runLibXml2(xdoc, &libBytes);
        } else {
            lib += runLibXml2(xdoc, &libBytes);
            kbl += runKBL(kdoc, &kblBytes);
        }
        kblFirst = !kblFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["KBL_ms"] = kbl / n * 1e3;
    state.counters["libxml2_ms"] = lib / n * 1e3;
    // The sizes come from the last iteration and use the same 1048576-byte unit as the target.
    // Comparing the two shows whether the writers produced about the same amount.
    state.counters["KBL_MB"] = static_cast<double>(kblBytes) / (1 << 20);
    state.counters["libxml2_MB"] = static_cast<double>(libBytes) / (1 << 20);
    state.counters["ratio"] = kbl / lib;
    delete kdoc;
    xmlFreeDoc(xdoc);
}

// An even count lets each side go first equally often, here five times, so that neither gains from
// always running on caches the other has warmed.
BENCHMARK(XMLWriterVsLibXml2_Write5MB)->Unit(benchmark::kMillisecond)->Iterations(10);

void XMLWriterVsLibXml2_Save5MBFile(benchmark::State& state) {
    const std::vector<Paragraph> paras = makeParagraphs(5u << 20);
    KBL::Document* kdoc = buildKBL(paras);
    xmlDocPtr xdoc = buildLibXml2(paras);
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal. It returns null on failure, and the files then go straight into /tmp.
    char dir[] = "/tmp/kbl-xml-bench-XXXXXX";
    const std::string base = mkdtemp(dir) ? dir : "/tmp";
    const std::string kPath = base + "/kbl.xml", xPath = base + "/libxml2.xml";
    double kbl = 0, lib = 0;
    bool kblFirst = true;
    for (auto _ : state) {
        if (kblFirst) {
            kbl += runKBLFile(kdoc, kPath);
            lib += runLibXml2File(xdoc, xPath);
        } else {
            lib += runLibXml2File(xdoc, xPath);
            kbl += runKBLFile(kdoc, kPath);
        }
        kblFirst = !kblFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["KBL_ms"] = kbl / n * 1e3;
    state.counters["libxml2_ms"] = lib / n * 1e3;
    state.counters["ratio"] = kbl / lib;
    // The files go first, since rmdir removes only an empty directory.
    std::remove(kPath.c_str());
    std::remove(xPath.c_str());
    rmdir(base.c_str());
    delete kdoc;
    xmlFreeDoc(xdoc);
}

BENCHMARK(XMLWriterVsLibXml2_Save5MBFile)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// Makes the whole embosser byte stream of the generated book's braille
// pages for three model families (a plain line stream, BT-201; ink lines
// gathered page by page, BMP320 with ink; counted blocks with ink lines,
// DOG-Multi with ink) beside laying out the book's braille layer, the
// reference. The print file is made once, as the print command makes it,
// and read from memory. Prints the ratio of each against the layout (goal:
// at most 0.5).

#include "editor/testsupport/MedianReporter.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/model/files/PathString.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/print/EmbosserOutput.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/InkLayerPrint.h"
#include "editor/testsupport/BookGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

PathString windowsShaped(const std::string& s) {
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return p;
}

// Paragraphs of the generated book that make about 2,000 braille pages of
// 22 lines of 32 cells.
const unsigned kBookParagraphs = 13500;

DocumentModel& book() {
    static std::unique_ptr<DocumentModel> m;
    if (!m) {
        const std::string file = "print_bench_book.vrf3";
        const std::string bytes = TestSupport::BookGenerator(1, kBookParagraphs).generate();
        if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        m.reset(new DocumentModel(nullptr, false, 0, &EngineModelParts::instance()));
        const int rc = m->load(windowsShaped(file), nullptr);
        std::remove(file.c_str());
        if (rc != 0) {
            std::fprintf(stderr, "the generated book did not load (%d)\n", rc);
            std::exit(1);
        }
    }
    return *m;
}

Formatter& brailleLayout() { return *static_cast<Formatter*>(book().formatter(2)); }

// The lines of the print file's braille section without their line kind,
// whether each starts a page, and the ink section's lines with theirs.
struct PrintFile {
    std::vector<std::string> braille, ink;
    std::vector<bool> pageStart;
    int lines = 0, cells = 0, pages = 0;
};

const PrintFile& printFile() {
    static PrintFile file;
    if (file.pages != 0)
        return file;
    Formatter& f = brailleLayout();
    file.pages = f.total_page_num;
    file.lines = f.linesPerPage();
    file.cells = f.columnsPerLine();
    const std::string path = "print_bench_book.dyx";
    if (!book().writeDyxForPrint(windowsShaped(path), 1, file.pages, false, false)) {
        std::fprintf(stderr, "the print file could not be written\n");
        std::exit(1);
    }
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::vector<std::string>* section = nullptr;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "@tenji") == 0)
            section = &file.braille;
        else if (line.compare(0, 5, "@text") == 0)
            section = &file.ink;
        else if (line.compare(0, 4, "@end") == 0)
            section = nullptr;
        else if (section == &file.braille) {
            file.pageStart.push_back(line[0] == 'T');
            file.braille.push_back(line.substr(1) + "\n");
        } else if (section != nullptr)
            section->push_back(line + "\n");
    }
    std::remove(path.c_str());
    return file;
}

// Takes the bytes and keeps only their count and a sum, as a device would
// take them without the cost of storing them.
class CountingOutput : public EmbosserOutput {
public:
    bool writeBytes(std::size_t count, const char* bytes) override {
        total += count;
        if (count != 0)
            sum += static_cast<unsigned char>(bytes[count - 1]);
        return true;
    }
    std::size_t total = 0;
    unsigned sum = 0;
};

class VectorInk : public InkLineSource {
public:
    explicit VectorInk(const std::vector<std::string>& lines) : lines(lines) {}
    bool readLine(std::string& line, std::size_t maxBytes) override {
        if (next >= lines.size())
            return false;
        line.assign(lines[next++], 0, maxBytes);
        return true;
    }

private:
    const std::vector<std::string>& lines;
    std::size_t next = 0;
};

// A single-sided run over every page: each 'T' line opens a page.
std::size_t emboss(int printerType, const PrintFile& file) {
    CountingOutput out;
    VectorInk ink(file.ink);
    EmbosserStream stream(printerType, out, EmbosserOptions());
    PrintRunState& run = stream.run();
    run.pageCount = file.pages;
    stream.sendSetup(1, file.lines, file.cells, 0);
    for (std::size_t i = 0; i < file.braille.size(); ++i) {
        if (file.pageStart[i] || run.lineCounter == file.lines) {
            ++run.pageCounter;
            stream.beginPage(1, 1);
            run.lineCounter = 1;
        } else {
            ++run.lineCounter;
        }
        stream.putLine(file.braille[i], &ink, file.lines);
    }
    stream.sendJobEnd();
    benchmark::DoNotOptimize(out.sum);
    return out.total;
}

void BM_LayOutBraille(benchmark::State& state) {
    Formatter& f = brailleLayout();
    for (auto _ : state)
        f.formatAll();
    state.counters["pages"] = f.total_page_num;
}

void BM_Emboss(benchmark::State& state) {
    const PrintFile& file = printFile();
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = emboss(static_cast<int>(state.range(0)), file);
    state.counters["pages"] = file.pages;
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The braille pages as the ink printing walks them: the print file's lines
// page by page.
class BraillePages : public InkPageSource {
public:
    explicit BraillePages(const PrintFile& file) : file(file) {
        for (std::size_t i = 0; i < file.braille.size(); ++i)
            if (file.pageStart[i])
                starts.push_back(i);
        starts.push_back(file.braille.size());
    }
    int pageCount() const override { return static_cast<int>(starts.size()) - 1; }
    int linesPerPage() const override { return file.lines; }
    int charsPerLine() const override { return file.cells; }
    bool lineText(int page, int slot, std::string& text) const override {
        const std::size_t at = starts[static_cast<std::size_t>(page)] + static_cast<std::size_t>(slot);
        if (at >= starts[static_cast<std::size_t>(page) + 1])
            return false;
        text.assign(file.braille[at], 0, file.braille[at].size() - 1);
        return true;
    }

private:
    const PrintFile& file;
    std::vector<std::size_t> starts;
};

// Takes the drawing as a device would, keeping only a sum.
class CountingCanvas : public PrintCanvas {
public:
    DeviceMetrics metrics() const override {
        DeviceMetrics m;
        m.logPixelsX = m.logPixelsY = 300;
        m.physicalWidth = 2480;
        m.physicalHeight = 3508;
        m.physicalOffsetX = m.physicalOffsetY = 50;
        return m;
    }
    bool startDocument(const std::u16string&) override { return true; }
    bool startPage() override { return true; }
    bool endPage() override { return true; }
    bool endDocument() override { return true; }
    bool selectFont(const CanvasFont&) override { return true; }
    CanvasTextMetrics textMetrics() override { return CanvasTextMetrics{40, 40}; }
    void setTextColor(std::uint32_t) override {}
    void drawText(int x, int y, const std::string&) override { sum += static_cast<unsigned>(x + y); }
    void fillEllipse(int l, int t, int, int) override { sum += static_cast<unsigned>(l + t); }
    void fillRect(int l, int t, int, int) override { sum += static_cast<unsigned>(l - t); }
    unsigned sum = 0;
};

void BM_InkPages(benchmark::State& state) {
    const PrintFile& file = printFile();
    BraillePages pages(file);
    for (auto _ : state) {
        CountingCanvas canvas;
        printInkPages(canvas, pages, InkMargins(), 1, pages.pageCount(), 1, true);
        benchmark::DoNotOptimize(canvas.sum);
    }
    state.counters["pages"] = pages.pageCount();
}

BENCHMARK(BM_InkPages)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// BT-201, BMP320 with ink lines, DOG-Multi with ink lines.
const int kFamilies[] = {21, 16, 19};

BENCHMARK(BM_LayOutBraille)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Emboss)
    ->Arg(kFamilies[0])
    ->Arg(kFamilies[1])
    ->Arg(kFamilies[2])
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layout = reporter.ns("BM_LayOutBraille");
    if (layout > 0) {
        std::printf("byte stream / braille layout of the %d-page book (goal <= 0.5):", printFile().pages);
        const char* const names[] = {"BT-201", "BMP320 ink", "DOG-Multi ink"};
        for (int i = 0; i < 3; ++i)
            std::printf(" %s %.3f", names[i], reporter.ns("BM_Emboss/" + std::to_string(kFamilies[i])) / layout);
        std::printf("\n");
        std::printf("ink pages on a canvas / braille layout (goal <= 1): %.3f\n", reporter.ns("BM_InkPages") / layout);
    }
    return 0;
}

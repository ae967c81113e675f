// Corpus correction of a large generated book against a generated corpus of
// more than 100,000 word occurrences, beside a plain pass that only copies
// the same braille line by line. Both run in the same iteration, the corpus
// opened afresh for each so that no counts are remembered from the last.

#include "editor/engine/translation/CorpusDatabase.h"
#include "editor/engine/translation/WordDivision.h"
#include "editor/model/settings/Registry.h"
#include "standins/corpus/CorpusGenerator.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Kana cells, so that words look like braille Japanese.
const char kCells[] = "ABCFI*<%$[:\\?]WORNQTKLMPSUVX&!Z(Y=)/+>EHDGJ'903";

// Builds words of two to seven cells. Nothing keeps the same word from coming up twice.
std::vector<std::string> vocabulary(std::mt19937& random, int words) {
    std::vector<std::string> v;
    // Both bounds are inclusive, so the last index is sizeof minus 2, which leaves out the
    // string's closing zero.
    std::uniform_int_distribution<int> length(2, 7), cell(0, sizeof kCells - 2);
    for (int i = 0; i < words; ++i) {
        std::string w;
        for (int n = length(random); n > 0; --n)
            w += kCells[cell(random)];
        v.push_back(w);
    }
    return v;
}

// The word list must not be empty, because the pick is taken modulo its size. The fault draw
// happens only when mistakes are wanted, so the flag also changes which random numbers the later
// words get.
std::vector<std::string> text(std::mt19937& random, const std::vector<std::string>& words, int lines,
                              bool mistakes) {
    std::vector<std::string> out;
    // Frequent words first, as in real text.
    std::geometric_distribution<int> pick(0.01);
    // One value in twenty counts as a fault, so about five percent of the blanks are dropped.
    std::uniform_int_distribution<int> perLine(5, 9), fault(0, 19);
    for (int l = 0; l < lines; ++l) {
        std::string line;
        for (int n = perLine(random); n > 0; --n) {
            const std::string& w = words[static_cast<std::size_t>(pick(random)) % words.size()];
            // Now and then two words run together or a word is missing a blank.
            if (!line.empty())
                line += (mistakes && fault(random) == 0) ? "" : " ";
            line += w;
        }
        out.push_back(line);
    }
    return out;
}

struct Setup {
    Setup() {
        // One generator with a fixed seed feeds the vocabulary, the corpus and the book in turn.
        // Changing the order or the size of any step changes all data after it, and results can no
        // longer be compared with earlier runs.
        std::mt19937 random(20261217);
        std::vector<std::string> words = vocabulary(random, 3000);
        std::vector<std::string> corpusLines = text(random, words, 20000, false);
        // Made from the same words as the corpus, so the corpus knows the words that the book runs
        // together.
        book = text(random, words, 10000, true);
        // Words are counted by their blanks, plus one for each line: "AB CD EF" has two blanks and
        // three words. At five or more words a line, 20000 lines give at least 100,000.
        for (const std::string& l : corpusLines)
            for (char c : l)
                occurrences += c == ' ';
        occurrences += corpusLines.size();
        // A writable array, because mkdtemp puts the real name over the X's.
        char name[] = "/tmp/vorel-corpus-bench-XXXXXX";
        if (!mkdtemp(name))
            return;
        folderName = name;
        PathString base;
        for (char c : folderName)
            base.append(static_cast<unsigned short>(c));
        std::string sub = folderName + "/corpus-4g";
        mkdir(sub.c_str(), 0700);
        PathString corpus(base);
        for (const char* c = "/corpus-4g"; *c; ++c)
            corpus.append(static_cast<unsigned short>(*c));
        if (!CorpusGenerator::write(corpus, corpusLines))
            return;
        // Set only once the corpus is written, so it stays empty if an earlier step failed.
        install = base;
        KBL::TString<unsigned short> uninstall;
        for (const char* p = kCorpusUninstallKey; *p; ++p)
            uninstall.append(static_cast<unsigned short>(*p));
        RegistryKey key;
        key.create(RegistryRoot::LocalMachine, uninstall, RegistryAccess::All);
        for (const std::string& l : book)
            cells += l.size();
    }
    // Files go first, then the inner folder, then the outer one, since rmdir removes only empty
    // folders.
    ~Setup() {
        std::remove((folderName + "/corpus-4g/index.dat").c_str());
        std::remove((folderName + "/corpus-4g/TEST.DATA").c_str());
        std::remove((folderName + "/corpus-4g/Sample.db").c_str());
        rmdir((folderName + "/corpus-4g").c_str());
        rmdir(folderName.c_str());
    }
    std::vector<std::string> book;
    std::string folderName;
    PathString install;
    std::size_t occurrences = 0;
    std::size_t cells = 0;
};

Setup& setup() {
    // Built at the first call and destroyed at program exit, which is when the temporary folder
    // goes away.
    static Setup s;
    return s;
}

double plainPass(const std::vector<std::string>& book) {
    const Clock::time_point start = Clock::now();
    std::size_t total = 0;
    for (const std::string& line : book) {
        // Builds the same input string as the correction pass does, so that this cost is in both
        // times.
        KBL::TString<char> in(line.data(), static_cast<unsigned>(line.size())), out;
        out.assign(in);
        total += out.length();
    }
    // Using the total keeps the compiler from dropping the copies as dead work.
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adds to the count without resetting it. The comparison with the original line lies inside the
// measured time.
double correctionPass(const std::vector<std::string>& book, std::size_t* changed) {
    const Clock::time_point start = Clock::now();
    for (const std::string& line : book) {
        KBL::TString<char> in(line.data(), static_cast<unsigned>(line.size())), out;
        corpusCorrect(in, &out);
        *changed += std::string(out.data(), out.length()) != line;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void CorpusCorrectionVsPlainPass_Book(benchmark::State& state) {
    Setup& s = setup();
    double corrected = 0, plain = 0;
    std::size_t changed = 0;
    for (auto _ : state) {
        // Loading stays out of the library's timing; the two passes also take their own times with
        // Clock.
        state.PauseTiming();
        unloadCorpus();
        if (!loadCorpusData(s.install, PathString(), false)) {
            state.SkipWithError("the generated corpus did not load");
            return;
        }
        state.ResumeTiming();
        plain += plainPass(s.book);
        // Reset in each iteration, so the counter reports the lines of one pass and not the sum
        // over all.
        changed = 0;
        corrected += correctionPass(s.book, &changed);
    }
    unloadCorpus();
    // The times are sums over all iterations: 0.6 s over three becomes 200 ms. The ratio needs no
    // such division, since both sums cover the same runs.
    const double n = static_cast<double>(state.iterations());
    state.counters["correction_ms"] = corrected / n * 1e3;
    state.counters["plain_ms"] = plain / n * 1e3;
    state.counters["ratio"] = corrected / plain;
    state.counters["book_cells"] = static_cast<double>(s.cells);
    state.counters["corpus_occurrences"] = static_cast<double>(s.occurrences);
    state.counters["lines_changed"] = static_cast<double>(changed);
}

BENCHMARK(CorpusCorrectionVsPlainPass_Book)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

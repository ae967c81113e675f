// Reads fuzzed corpus files: the first two bytes give the length of the
// index part, the rest is the table; the last line-sized piece doubles as
// the braille line that the analyses run over. Any crash, over-read or
// undefined behaviour is a finding; a refused corpus is fine.

#include "editor/engine/translation/CorpusDatabase.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void quiet(const char*, const char*) {}

PathString widen(const std::string& s) {
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(static_cast<unsigned char>(c)));
    return p;
}

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(data, 1, size, f);
    return std::fclose(f) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        char name[] = "/tmp/corpus-fuzz-XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp");
    }();
    setCorpusMessageSink(quiet);
    if (size < 2)
        return 0;
    std::size_t indexSize = (static_cast<std::size_t>(data[0]) | (static_cast<std::size_t>(data[1]) << 8));
    data += 2;
    size -= 2;
    if (indexSize > size)
        indexSize = size;
    if (!writeFile(folder + "/index.dat", data, indexSize) ||
        !writeFile(folder + "/TEST.DATA", data + indexSize, size - indexSize))
        return 0;
    try {
        CorpusDatabase db(widen(folder + "/Sample.db"), widen(folder + "/TEST.DATA"));
        // Queries made of the table's bytes, so that keys present in the
        // index get asked about.
        std::string bytes(reinterpret_cast<const char*>(data + indexSize), size - indexSize);
        std::string line;
        for (char c : bytes)
            line += (c >= 0x20 && c <= 0x5F) ? c : ' ';
        if (line.size() > 64)
            line.resize(64);
        for (std::size_t k = 0; k + 1 < line.size() && k < 8; ++k) {
            std::uint16_t pattern = 0;
            std::string key = line.substr(0, k + 1), query = line.substr(0, k + 1 + (k % 5));
            db.CountItem(key.c_str(), query.c_str(), k % 2 == 0, &pattern);
        }
        std::string result;
        std::vector<float> scores;
        std::vector<std::int32_t> totals;
        db.KiriAnalysis(line, &result, &scores, &totals);
        db.TsuzukeAnalysis(line, &result, &scores, &totals);
    } catch (const CorpusError&) {
    }
    return 0;
}

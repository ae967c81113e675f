/*
 * Turns lines of braille text into a sorted word index and a table of what follows each word, then
 * writes them to disk. build groups the occurrences by word and lays out both byte strings in
 * memory, and write saves them beside an empty third file. The index holds byte offsets into the
 * table, so the two strings belong together and must come from the same build.
 */
#include "standins/corpus/CorpusGenerator.h"

#include "editor/engine/translation/CorpusPlatform.h"
#include "kbl/base/FilePlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace CorpusGenerator {

namespace {

const std::size_t kMaxKey = 19;

struct Record {
    std::string text;  // 8 bytes, blank-padded
    unsigned pattern;
    bool operator<(const Record& o) const {
        return text != o.text ? text < o.text : pattern < o.pattern;
    }
};

void putLE32(std::string* out, unsigned v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The record of the cells that follow position `from` of the line.
Record following(const std::string& line, std::size_t from) {
    // For "AB CD E" with from at 2, the text becomes "CDE" plus five blanks, and bits 1 and 2 are
    // set, giving pattern 6.
    Record r{std::string(), 0};
    std::size_t i = from;
    while (i < line.size() && r.text.size() < 8) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        r.text.push_back(line[i]);
        ++i;
        // Tested after the cell is stored, so its bit is size() - 1. With eight cells at most, the
        // highest bit is 7.
        if (i >= line.size() || line[i] == ' ')
            r.pattern |= 1u << (r.text.size() - 1);
    }
    r.text.resize(8, ' ');
    return r;
}

bool writeFile(const PathString& path, const std::string& bytes) {
    PathString name(path);
    std::FILE* f = KBL::FilePlatform::openWide(name.cStr(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and a failed final
    // flush also counts as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace

Files build(const std::vector<std::string>& lines) {
    // Keys in unsigned byte order: std::string compares as unsigned char.
    std::map<std::string, std::vector<Record>> blocks;
    for (const std::string& line : lines) {
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            std::size_t end = line.find(' ', i);
            if (end == std::string::npos)
                end = line.size();
            // A longer word gets no key, but it still appears in the records of the words before
            // it.
            if (end - i <= kMaxKey)
                blocks[line.substr(i, end - i)].push_back(following(line, end));
            i = end;
        }
    }
    Files files;
    putLE32(&files.index, static_cast<unsigned>(blocks.size()));
    for (auto& block : blocks) {
        std::sort(block.second.begin(), block.second.end());
        std::string key = block.first;
        // Keys have at most 19 cells, so at least one zero byte always ends the 20-byte field.
        key.resize(20, '\0');
        files.index += key;
        // The offset must be taken before the block is appended. For the single line "A B", A
        // starts at 0 and B at 18: two 4-byte numbers plus one 10-byte record.
        putLE32(&files.index, static_cast<unsigned>(files.table.size()));
        putLE32(&files.table, static_cast<unsigned>(block.first.size()));
        putLE32(&files.table, static_cast<unsigned>(block.second.size()));
        for (const Record& r : block.second) {
            files.table += r.text;
            files.table.push_back(static_cast<char>(r.pattern & 0xFF));
            files.table.push_back(static_cast<char>((r.pattern >> 8) & 0xFF));
        }
    }
    return files;
}

PathString join(const PathString& folder, const char* name) {
    PathString path;
    path.assign(folder);
    path.append(CorpusPlatform::kPathSeparator);
    // Widened through unsigned char, so a byte above 0x7F is not sign-extended.
    for (const char* p = name; *p; ++p)
        path.append(static_cast<unsigned short>(static_cast<unsigned char>(*p)));
    return path;
}

bool write(const PathString& folder, const std::vector<std::string>& lines) {
    Files files = build(lines);
    // Stops at the first failure; files already written stay in the folder.
    return writeFile(join(folder, "index.dat"), files.index) &&
           writeFile(join(folder, "TEST.DATA"), files.table) &&
           writeFile(join(folder, "Sample.db"), std::string());
}

} // namespace CorpusGenerator

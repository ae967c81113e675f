#ifndef EDITOR_ENGINE_TRANSLATION_CORPUSDATABASE_H
#define EDITOR_ENGINE_TRANSLATION_CORPUSDATABASE_H

// The installed corpus of braille text: for every occurrence of a key (a
// whole braille word) the eight cells that followed it and the blanks among
// them. The files come from outside and are read as untrusted data: any
// inconsistency makes the corpus unavailable, or a count 0.

#include "editor/model/files/PathString.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

class CorpusError {
public:
    explicit CorpusError(const char* message) : text(message) {}
    virtual ~CorpusError() = default;
    const char* message() const { return text.c_str(); }

private:
    std::string text;
};

class FileError : public CorpusError {
public:
    using CorpusError::CorpusError;
};

// One 10-byte occurrence record of the table file.
struct CorpusRecord {
    char text[8];               // the cells that followed, blank-padded
    std::uint16_t pattern = 0;  // bit k: a blank followed cell k
};

class CorpusDatabase {
public:
    static const std::size_t kKeyBytes = 20;
    static const std::size_t kIndexRecordBytes = 24;
    static const std::size_t kRecordBytes = 10;
    // Blocks up to this many records are read whole; larger ones by range.
    static const std::uint32_t kSmallBlock = 100;

    // Opens the table file and loads the index found beside `samplePath`;
    // throws CorpusError (FileError when the table cannot be opened).
    CorpusDatabase(const PathString& samplePath, const PathString& tablePath);
    ~CorpusDatabase();
    CorpusDatabase(const CorpusDatabase&) = delete;
    CorpusDatabase& operator=(const CorpusDatabase&) = delete;

    // The key's block offset in the table file, -1 when the key is unknown.
    long long FindIndex(const char* key) const;

    // How often `query` (which begins with `key`) follows the key in the
    // corpus; with `boundary`, only occurrences where a blank follows the
    // query count. `pattern` receives the most frequent blank pattern.
    std::uint32_t CountItem(const char* key, const char* query, bool boundary,
                            std::uint16_t* pattern);

    // <0, 0 or >0: key + record text against the query (see CountItem).
    static int CompareRecord(const char* key, const char* query, const CorpusRecord& record,
                             bool boundary);

    // Word-division analyses over the counts.
    std::string NormalizeWord(const std::string& word);
    std::string SegmentStatistics(const std::string& s, std::string* result, std::string* report,
                                  int c, int e, bool skip, bool decide, float* score,
                                  std::int32_t* total);
    void KiriAnalysis(const std::string& line, std::string* result, std::vector<float>* scores,
                      std::vector<std::int32_t>* totals);
    void TsuzukeAnalysis(const std::string& line, std::string* result,
                         std::vector<float>* scores, std::vector<std::int32_t>* totals);
    std::string SegmentLine(const std::string& line);

    // Scratch of NormalizeWord: the characters set aside before core cell k.
    std::vector<std::string> fragments;

private:
    struct IndexRecord {
        char key[kKeyBytes];
        std::uint32_t offset;
    };
    struct Counted {
        std::uint32_t count;
        std::uint16_t pattern;
    };

    void InitTable(const PathString& samplePath, const PathString& tablePath);
    void LoadIndex(const PathString& path);
    bool GetCurrentRecordCountByPointer2(std::uint32_t offset, std::uint32_t* count);
    bool ReadRecords(std::uint32_t offset, std::uint32_t count, std::vector<CorpusRecord>* buffer,
                     std::uint32_t first);
    bool ReadRecord(std::uint32_t offset, std::uint32_t index, CorpusRecord* record);
    std::uint32_t CountItemCountBinarySearch4(const char* key, const char* query,
                                              std::uint32_t offset, bool boundary,
                                              std::uint16_t* pattern);
    const std::vector<CorpusRecord>* cachedBlock(std::uint32_t offset, std::uint32_t count);
    void segmentStatistics(const std::string& s, std::string* result, std::string* report, int c,
                           int e, bool skip, bool decide, float* score, std::int32_t* total);
    std::uint32_t countSegment(const std::string& s, std::size_t i, std::uint16_t* pattern);
    void tally(std::uint16_t pattern);
    std::uint16_t finishTally();

    std::FILE* table = nullptr;
    std::uint64_t tableSize = 0;
    std::vector<IndexRecord> index;

    // Blank-pattern tallies of the count that runs: only the patterns met
    // are touched and reset afterwards.
    std::vector<std::uint16_t> tallies;
    std::vector<std::uint16_t> touched;
    std::uint16_t highest = 0;
    std::uint16_t mostFrequent = 0;

    // Counts asked before: the corpus never changes while it is open, and a
    // book asks for the same words again and again.
    std::unordered_map<std::string, Counted> memo;
    // Analyses asked before: a book repeats its words.
    struct Segmented {
        std::string result;
        std::string report;
        float score;
        std::int32_t total;
    };
    std::unordered_map<std::string, Segmented> segmentMemo;
    // Whole blocks read before, by offset: the queries of one key share them.
    std::unordered_map<std::uint32_t, std::vector<CorpusRecord>> blocks;
    std::size_t cachedRecords = 0;
};

// The uninstall key, under the local machine, that the corpus package's
// installer writes.
extern const char kCorpusUninstallKey[];
// Whether that key can be opened for reading.
bool isCorpusInstalled();

// Where the corpus reports a failure (CP932 text and caption); null restores
// the message box.
using CorpusMessageSink = void (*)(const char* text, const char* caption);
CorpusMessageSink setCorpusMessageSink(CorpusMessageSink sink);
void showCorpusMessage(const char* text, const char* caption);

// Opens the corpus of the installation (or the large corpus in its own
// folder) as the process's database; false when it is not registered or
// cannot be read.
bool loadCorpusData(const PathString& installationFolder, const PathString& dataFolder,
                    bool largeCorpus);
void unloadCorpus();
// The process's database, null while no corpus is loaded.
CorpusDatabase* loadedCorpus();

#endif

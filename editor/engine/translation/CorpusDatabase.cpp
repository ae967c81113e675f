/*
 * Counts how often a query follows a key word, using a sorted index in memory and blocks of
 * records in a table file. loadCorpusData builds one process-wide database, whose constructor
 * opens the table, learns its size and then loads the index, checking each offset against that
 * size. CountItem finds the key's block with FindIndex, asks the memo, and otherwise has
 * CountItemCountBinarySearch4 scan or search the block, in the order CompareRecord gives. Counting
 * moves the shared file position and changes caches and tallies without a lock, so a database
 * serves one caller at a time.
 */
#include "editor/engine/translation/CorpusDatabase.h"

#include "editor/engine/translation/CorpusPlatform.h"
#include "editor/prompt/Prompt.h"
#include "editor/model/settings/Registry.h"
#include "kbl/base/FilePlatform.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

const char kErrorCaption[] = "ERROR";
const char kOpenTableMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"
    "\x82\xc5\x82\xb5\x82\xbd\x81\x42" "InitTableSub\n";
const char kSeekCountMessage[] = "GetCurrentRecordCountByPointer2";
const char kReadCountMessage[] = "GetCurrentRecordCountByPointer2 - - Point 2";
const char kMemoryMessage[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xf0\x8e\xe6\x93\xbe\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd\x81\x42";
// The literal is split before the C because C is a hex digit: joined, \x20C would be read as a
// single escape.
const char kMemoryCaption[] = "\x83\x47\x83\x89\x81\x5b\x20" "CountItemCountBinarySearch4";

// Keys and queries longer than an index key can hold are never in the corpus.
const std::size_t kMaxQuery = 20;
// The memo is dropped when it grows past this many counts.
const std::size_t kMemoLimit = 1u << 18;
// Blocks up to this many records are kept in memory once read, up to this
// many records in all; larger blocks are searched on the file.
const std::uint32_t kCachedBlockLimit = 1u << 17;
// At 10 bytes a record this comes to about 20 MB. It is larger than kCachedBlockLimit, so a block
// that may be cached always fits once the cache has been emptied.
const std::size_t kCacheLimit = 1u << 21;

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The bytes 10 02 00 00 (hex) give 0x210, which is 528, whatever the byte order of
// the machine.
std::uint32_t readLE32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The limit is tested before the byte is read, so a key field filled to its last byte needs no
// terminator.
std::size_t boundedLength(const char* s, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && s[n] != '\0')
        ++n;
    return n;
}

// Unsigned byte order over at most `limit` bytes of each, as C strings.
int compareBounded(const char* a, const char* b, std::size_t limit) {
    for (std::size_t i = 0; i < limit; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        // Both strings end here, so whatever lies after the 0 in a key field has no say in the
        // order.
        if (x == 0)
            return 0;
    }
    return 0;
}

// Lets a unique_ptr own the index file, so that each throw in LoadIndex closes it; unique_ptr does
// not call this for a null pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

CorpusMessageSink gMessageSink = nullptr;
// Owned here: only loadCorpusData sets it and unloadCorpus deletes it, so a pointer got from
// loadedCorpus must not be kept across either call.
CorpusDatabase* gCorpus = nullptr;

// Puts a separator before each part that is not null, so a null b gives folder and a alone. The
// bytes are widened one by one without conversion, which suits the ASCII names passed here.
PathString joinPath(const PathString& folder, const char* a, const char* b) {
    PathString path;
    path.assign(folder);
    for (const char* part : {a, b}) {
        if (!part)
            continue;
        path.append(CorpusPlatform::kPathSeparator);
        for (const char* p = part; *p; ++p)
            path.append(static_cast<unsigned short>(static_cast<unsigned char>(*p)));
    }
    return path;
}

} // namespace

const char kCorpusUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VOREL for Windows Version 6 4G Corpus";

bool isCorpusInstalled() {
    KBL::TString<unsigned short> subkey;
    for (const char* p = kCorpusUninstallKey; *p; ++p)
        subkey.append(static_cast<unsigned short>(*p));
    RegistryKey key;
    return key.open(RegistryRoot::LocalMachine, subkey, RegistryAccess::Read);
}

// Returns the former sink, so that a caller can put it back afterwards.
CorpusMessageSink setCorpusMessageSink(CorpusMessageSink sink) {
    CorpusMessageSink old = gMessageSink;
    gMessageSink = sink;
    return old;
}

void showCorpusMessage(const char* text, const char* caption) {
    if (gMessageSink)
        gMessageSink(text, caption);
    else
        promptMessage(text, caption, kPromptButtonsOk);
}

// The registration is required for the large corpus too, although its files are then taken from
// dataFolder.
bool loadCorpusData(const PathString& installationFolder, const PathString& dataFolder,
                    bool largeCorpus) {
    if (!isCorpusInstalled())
        return false;
    PathString sample = largeCorpus ? joinPath(dataFolder, "Sample.db", nullptr)
                                    : joinPath(installationFolder, "corpus-4g", "Sample.db");
    PathString table = largeCorpus ? joinPath(dataFolder, "TEST.DATA", nullptr)
                                   : joinPath(installationFolder, "corpus-4g", "TEST.DATA");
    try {
        // The new database is complete before the old one goes: when the constructor throws, the
        // corpus loaded earlier stays in use and the result is false.
        std::unique_ptr<CorpusDatabase> db(new CorpusDatabase(sample, table));
        unloadCorpus();
        gCorpus = db.release();
    } catch (const CorpusError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void unloadCorpus() {
    delete gCorpus;
    gCorpus = nullptr;
}

CorpusDatabase* loadedCorpus() { return gCorpus; }

CorpusDatabase::CorpusDatabase(const PathString& samplePath, const PathString& tablePath) {
    InitTable(samplePath, tablePath);
}

CorpusDatabase::~CorpusDatabase() {
    if (table)
        std::fclose(table);
}

// Only the folder part of samplePath is used; the file it names is not opened here. tableSize must
// be known before LoadIndex runs, because every block offset is tested against it.
void CorpusDatabase::InitTable(const PathString& samplePath, const PathString& tablePath) {
    PathString tableName(tablePath);
    table = KBL::FilePlatform::openWide(tableName.cStr(), "rb");
    if (!table) {
        showCorpusMessage(kOpenTableMessage, kErrorCaption);
        throw FileError("openerror");
    }
    try {
        if (!CorpusPlatform::size(table, &tableSize))
            throw FileError("read error");
        // The folder of the sample path, separator included.
        unsigned folderEnd = 0;
        // Keeps the position after the last separator of either kind: "C:\data\Sample.db" gives 8,
        // hence "C:\data\index.dat". With no separator it stays 0 and the index name stands alone.
        for (unsigned i = 0; i < samplePath.length(); ++i) {
            unsigned short u = samplePath.data()[i];
            if (u == '\\' || u == '/')
                folderEnd = i + 1;
        }
        PathString indexPath;
        indexPath.assign(samplePath.data(), folderEnd);
        for (const char* p = "index.dat"; *p; ++p)
            indexPath.append(static_cast<unsigned short>(*p));
        LoadIndex(indexPath);
    } catch (const CorpusError& e) {
        // A constructor that throws gets no destructor call, so the table has to be closed here
        // before the error goes on.
        std::fclose(table);
        table = nullptr;
        throw CorpusError(e.message());
    }
}

// Reads a 32-bit count and then 24 bytes for each key: 20 of key, 4 of block offset. Two keys make
// a file of exactly 4 + 48 = 52 bytes; any other length is refused.
void CorpusDatabase::LoadIndex(const PathString& path) {
    PathString name(path);
    std::unique_ptr<std::FILE, FileCloser> f(KBL::FilePlatform::openWide(name.cStr(), "rb"));
    if (!f)
        throw FileError("open error");
    // Measuring the size leaves the position at the end of the file, hence the seek back to 0
    // before the first read.
    std::uint64_t fileSize = 0;
    if (!CorpusPlatform::size(f.get(), &fileSize) || !CorpusPlatform::seek(f.get(), 0))
        throw FileError("read error");
    unsigned char head[4];
    if (std::fread(head, 1, 4, f.get()) != 4)
        throw FileError("read error");
    std::uint64_t count = readLE32(head);
    // The count must agree with the file before anything is allocated for it.
    if (count * kIndexRecordBytes != fileSize - 4)
        throw FileError("read error");
    std::vector<IndexRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    unsigned char raw[kIndexRecordBytes];
    for (std::uint64_t i = 0; i < count; ++i) {
        if (std::fread(raw, 1, kIndexRecordBytes, f.get()) != kIndexRecordBytes)
            throw FileError("read error");
        IndexRecord r;
        std::memcpy(r.key, raw, kKeyBytes);
        r.offset = readLE32(raw + kKeyBytes);
        // Every block must at least hold its header inside the table file.
        if (static_cast<std::uint64_t>(r.offset) + 8 > tableSize)
            throw FileError("read error");
        records.push_back(r);
    }
    // The records replace the index only after the last one has passed its checks.
    index.swap(records);
}

// Binary search that relies on the keys standing in the file in ascending unsigned byte order, as
// LoadIndex keeps them in the order read.
long long CorpusDatabase::FindIndex(const char* key) const {
    std::size_t low = 0;
    std::size_t high = index.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        int c = compareBounded(key, index[middle].key, kKeyBytes);
        // The comparison stops after 20 bytes, so a longer key that starts with a stored one would
        // seem equal. It is ordered after that key instead and so is not found.
        if (c == 0 && boundedLength(key, kKeyBytes + 1) > kKeyBytes)
            c = 1;
        if (c == 0)
            return index[middle].offset;
        if (c < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return -1;
}

// A block keeps its record count in bytes 4 to 7 and its records from byte 8 on. On false the
// count is 0; a failed seek or read is also reported to the user, a count too large for the file
// is not.
bool CorpusDatabase::GetCurrentRecordCountByPointer2(std::uint32_t offset, std::uint32_t* count) {
    *count = 0;
    if (!CorpusPlatform::seek(table, static_cast<std::uint64_t>(offset) + 4)) {
        showCorpusMessage(kSeekCountMessage, kErrorCaption);
        return false;
    }
    unsigned char raw[4];
    if (std::fread(raw, 1, 4, table) != 4) {
        showCorpusMessage(kReadCountMessage, kErrorCaption);
        return false;
    }
    std::uint32_t m = readLE32(raw);
    // A block that claims more records than the file holds is not used.
    if (static_cast<std::uint64_t>(offset) + 8 + static_cast<std::uint64_t>(m) * kRecordBytes >
        tableSize)
        return false;
    *count = m;
    return true;
}

// Reads count records beginning with record number first. On false the buffer may already have
// been resized, so its contents must not be used.
bool CorpusDatabase::ReadRecords(std::uint32_t offset, std::uint32_t count,
                                 std::vector<CorpusRecord>* buffer, std::uint32_t first) {
    // Worked out in 64 bits, since offset plus records can pass 4 GB. Offset 1000 with first = 3
    // starts at 1000 + 8 + 30 = 1038.
    std::uint64_t start = static_cast<std::uint64_t>(offset) + 8 +
                          static_cast<std::uint64_t>(first) * kRecordBytes;
    std::uint64_t bytes = static_cast<std::uint64_t>(count) * kRecordBytes;
    if (start + bytes > tableSize || !CorpusPlatform::seek(table, start))
        return false;
    std::vector<unsigned char> raw;
    try {
        raw.resize(static_cast<std::size_t>(bytes));
        buffer->resize(count);
    } catch (const std::bad_alloc&) {
        showCorpusMessage(kMemoryMessage, kMemoryCaption);
        return false;
    }
    if (bytes && std::fread(raw.data(), 1, raw.size(), table) != raw.size())
        return false;
    // Unpacked field by field, the pattern low byte first, so the result does not depend on the
    // machine's byte order.
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* p = raw.data() + static_cast<std::size_t>(i) * kRecordBytes;
        std::memcpy((*buffer)[i].text, p, 8);
        (*buffer)[i].pattern = static_cast<std::uint16_t>(p[8] | (p[9] << 8));
    }
    return true;
}

bool CorpusDatabase::ReadRecord(std::uint32_t offset, std::uint32_t i, CorpusRecord* record) {
    std::vector<CorpusRecord> one;
    if (!ReadRecords(offset, 1, &one, i))
        return false;
    *record = one[0];
    return true;
}

// With key "abc" and record text "de" plus blanks, T is "abcde", and the query "abcd" gives 0
// because only its own 4 characters are compared. A T shorter than the query sorts before it.
int CorpusDatabase::CompareRecord(const char* key, const char* query, const CorpusRecord& record,
                                  bool boundary) {
    // T = key + record text without its padding blanks, as a C string.
    char t[kKeyBytes + 8 + 1];
    // At most 20 bytes are copied, so key, 8 cells and the final 0 fit the 29 bytes of t.
    std::size_t k = boundedLength(key, kMaxQuery);
    std::memcpy(t, key, k);
    std::size_t n = 8;
    while (n > 0 && record.text[n - 1] == ' ')
        --n;
    std::memcpy(t + k, record.text, n);
    t[k + n] = '\0';
    std::size_t q = boundedLength(query, kMaxQuery);
    int c = compareBounded(t, query, q);
    if (c == 0 && boundary && q != k) {
        // The bit belongs to the last cell the query covers: key length 3 and query length 4 test
        // bit 0. The 1 returned for a missing blank means "no match" and not "greater", so binary
        // searches must pass boundary as false.
        std::size_t bit = q - k - 1;
        return (bit < 16 && (record.pattern >> bit) & 1) ? 0 : 1;
    }
    return c;
}

// Counts one pattern and keeps the leader up to date, so no pass over all 65536 counters is
// needed. The sequence 1, 2, 2, 1 ends with 1, which reaches the tally of 2 last.
void CorpusDatabase::tally(std::uint16_t pattern) {
    if (tallies.empty())
        tallies.assign(65536, 0);
    std::uint16_t& counter = tallies[pattern];
    // Noted at its first sighting only, so that finishTally resets each counter once.
    if (counter == 0)
        touched.push_back(pattern);
    // Stops at the largest 16-bit value; wrapping to 0 would enter the pattern in touched again
    // and lose its lead.
    if (counter < 65535)
        ++counter;
    // Among equal tallies the pattern counted last wins.
    if (counter >= highest) {
        highest = counter;
        mostFrequent = pattern;
    }
}

// Returns the leading pattern, 0 when nothing was tallied, and clears the state for the next
// count. Each series of tally calls must end here, or its numbers would leak into the next query.
std::uint16_t CorpusDatabase::finishTally() {
    for (std::uint16_t p : touched)
        tallies[p] = 0;
    touched.clear();
    std::uint16_t result = mostFrequent;
    highest = 0;
    mostFrequent = 0;
    return result;
}

// Small blocks are scanned record by record; larger ones must be sorted by text, since the matches
// are found as one range by two binary searches. A failed read gives 0.
std::uint32_t CorpusDatabase::CountItemCountBinarySearch4(const char* key, const char* query,
                                                          std::uint32_t offset, bool boundary,
                                                          std::uint16_t* pattern) {
    *pattern = 0;
    std::uint32_t m = 0;
    if (!GetCurrentRecordCountByPointer2(offset, &m))
        return 0;
    std::size_t k = boundedLength(key, kMaxQuery);
    std::size_t q = boundedLength(query, kMaxQuery);
    // The query is the key itself, or the key is empty: the whole block counts, whatever boundary
    // says, and the pattern stays 0.
    if (k == 0 || k == q)
        return m;
    // The query always begins with its key; anything else is never counted.
    if (q < k)
        return 0;
    // d is the number of cells the query covers after the key, at least 1 from here on. The mask
    // keeps the blanks within those cells: d = 3 gives binary 111, so later blanks do not split
    // the tallies.
    std::size_t d = q - k;
    std::uint16_t mask = d >= 16 ? 0xFFFF : static_cast<std::uint16_t>((1u << d) - 1);
    std::uint32_t count = 0;
    std::vector<CorpusRecord> records;
    const std::vector<CorpusRecord>* block = cachedBlock(offset, m);
    if (m <= kSmallBlock) {
        if (!block) {
            if (!ReadRecords(offset, m, &records, 0))
                return 0;
            block = &records;
        }
        // Every record of the block enters the tally here, whether or not it matches the query.
        for (const CorpusRecord& r : *block) {
            if (CompareRecord(key, query, r, boundary) == 0)
                ++count;
            tally(r.pattern & mask);
        }
        *pattern = finishTally();
        return count;
    }
    // Record i of the block, from memory or from the file.
    CorpusRecord r;
    // Without a cached block each call overwrites r, so a returned pointer holds only until the
    // next call.
    auto recordAt = [&](std::uint32_t i) -> const CorpusRecord* {
        if (block)
            return &(*block)[i];
        return ReadRecord(offset, i, &r) ? &r : nullptr;
    };
    // When the first record already sorts after the query, or the last one before it, nothing can
    // match and the searches are spared.
    const CorpusRecord* at = recordAt(0);
    if (!at || CompareRecord(key, query, *at, false) > 0)
        return 0;
    at = recordAt(m - 1);
    if (!at || CompareRecord(key, query, *at, false) < 0)
        return 0;
    // [first, last): the records whose text begins with the query.
    std::uint32_t low = 0, high = m;
    while (low < high) {
        std::uint32_t middle = low + (high - low) / 2;
        if (!(at = recordAt(middle)))
            return 0;
        if (CompareRecord(key, query, *at, false) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    std::uint32_t first = low;
    // Low stays at first, as the records before it are known to be smaller. This search passes
    // over the equal ones too: matches at 40 to 59 give first = 40 and last = 60.
    high = m;
    while (low < high) {
        std::uint32_t middle = low + (high - low) / 2;
        if (!(at = recordAt(middle)))
            return 0;
        if (CompareRecord(key, query, *at, false) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    std::uint32_t last = low;
    if (first == last)
        return 0;
    // The whole range is needed for the tally even when boundary is false, so an uncached one is
    // fetched in a single read.
    const CorpusRecord* range = nullptr;
    if (block) {
        range = block->data() + first;
    } else {
        if (!ReadRecords(offset, last - first, &records, first))
            return 0;
        range = records.data();
    }
    for (std::uint32_t i = 0; i < last - first; ++i) {
        // The same bit that CompareRecord tests for a boundary, here without comparing the text
        // again.
        if ((range[i].pattern >> (d - 1)) & 1)
            ++count;
        tally(range[i].pattern & mask);
    }
    *pattern = finishTally();
    return boundary ? count : last - first;
}

// Null means that the block is too large or could not be read, and the caller then goes to the
// file. The pointer holds until a later call empties the cache, so only one should be held at a
// time.
const std::vector<CorpusRecord>* CorpusDatabase::cachedBlock(std::uint32_t offset, std::uint32_t count) {
    auto found = blocks.find(offset);
    if (found != blocks.end())
        return &found->second;
    if (count > kCachedBlockLimit)
        return nullptr;
    std::vector<CorpusRecord> records;
    if (!ReadRecords(offset, count, &records, 0))
        return nullptr;
    // Everything is dropped at once instead of choosing blocks to evict. This comes after the
    // read, so a failed read costs no cached block.
    if (cachedRecords + count > kCacheLimit) {
        blocks.clear();
        cachedRecords = 0;
    }
    cachedRecords += count;
    return &blocks.emplace(offset, std::move(records)).first->second;
}

// An unknown key, or a key or query of more than 20 characters, gives 0 with pattern 0.
std::uint32_t CorpusDatabase::CountItem(const char* key, const char* query, bool boundary,
                                        std::uint16_t* pattern) {
    *pattern = 0;
    // Measured with a limit of 21, so an overlong string shows as 21 without being read to its
    // end.
    std::size_t k = boundedLength(key, kMaxQuery + 1);
    std::size_t q = boundedLength(query, kMaxQuery + 1);
    if (k > kMaxQuery || q > kMaxQuery)
        return 0;
    // Most prefixes of a word are no corpus word: the index answers that
    // faster than the memo.
    long long offset = FindIndex(key);
    if (offset < 0)
        return 0;
    // The query begins with its key, so the key's length is enough to identify the key. Lengths up
    // to 20 leave the top bit free for boundary: length 3 with boundary gives 0x83.
    std::string memoKey(1, static_cast<char>(k | (boundary ? 0x80 : 0)));
    memoKey.append(query, q);
    auto found = memo.find(memoKey);
    if (found != memo.end()) {
        *pattern = found->second.pattern;
        return found->second.count;
    }
    std::uint32_t count = CountItemCountBinarySearch4(key, query, static_cast<std::uint32_t>(offset),
                                                      boundary, pattern);
    if (memo.size() >= kMemoLimit)
        memo.clear();
    memo.emplace(std::move(memoKey), Counted{count, *pattern});
    return count;
}

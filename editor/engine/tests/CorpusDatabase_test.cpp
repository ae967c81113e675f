/*
 * Checks the corpus lookup against small index and table files that CorpusGenerator builds from
 * lines of blank-separated words. The fixture writes both files to a folder of its own, opens a
 * CorpusDatabase on them and catches the messages it reports. Tests then ask CountItem for the
 * number of records matching a query and for their blank pattern, or damage the bytes first and
 * expect either a failed opening or a count of zero. The last test goes through the process-wide
 * load and unload functions instead of the fixture's own database.
 */
#include "editor/engine/translation/CorpusDatabase.h"

#include "TestFolder.h"
#include "kbl/base/FilePlatform.h"
#include "standins/corpus/CorpusGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Global because the sink is a plain function without a context argument; SetUp empties it so that
// no test sees another's messages.
std::vector<std::string> gMessages;

void recordMessage(const char* text, const char* caption) {
    gMessages.push_back(std::string(caption) + "|" + text);
}

std::vector<std::string> repeated(const std::string& line, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

// The block sizes 100 and 101 stand on either side of the point where tallying changes from every
// record to the matching ones, so changing a repeat count changes what the K and M cases prove.
std::vector<std::string> fixtureLines() {
    std::vector<std::string> lines = {"AB CD EF", "AB CD", "AB CDX", "AB C", "Q X Y", "Q XY"};
    // Block K: 100 records, most of them not matching KXY.
    auto k1 = repeated("K XY", 30), k2 = repeated("K X W", 70);
    // Block L: 101 records, all matching.
    auto l = repeated("L XY", 101);
    // Block M: 101 records, the minority matching.
    auto m1 = repeated("M XY", 30), m2 = repeated("M X W", 71);
    for (auto* v : {&k1, &k2, &l, &m1, &m2})
        lines.insert(lines.end(), v->begin(), v->end());
    return lines;
}

bool writeBytes(const PathString& path, const std::string& bytes) {
    PathString name(path);
    // Mode "wb" empties an existing file first; ReadFailureCountsZero relies on that to shrink the
    // table to nothing.
    std::FILE* f = KBL::FilePlatform::openWide(name.cStr(), "wb");
    if (!f)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Buffered bytes may reach the disk only at fclose, so its result decides the answer.
    return std::fclose(f) == 0;
}

// Writes the lowest byte first whatever the host's order: 0x1999999A becomes 9A 99 99 19.
void putLE32(std::string* s, std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i)
        (*s)[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where the index record of a key starts.
std::size_t indexRecordOf(const CorpusGenerator::Files& f, const std::string& key) {
    // The index is a 4-byte count followed by 24-byte records, each a 20-byte NUL-padded key and a
    // 4-byte table offset. The comparison stops at the key's NUL.
    for (std::size_t at = 4; at + 24 <= f.index.size(); at += 24)
        if (std::string(f.index.c_str() + at) == key)
            return at;
    ADD_FAILURE() << "no key " << key;
    // The failure is already recorded; the first record's position lets the caller carry on.
    return 4;
}

std::size_t offsetOf(const CorpusGenerator::Files& f, const std::string& key) {
    const unsigned char* p =
        reinterpret_cast<const unsigned char*>(f.index.data() + indexRecordOf(f, key) + 20);
    // The bytes are read as unsigned so that values from 0x80 up do not extend their sign, and the
    // top byte is widened before its shift so that it cannot run into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::size_t>(p[3]) << 24);
}

class CorpusDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        gMessages.clear();
        oldSink = setCorpusMessageSink(recordMessage);
    }
    void TearDown() override {
        // The corpus is unloaded while the recording sink is still set, and the former sink comes
        // back last.
        unloadCorpus();
        setCorpusMessageSink(oldSink);
    }
    // Writes the files and opens them through the sample path.
    CorpusDatabase* open(const CorpusGenerator::Files& files) {
        EXPECT_TRUE(writeBytes(CorpusGenerator::join(folder.path(), "index.dat"), files.index));
        EXPECT_TRUE(writeBytes(CorpusGenerator::join(folder.path(), "TEST.DATA"), files.table));
        // Sample.db itself is not written by the fixture; its path tells the database in which
        // folder to find index.dat. The new database is constructed before reset destroys the old
        // one, so a pointer from an earlier open is dead after a successful call, while a
        // constructor that throws leaves the old database in place.
        db.reset(new CorpusDatabase(CorpusGenerator::join(folder.path(), "Sample.db"),
                                    CorpusGenerator::join(folder.path(), "TEST.DATA")));
        return db.get();
    }
    bool opens(const CorpusGenerator::Files& files) {
        try {
            open(files);
            return true;
        } catch (const CorpusError&) {
            return false;
        }
    }

    // Members are destroyed in reverse order, so the database declared below goes before its
    // folder.
    TestFolder folder{u"corpus"};
    std::unique_ptr<CorpusDatabase> db;
    CorpusMessageSink oldSink = nullptr;
};

TEST_F(CorpusDatabaseTest, CountsOccurrencesAndPatterns) {
    CorpusDatabase* d = open(CorpusGenerator::build(fixtureLines()));
    struct Case {
        const char* note;
        const char* key;
        const char* query;
        bool boundary;
        std::uint32_t count;
        std::uint16_t pattern;
    };
    // Blanks in a record are skipped when matching: QXY finds both "Q X Y" and "Q XY". ABCD with
    // boundary finds "AB CD EF" and "AB CD"; without it "AB CDX" counts too, giving 3. In block K
    // the 70 records "K X W" outvote the 30 matching ones and set pattern 0x3, though the count
    // stays 30; in block M only the matching "M XY" records are tallied, giving 0x2.
    const Case cases[] = {
        {"query equal to its key gives the block size", "AB", "AB", true, 4, 0},
        {"boundary: a blank must follow the query", "AB", "ABCD", true, 2, 0x2},
        {"without boundary every prefix match counts", "AB", "ABCD", false, 3, 0x2},
        {"longer query", "AB", "ABCDX", true, 1, 0x2},
        {"equal tallies: the pattern counted last wins", "Q", "QXY", true, 2, 0x3},
        {"block of 100: every record tallied", "K", "KXY", true, 30, 0x3},
        {"block of 101: only matching records tallied", "M", "MXY", true, 30, 0x2},
        {"block of 101 without boundary: the range size", "M", "MXY", false, 30, 0x2},
        {"range spanning the first and the last record", "L", "LXY", true, 101, 0x2},
        {"range with no blank after the query", "L", "LX", true, 0, 0x0},
        {"first record already greater", "M", "M0", true, 0, 0},
        {"last record already less", "M", "MZ", true, 0, 0},
        {"unknown key", "ZZ", "ZZA", true, 0, 0},
        {"21-character query", "AB", "ABCDEFGHIJKLMNOPQRSTU", false, 0, 0},
        {"query not beginning with its key", "AB", "A", true, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint16_t pattern = 0xFFFF;
        EXPECT_EQ(d->CountItem(c.key, c.query, c.boundary, &pattern), c.count) << c.note;
        // For a count of zero the pattern is not pinned to a value; the second ask below must
        // still leave the same one.
        if (c.count) {
            EXPECT_EQ(pattern, c.pattern) << c.note;
        }
        // A second ask answers the same from the memo.
        std::uint16_t again = 0xFFFF;
        EXPECT_EQ(d->CountItem(c.key, c.query, c.boundary, &again), c.count) << c.note;
        EXPECT_EQ(again, pattern) << c.note;
    }
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(CorpusDatabaseTest, FindsKeysByBinarySearch) {
    CorpusDatabase* d = open(CorpusGenerator::build({"A B C D E F G", "AA"}));
    for (const char* key : {"A", "AA", "B", "C", "D", "E", "F", "G"})
        EXPECT_GE(d->FindIndex(key), 0) << key;
    // The absent keys fall before the first key, between AA and B, and after the last key, so the
    // search must end at both edges and in the middle; the long one starts like a real key.
    for (const char* key : {"", "0", "AB", "H", "AAAAAAAAAAAAAAAAAAAAA"})
        EXPECT_EQ(d->FindIndex(key), -1) << key;
}

TEST_F(CorpusDatabaseTest, InconsistentFilesMakeTheCorpusUnavailable) {
    const CorpusGenerator::Files good = CorpusGenerator::build(fixtureLines());
    struct Case {
        const char* note;
        void (*mutate)(CorpusGenerator::Files*);
    };
    // Offset 0 is the record count, and 4 + 20 is the table offset of the first record. The
    // wrapping count gives 4 + 24 * 0xFFFFFFFF, which is 0xFFFFFFEC in 32 bits.
    const Case cases[] = {
        {"count one too large", [](CorpusGenerator::Files* f) { putLE32(&f->index, 0, 7); }},
        {"count one too small", [](CorpusGenerator::Files* f) { putLE32(&f->index, 0, 5); }},
        {"count that wraps in 32 bits", [](CorpusGenerator::Files* f) { putLE32(&f->index, 0, 0xFFFFFFFFu); }},
        {"offset beyond the table", [](CorpusGenerator::Files* f) { putLE32(&f->index, 4 + 20, 0x7FFFFFF0u); }},
        {"truncated index", [](CorpusGenerator::Files* f) { f->index.resize(f->index.size() - 3); }},
        {"empty index file", [](CorpusGenerator::Files* f) { f->index.clear(); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so one mutation does not carry over into the next.
        CorpusGenerator::Files files = good;
        c.mutate(&files);
        EXPECT_FALSE(opens(files)) << c.note;
    }
    // The undamaged files open in the same folder, which shows that the mutations caused the
    // failures and that a failed opening does not block a later one.
    EXPECT_TRUE(opens(good));
}

TEST_F(CorpusDatabaseTest, UntrustedBlocksCountZero) {
    CorpusGenerator::Files files = CorpusGenerator::build(fixtureLines());
    // Block of "AB": a record count far beyond the file.
    putLE32(&files.table, offsetOf(files, "AB") + 4, 0x1999999Au);
    CorpusDatabase* d = open(files);
    std::uint16_t pattern = 0;
    EXPECT_EQ(d->CountItem("AB", "ABCD", true, &pattern), 0u);
    // A query equal to its key is answered with the block size, so this path must reject the bad
    // count as well.
    EXPECT_EQ(d->CountItem("AB", "AB", true, &pattern), 0u);
    // One bad block does not spoil the others: the database opened, and block L still counts in
    // full.
    EXPECT_EQ(d->CountItem("L", "LXY", true, &pattern), 101u);

    CorpusGenerator::Files full = CorpusGenerator::build({"ABCDEFGHIJKLMNOPQRS A", "B C"});
    // A key that fills all 20 bytes without its NUL.
    std::memcpy(&full.index[indexRecordOf(full, "ABCDEFGHIJKLMNOPQRS")], "ABCDEFGHIJKLMNOPQRST", 20);
    d = open(full);
    EXPECT_EQ(d->CountItem("B", "BC", true, &pattern), 1u);
    EXPECT_GE(d->FindIndex("ABCDEFGHIJKLMNOPQRST"), 0);
    // The record now holds the 20-letter key, so the 19-letter one is no longer found.
    EXPECT_EQ(d->CountItem("ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRSA", true, &pattern), 0u);
}

TEST_F(CorpusDatabaseTest, ReadFailureCountsZero) {
    CorpusDatabase* d = open(CorpusGenerator::build(fixtureLines()));
    // The table shrinks under the open database: the count cannot be read.
    ASSERT_TRUE(writeBytes(CorpusGenerator::join(folder.path(), "TEST.DATA"), std::string()));
    std::uint16_t pattern = 0;
    EXPECT_EQ(d->CountItem("L", "LXY", true, &pattern), 0u);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0], "ERROR|GetCurrentRecordCountByPointer2 - - Point 2");
}

TEST_F(CorpusDatabaseTest, MissingFiles) {
    // No table: the message of the table opening, then failure.
    EXPECT_THROW(CorpusDatabase(CorpusGenerator::join(folder.path(), "Sample.db"),
                                CorpusGenerator::join(folder.path(), "TEST.DATA")),
                 FileError);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0],
              "ERROR|\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc"
              "\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42InitTableSub\n");
    // A table without an index beside the sample path.
    ASSERT_TRUE(writeBytes(CorpusGenerator::join(folder.path(), "TEST.DATA"), "xxxxxxxx"));
    try {
        CorpusDatabase d(CorpusGenerator::join(folder.path(), "Sample.db"),
                         CorpusGenerator::join(folder.path(), "TEST.DATA"));
        ADD_FAILURE() << "opened without an index";
    } catch (const FileError&) {
        ADD_FAILURE() << "the index failure is a plain corpus error";
    } catch (const CorpusError& e) {
        EXPECT_STREQ(e.message(), "open error");
    }
}

TEST_F(CorpusDatabaseTest, LoadsTheRegisteredCorpusByWidePath) {
    // A folder name outside code page 932.
    TestFolder install(u"Vorel-\u00e9\u0100");
    // The loader looks for the standard corpus in this subfolder of the install path.
    PathString corpus = install.makeSubfolder("corpus-4g");
    ASSERT_TRUE(CorpusGenerator::write(corpus, fixtureLines()));
    // The files are already in place, so this refusal comes from the missing registration alone.
    EXPECT_FALSE(loadCorpusData(install.path(), PathString(), false)) << "not registered";
    EXPECT_EQ(loadedCorpus(), nullptr);
    {
        // Registers the corpus for the length of this block; its destructor takes the registration
        // back, as the check after the block shows.
        CorpusRegistration registration;
        EXPECT_TRUE(isCorpusInstalled());
        ASSERT_TRUE(loadCorpusData(install.path(), PathString(), false));
        ASSERT_NE(loadedCorpus(), nullptr);
        std::uint16_t pattern = 0;
        EXPECT_EQ(loadedCorpus()->CountItem("AB", "ABCD", true, &pattern), 2u);
        // The large corpus lives in a folder of its own.
        EXPECT_FALSE(loadCorpusData(install.path(), folder.path(), true));
        ASSERT_TRUE(CorpusGenerator::write(folder.path(), {"X Y"}));
        ASSERT_TRUE(loadCorpusData(install.path(), folder.path(), true));
        EXPECT_EQ(loadedCorpus()->CountItem("X", "XY", true, &pattern), 1u);
    }
    EXPECT_FALSE(isCorpusInstalled());
    unloadCorpus();
    EXPECT_EQ(loadedCorpus(), nullptr);
}

} // namespace

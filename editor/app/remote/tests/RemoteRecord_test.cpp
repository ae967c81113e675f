/*
 * Feeds records to the reader as lists of byte strings and checks the job that comes out, or that
 * none does. The good fields are spelled out by hand, so a mistake shared by encoder and reader
 * cannot hide. The last test covers the word table that both sides depend on.
 */
#include "editor/app/remote/RemoteCommandWords.h"
#include "editor/app/remote/RemoteRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The largest index there is, which no field reaches, so no field is marked as cut.
constexpr std::size_t kNoCut = static_cast<std::size_t>(-1);

// Fields as the client writes them, bytes spelled out by hand.
const std::string kOpenWord("o\0p\0e\0n\0\0\0", 10);
// The lengths are given because a string built from the bare literal would end at its first zero
// byte.
const std::string kZero("\0\0\0\0", 4);
const std::string kEmptyText("\0\0", 2);
const std::string kPathA("a\0.\0t\0x\0t\0\0\0", 12);

// The status of each addField() is ignored on purpose: a refusal must stick until finish(), even
// when good fields follow the bad one.
bool readRecord(const std::vector<std::string>& fields, RemoteCommandJob* job, std::size_t cutField = kNoCut) {
    RemoteRecordReader reader;
    for (std::size_t i = 0; i < fields.size(); ++i)
        reader.addField(fields[i].data(), fields[i].size(), i == cutField);
    return reader.finish(job);
}

// The bytes FE FF FF FF read low byte first are FFFFFFFE, which is -2 as a signed number. The last
// field is only a terminator and must count as a path with an empty name, not as an end mark.
TEST(RemoteRecord, WellFormedRecordGivesTheJob) {
    RemoteCommandJob job;
    ASSERT_TRUE(readRecord({kOpenWord, std::string("\xfe\xff\xff\xff", 4), std::string("t\0\0\0", 4), kPathA,
                            kEmptyText},
                           &job));
    EXPECT_EQ(kRemoteOpen, job.code);
    EXPECT_EQ(-2, job.intArgument);
    EXPECT_EQ(u"t", job.templateArgument);
    ASSERT_EQ(2u, job.paths.size());
    EXPECT_EQ(u"a.txt", job.paths[0]);
    EXPECT_EQ(u"", job.paths[1]);
}

TEST(RemoteRecord, EncoderWritesTheFieldsTheReaderTakes) {
    std::vector<std::string> fields = encodeRemoteRecord(kRemoteOpen, u"", 0, {u"a.txt"});
    ASSERT_EQ(4u, fields.size());
    EXPECT_EQ(kOpenWord, fields[0]);
    EXPECT_EQ(kZero, fields[1]);
    EXPECT_EQ(kEmptyText, fields[2]);
    EXPECT_EQ(kPathA, fields[3]);
    // The word table ends at code 10, so 11 has no word and the encoder gives no fields at all.
    EXPECT_TRUE(encodeRemoteRecord(11, u"", 0, {}).empty());
}

// `cutField` is the index of the field handed over as cut by the pipe; its bytes may be well
// formed, as in the row that uses it.
struct MalformedCase {
    std::vector<std::string> fields;
    std::size_t cutField;
    const char* note;
};

TEST(RemoteRecord, MalformedRecordsGiveNoJob) {
    // Both long texts have an even size and a proper terminator, so only the limit is broken:
    // 32770 bytes against 32768 for a path, and 514 against 512 for a word.
    const std::string longPath = std::string(kRemoteTextLimit, 'a') + std::string("\0\0", 2);
    const std::string longWord = std::string(kRemoteWordLimit, 'a') + std::string("\0\0", 2);
    const MalformedCase cases[] = {
        {{std::string("o\0p\0e\0n\0", 8), kZero, kEmptyText}, kNoCut, "word without terminator"},
        {{kOpenWord, std::string("\0", 1), kEmptyText}, kNoCut, "1-byte integer"},
        {{kOpenWord, std::string("\0\0\0\0\0", 5), kEmptyText}, kNoCut, "5-byte integer"},
        {{kOpenWord, kZero, std::string("t\0", 2)}, kNoCut, "string without terminator"},
        {{kOpenWord, kZero, std::string("t\0\0", 3)}, kNoCut, "odd byte count"},
        {{kOpenWord, kZero, kEmptyText, std::string("a\0b\0", 4)}, kNoCut, "path without terminator"},
        {{kOpenWord, kZero, kEmptyText, longPath}, kNoCut, "path over the limit"},
        {{longWord, kZero, kEmptyText}, kNoCut, "word over the limit"},
        {{kOpenWord, kZero, kEmptyText, kPathA}, 3, "path cut by the pipe"},
        {{kOpenWord + kZero, kEmptyText}, kNoCut, "two writes arriving together"},
        {{kOpenWord, kZero + kEmptyText}, kNoCut, "integer and string together"},
        {{kOpenWord, kZero, kEmptyText, kPathA + kPathA}, kNoCut, "two paths together"},
        {{std::string("O\0p\0e\0n\0\0\0", 10), kZero, kEmptyText}, kNoCut, "word in another case"},
        {{std::string("o\0p\0e\0n\0x\0\0\0", 12), kZero, kEmptyText}, kNoCut, "unknown word"},
        {{kOpenWord, kZero}, kNoCut, "string argument missing"},
        {{}, kNoCut, "nothing sent"},
    };
    // "Two writes arriving together" fails on its first field: the word's terminator is unit 4,
    // but two more units from the integer follow it.
    for (const MalformedCase& c : cases) {
        RemoteCommandJob job;
        EXPECT_FALSE(readRecord(c.fields, &job, c.cutField)) << c.note;
    }
}

// Exactly 4096 paths pass, and one more refuses the record instead of shortening the list.
TEST(RemoteRecord, TooManyPathsRefuseTheWholeRecord) {
    std::vector<std::string> fields = {kOpenWord, kZero, kEmptyText};
    fields.insert(fields.end(), kRemotePathLimit, kPathA);
    RemoteCommandJob job;
    ASSERT_TRUE(readRecord(fields, &job));
    EXPECT_EQ(kRemotePathLimit, job.paths.size());
    fields.push_back(kPathA);
    EXPECT_FALSE(readRecord(fields, &job));
}

// The numbers are written out rather than taken from the constants, so a renumbered code fails
// here. A client sends the word and not the code, so both directions must agree.
TEST(RemoteCommandWords, TableInBothDirections) {
    struct Row {
        const char16_t* word;
        int code;
    };
    const Row rows[] = {
        {u"stop", 0}, {u"print", 1}, {u"printSumiText", 2}, {u"printSumiKana", 3}, {u"printSumiBaraille", 4},
        {u"open", 5}, {u"convert", 6}, {u"append", 7}, {u"close", 8}, {u"saveclose", 9}, {u"printx", 10},
    };
    for (const Row& row : rows) {
        std::u16string word(row.word);
        EXPECT_EQ(row.code, remoteCommandCode(word.data(), word.size()));
        EXPECT_EQ(word, std::u16string(remoteCommandWord(row.code)));
    }
    // A lookup that compared only the given length would take "prin" for "print".
    std::u16string prefix(u"prin");
    EXPECT_EQ(kRemoteUnknown, remoteCommandCode(prefix.data(), prefix.size()));
    EXPECT_EQ(nullptr, remoteCommandWord(-1));
}

} // namespace

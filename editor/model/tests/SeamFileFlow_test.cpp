/*
 * Checks whole-file reading and safe replacement against real files in a temporary folder. A read
 * is checked in both forms, into a char block with a length and into a string, and must report
 * failure by emptying what the caller passed in. A replacement hands its callback an output flow,
 * and afterwards the folder is listed to see that just the document is left.
 */
#include "editor/model/files/SeamFileFlow.h"

#include "editor/model/tests/FileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SeamFileFlowTest : public TempFolderTest {};

// Both forms of the whole-file read give the file's bytes exactly; the block
// form ends them with a 0 byte, which the XML reader reads up to.
TEST_F(SeamFileFlowTest, ReadWholeFileGivesEveryByte) {
    struct Case { std::string bytes; const char* note; };
    std::string large;
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256
    // is (1792 + 1) & 0xFF = 1. A block read twice, skipped or swapped would therefore show.
    for (unsigned i = 0; i < 200000; ++i)
        large.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
    const Case cases[] = {
        {"", "empty file"},
        {std::string("a\0b", 3), "a 0 byte inside"},
        {"<v>\x83\x5c</v>", "a CP932 trail byte 0x5C"},
        {large, "larger than one read block"},
    };
    for (const Case& c : cases) {
        PathString p = at(u"whole.bin");
        ASSERT_TRUE(writeFile(p, c.bytes)) << c.note;
        std::unique_ptr<char[]> block;
        // The length and the text below start with wrong values, so a read that leaves them
        // untouched can't pass, not even for the empty file.
        size_t length = 99;
        ASSERT_TRUE(readWholeFile(p, &block, &length)) << c.note;
        ASSERT_EQ(length, c.bytes.size()) << c.note;
        EXPECT_EQ(std::string(block.get(), length), c.bytes) << c.note;
        EXPECT_EQ(block[length], '\0') << c.note;
        std::string text = "stale";
        ASSERT_TRUE(readWholeFile(p, &text)) << c.note;
        EXPECT_EQ(text, c.bytes) << c.note;
    }
}

TEST_F(SeamFileFlowTest, ReadWholeFileOfAMissingFileFails) {
    // Starts with a live block and length to show that a failed read releases the old block and
    // zeroes the length.
    std::unique_ptr<char[]> block(new char[4]);
    size_t length = 4;
    EXPECT_FALSE(readWholeFile(at(u"missing.bin"), &block, &length));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    std::string text = "stale";
    EXPECT_FALSE(readWholeFile(at(u"missing.bin"), &text));
    EXPECT_EQ(text, "");
}

// A read-only document is left as it is and the save fails, on every
// platform alike; a writable one takes the new bytes.
TEST_F(SeamFileFlowTest, ReplacingKeepsAReadOnlyFileAndFails) {
    struct Case { bool readOnly; const char* after; bool ok; const char* note; };
    const Case cases[] = {
        {false, "new", true, "a writable file is replaced"},
        {true, "old", false, "a read-only file is refused"},
    };
    for (const Case& c : cases) {
        PathString p = at(u"doc.bes");
        ASSERT_TRUE(writeFile(p, "old")) << c.note;
        ASSERT_TRUE(FileSystem::setReadOnly(p, c.readOnly)) << c.note;
        bool ok = replaceFileWith(p, [](SeamFileOFlow& out) {
            out.write(3, "new", nullptr);
            return true;
        });
        EXPECT_EQ(ok, c.ok) << c.note;
        EXPECT_EQ(readFile(p), c.after) << c.note;
        // The flag has to come off again, or a later write or delete of the file could be refused.
        ASSERT_TRUE(FileSystem::setReadOnly(p, false)) << c.note;
        std::vector<FileSystem::Entry> entries;
        ASSERT_TRUE(FileSystem::listFolder(folder, &entries)) << c.note;
        EXPECT_EQ(entries.size(), 1u) << c.note << ": the temporary file is gone";
    }
}

} // namespace

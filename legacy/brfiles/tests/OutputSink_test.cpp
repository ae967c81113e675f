/*
 * Checks the two byte sinks under the writers: FileSink, as text or binary, and the in-memory
 * StringSink. Both append with write and patch earlier bytes with writeAt, which may not reach
 * past the end.
 */
#include "legacy/brfiles/OutputSink.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace legacy;

namespace {

TEST(OutputSink, TextFilesWriteLineFeedsAsCrLf) {
    testfiles::Folder folder;
    std::string path = folder.file("text");
    std::unique_ptr<FileSink> sink = FileSink::create(path, true);
    ASSERT_TRUE(sink);
    EXPECT_TRUE(sink->write("a\nb\r\n"));
    // The position counts bytes as stored: 5 given plus 2 added returns make 7.
    EXPECT_EQ(sink->position(), 7);
    EXPECT_TRUE(sink->close());
    // As a text stream writes it: every line feed gets its return.
    EXPECT_EQ(testfiles::read(path), "a\r\nb\r\r\n");
}

TEST(OutputSink, FieldsWrittenLater) {
    testfiles::Folder folder;
    std::string path = folder.file("binary");
    std::unique_ptr<FileSink> sink = FileSink::create(path, false);
    ASSERT_TRUE(sink);
    EXPECT_TRUE(sink->write("0000 tail"));
    EXPECT_TRUE(sink->writeAt(0, "12", 2));
    // Nine bytes exist, so two bytes at 8 would end at 10 and are refused. The "!" then still
    // lands at the end, because writeAt leaves the append position alone.
    EXPECT_FALSE(sink->writeAt(8, "xy", 2));
    EXPECT_TRUE(sink->write("!"));
    EXPECT_TRUE(sink->close());
    EXPECT_FALSE(sink->write("late"));
    EXPECT_EQ(testfiles::read(path), "1200 tail!");

    StringSink memory;
    memory.write("abcd");
    EXPECT_TRUE(memory.writeAt(1, "XY", 2));
    EXPECT_FALSE(memory.writeAt(3, "XY", 2));
    EXPECT_EQ(memory.bytes, "aXYd");
}

TEST(OutputSink, CannotCreate) {
    testfiles::Folder folder;
    EXPECT_EQ(FileSink::create(folder.file("no/such/folder"), false), nullptr);
}

} // namespace

/*
 * Checks setting and clearing the read-only mark through FileSystem, for files in both starting
 * states and for targets that must be refused. The global setReadOnly prepares the starting state,
 * so the function under test never sets up its own check.
 */
#include "editor/model/files/FileSystem.h"

#include "editor/model/tests/FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef TempFolderTest FileSystemAttributes;

TEST_F(FileSystemAttributes, TheReadOnlyMarkComesAndGoes) {
    struct Case {
        bool startReadOnly;
        bool set;
        const char* note;
    };
    const Case kCases[] = {
        {false, true, "a writable file is marked"},
        {true, false, "a marked file is cleared"},
        {true, true, "marking a marked file keeps it marked"},
        {false, false, "clearing a writable file keeps it writable"},
    };
    // The cases share one file name, so each pass must leave the file deleted, with its mark
    // cleared first because Windows refuses to delete a marked file.
    for (const Case& c : kCases) {
        PathString f = at(u"file.nab");
        ASSERT_TRUE(writeFile(f, "old")) << c.note;
        ASSERT_TRUE(::setReadOnly(f, c.startReadOnly)) << c.note;
        ASSERT_EQ(FileSystem::status(f).readOnly, c.startReadOnly) << c.note;
        EXPECT_TRUE(FileSystem::setReadOnly(f, c.set)) << c.note;
        EXPECT_EQ(FileSystem::status(f).readOnly, c.set) << c.note;
        EXPECT_TRUE(FileSystem::status(f).exists) << c.note;
        EXPECT_EQ(readFile(f), "old") << c.note << ": the content stays";
        if (!c.set) {
            EXPECT_TRUE(writeFile(f, "new")) << c.note << ": a cleared file takes a write";
            EXPECT_EQ(readFile(f), "new") << c.note;
        }
        ::setReadOnly(f, false);
        ASSERT_TRUE(FileSystem::deleteFile(f)) << c.note;
    }
}

TEST_F(FileSystemAttributes, NothingToMarkIsRefused) {
    // Clearing is tried here, as it could otherwise pass for success with nothing to do.
    EXPECT_FALSE(FileSystem::setReadOnly(at(u"missing.nab"), false)) << "a missing file";
    EXPECT_FALSE(FileSystem::status(at(u"missing.nab")).exists) << "and nothing is made";
    ASSERT_TRUE(FileSystem::createDirectory(at(u"sub")));
    EXPECT_FALSE(FileSystem::setReadOnly(at(u"sub"), true)) << "a folder";
    EXPECT_FALSE(FileSystem::status(at(u"sub")).readOnly);
}

} // namespace

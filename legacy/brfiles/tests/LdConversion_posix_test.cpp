#include "legacy/brfiles/LdConversion.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace legacy;

namespace {

TEST(LdFilesHere, InputThatCannotBeOpened) {
    // A link to nothing matches the pattern but opens no file.
    testfiles::Folder folder;
    ASSERT_EQ(symlink(folder.file("gone").c_str(), folder.file("lost.ble").c_str()), 0);
    EXPECT_EQ(convertLdFiles(folder.file("*.ble")), LdCannotOpenInput);
    EXPECT_FALSE(testfiles::exists(folder.file("lost.ld")));
}

} // namespace

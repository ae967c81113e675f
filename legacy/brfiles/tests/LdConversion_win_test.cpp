/*
 * Checks that converting an input which another handle holds exclusively reports LdCannotOpenInput
 * and leaves no output file behind.
 */
#include "legacy/brfiles/LdConversion.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace legacy;

namespace {

TEST(LdFilesHere, InputThatCannotBeOpened) {
    // A file held open with no sharing cannot be opened again.
    testfiles::Folder folder;
    const std::string path = folder.file("held.ble");
    testfiles::write(path, "x");
    // A share mode of 0 makes further opens fail until CloseHandle, so the conversion has to run
    // before it.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(convertLdFiles(path), LdCannotOpenInput);
    CloseHandle(held);
    EXPECT_FALSE(testfiles::exists(folder.file("held.ld")));
}

} // namespace

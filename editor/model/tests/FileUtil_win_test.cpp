#include "editor/model/files/FileUtil.h"

#include "editor/model/files/FileSystem.h"
#include "editor/model/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

// The shell's folders. Nothing here starts a program: under a test run no
// one would close it.
TEST(FileUtilShell, SpecialFolders) {
    PathString desktop;
    ASSERT_TRUE(getDesktopFolder(&desktop));
    EXPECT_GT(desktop.length(), 3u);
    PathString documents = path(u"left over");
    if (getMyDocumentsFolder(&documents)) {
        EXPECT_TRUE(FileSystem::status(documents).directory);
    } else {
        EXPECT_EQ(documents.length(), 0u) << "cleared on failure";
    }
}

/*
 * Checks the names of the folders that hold an unpacked update and the making of such folders. The
 * name check is purely textual; the other tests work on disk inside a temporary parent folder,
 * which they remove at the end.
 */
#include "editor/app/update/UpdateImageFolder.h"

#include "editor/model/files/FileSystem.h"
#include "editor/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each of the four letters may run from its start in "TEMP" up to Z: "ZZZZ" passes, while "TDMP"
// fails because D comes before E.
const char* const kGoodNames[] = {"TEMP0000.dir", "TEMP0999.dir", "ZZZZ0123.dir", "TEMZ0001.dir"};
const char* const kBadNames[] = {
    "TEMP1000.dir",  // the number runs to 0999
    "AEMP0000.dir",  // letters never run below their start
    "TDMP0000.dir",
    "temp0000.dir",
    "TEMP0000.DIR",
    "TEMP0000.tmp",
    "TEMP000.dir",
    "TEMP0000.dir\\",
    "TEMP00a0.dir",
    "..",
    "",
};

TEST(UpdateImageFolder, NameFormIsExact) {
    for (const char* n : kGoodNames)
        EXPECT_TRUE(isImageFolderName(n, static_cast<unsigned>(std::strlen(n)))) << n;
    for (const char* n : kBadNames)
        EXPECT_FALSE(isImageFolderName(n, static_cast<unsigned>(std::strlen(n)))) << n;
}

TEST(UpdateImageFolder, TakesTheFirstFreeName) {
    TempFolder parent;
    ASSERT_TRUE(parent.make(nullptr));
    PathString first;
    PathString second;
    ASSERT_TRUE(makeImageFolderIn(parent.folder, &first));
    // The first folder still exists, so the second call has to move on to number 0001.
    ASSERT_TRUE(makeImageFolderIn(parent.folder, &second));
    PathString expected(parent.folder);
    expected.append(reinterpret_cast<const unsigned short*>(u"\\TEMP0000.dir"));
    EXPECT_EQ(0, first.compare(expected));
    expected.assign(parent.folder);
    expected.append(reinterpret_cast<const unsigned short*>(u"\\TEMP0001.dir"));
    EXPECT_EQ(0, second.compare(expected));
    EXPECT_TRUE(FileSystem::status(first).directory);
    EXPECT_TRUE(FileSystem::status(second).directory);
    parent.remove();
}

TEST(UpdateImageFolder, FailsWhereNothingCanBeMade) {
    TempFolder parent;
    ASSERT_TRUE(parent.make(nullptr));
    // The parent itself does not exist. The call must report failure and not create the missing
    // level.
    PathString missing(parent.folder);
    missing.append(reinterpret_cast<const unsigned short*>(u"\\no such folder"));
    PathString out;
    EXPECT_FALSE(makeImageFolderIn(missing, &out));
    parent.remove();
}

} // namespace

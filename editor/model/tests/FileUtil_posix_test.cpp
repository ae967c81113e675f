#include "editor/model/files/FileUtil.h"

#include "editor/model/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

// The shell exists only on Windows; natively its calls answer false.
TEST(FileUtilShell, AnswersFalseNatively) {
    PathString out = path(u"left over");
    EXPECT_FALSE(getMyDocumentsFolder(&out));
    EXPECT_EQ(out.length(), 0u);
    EXPECT_FALSE(getDesktopFolder(&out));
    EXPECT_FALSE(openInNotepad(path(u"C:\\a.txt"), true));
    EXPECT_FALSE(shellExecute(wide(u"open").cStr(), wide(u"a.txt").cStr(), nullptr, nullptr, 1));
}

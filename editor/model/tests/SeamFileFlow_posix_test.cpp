#include "editor/model/files/SeamFileFlow.h"

#include "editor/model/tests/FileTestSupport.h"

#include "kbl/posix/PosixPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

class SeamFileFlowPosix : public TempFolderTest {
protected:
    std::string native(const PathString& p) const { return KBL::posixPath(p.data(), p.length(), true); }

    bool save(const PathString& p, const char* bytes) {
        return replaceFileWith(p, [bytes](SeamFileOFlow& out) {
            out.write(static_cast<unsigned>(std::char_traits<char>::length(bytes)), bytes, nullptr);
            return true;
        });
    }
};

// A save keeps the permissions the document had; a new file gets the
// process's default.
TEST_F(SeamFileFlowPosix, ReplacingKeepsThePermissions) {
    const mode_t modes[] = {0600, 0640, 0755};
    for (mode_t mode : modes) {
        PathString p = at(u"doc.bes");
        ASSERT_TRUE(writeFile(p, "old"));
        ASSERT_EQ(chmod(native(p).c_str(), mode), 0);
        ASSERT_TRUE(save(p, "new")) << std::oct << mode;
        struct stat st;
        ASSERT_EQ(stat(native(p).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(readFile(p), "new");
    }
}

// Saving through a symbolic link writes the file the link names and leaves
// the link a link, also when the file lies in another folder.
TEST_F(SeamFileFlowPosix, SavingThroughALinkWritesItsTarget) {
    ASSERT_TRUE(FileSystem::createDirectory(at(u"elsewhere")));
    PathString target = child(at(u"elsewhere"), u"real.bes");
    ASSERT_TRUE(writeFile(target, "old"));
    PathString link = at(u"link.bes");
    ASSERT_EQ(symlink(native(target).c_str(), native(link).c_str()), 0);

    ASSERT_TRUE(save(link, "new"));

    struct stat st;
    ASSERT_EQ(lstat(native(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), "new");
    std::vector<FileSystem::Entry> entries;
    ASSERT_TRUE(FileSystem::listFolder(at(u"elsewhere"), &entries));
    EXPECT_EQ(entries.size(), 1u) << "no temporary file is left beside the target";
    ASSERT_TRUE(FileSystem::deleteFile(link));
    ASSERT_TRUE(FileSystem::deleteFile(target));
}

} // namespace

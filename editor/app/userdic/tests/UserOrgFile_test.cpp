#include "editor/app/userdic/UserOrgFile.h"

#include "editor/app/userdic/UserDicList.h"
#include "editor/testsupport/HexBytes.h"

#include "ManagerTestSupport.h"

using namespace userdic;

namespace {

class UserOrgFileTest : public DictionaryFolderTest {
protected:
    UserDicList load(const char* name) {
        std::vector<UserDicRecord> records;
        EXPECT_TRUE(readUserOrg(file(name), &records));
        UserDicList list;
        list.load(records);
        return list;
    }
};

// 川 ~ｶﾜ #, 山田 ~ﾔﾏﾀﾞ # (LF only), a bad line, やま ~ﾔﾏ % with blanks
// around, 山田 ﾔﾏﾀﾞ ! (no mark); in the file's order.
const char kSource[] =
    "90 EC 20 7E B6 DC 20 23 0D 0A"
    " 8E 52 93 63 20 7E D4 CF C0 DE 20 23 0A"
    " 78 0D 0A"
    " 82 E2 82 DC 20 20 7E D4 CF 20 25 20 0D 0A"
    " 8E 52 93 63 20 D4 CF C0 DE 20 21 0D 0A";

// The same in list order, as written back: 川 (90 EC) before 山 (8E 52),
// 山田 # before 山田 ! (by the part of speech), the kana word last; CR LF
// after every line.
const char kWritten[] =
    "90 EC 20 7E B6 DC 20 23 0D 0A"
    " 8E 52 93 63 20 7E D4 CF C0 DE 20 23 0D 0A"
    " 8E 52 93 63 20 7E D4 CF C0 DE 20 21 0D 0A"
    " 82 E2 82 DC 20 7E D4 CF 20 25 0D 0A";

} // namespace

TEST_F(UserOrgFileTest, RoundTripInListOrderWithABackup) {
    write("user.org", fromHex(kSource));
    UserDicList list = load("user.org");
    ASSERT_EQ(list.count(), 4u);
    ASSERT_TRUE(writeUserOrg(list, file("user.org"), file("user.$$$")));
    EXPECT_EQ(hexBytes(read("user.org")), hexBytes(fromHex(kWritten)));
    EXPECT_EQ(hexBytes(read("user.$$$")), hexBytes(fromHex(kSource))) << "the old source as the backup";
    EXPECT_EQ(names(), (std::vector<std::string>{"user.$$$", "user.org"})) << "no temporary file left";

    // Read back, the list is the same; written again, so are the bytes.
    UserDicList again = load("user.org");
    ASSERT_TRUE(writeUserOrg(again, file("user.org"), file("user.$$$")));
    EXPECT_EQ(hexBytes(read("user.org")), hexBytes(fromHex(kWritten)));
    EXPECT_EQ(hexBytes(read("user.$$$")), hexBytes(fromHex(kWritten)));
}

TEST_F(UserOrgFileTest, AFailedWriteLeavesTheOldSourceWhole) {
    write("user.org", fromHex(kSource));
    UserDicList list = load("user.org");
    // Where user.org stands a folder now: the new source cannot take its place.
    PathString blocked = file("blocked");
    ASSERT_TRUE(FileSystem::createDirectory(blocked));
    EXPECT_FALSE(writeUserOrg(list, blocked, file("blocked.$$$")));
    EXPECT_TRUE(FileSystem::status(blocked).directory);
    EXPECT_EQ(names(), (std::vector<std::string>{"blocked", "user.org"})) << "no temporary file left";
    // A folder that is not there.
    EXPECT_FALSE(writeUserOrg(list, inFolder(file("missing"), "user.org"), file("x.$$$")));
    EXPECT_EQ(hexBytes(read("user.org")), hexBytes(fromHex(kSource)));
}

TEST_F(UserOrgFileTest, MissingSourceAndTheRecordLimit) {
    std::vector<UserDicRecord> records(3);
    EXPECT_TRUE(readUserOrg(file("user.org"), &records));
    EXPECT_TRUE(records.empty());

    std::string many;
    for (int i = 0; i < 65540; ++i)
        many += "\x8e\x52 ~\xd4 #\r\n";
    write("user.org", many);
    EXPECT_TRUE(readUserOrg(file("user.org"), &records));
    EXPECT_EQ(records.size(), 65535u);
}

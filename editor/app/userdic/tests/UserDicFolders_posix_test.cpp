#include "editor/app/userdic/UserDicFolders.h"

#include "ManagerTestSupport.h"

#include <cstdlib>
#include <string>

using namespace userdic;

namespace {

std::string native(const PathString& p) {
    std::string s;
    for (unsigned i = 0; i < p.length(); ++i)
        s += p.data()[i] == '\\' ? '/' : static_cast<char>(p.data()[i]); // the test folders are ASCII
    return s;
}

// The environment variables of the dictionary's places, set for one test.
class EnvironmentTest : public DictionaryFolderTest {
protected:
    void TearDown() override {
        unsetenv("LOCALAPPDATA");
        unsetenv("APPDATA");
        DictionaryFolderTest::TearDown();
    }
};

} // namespace

TEST_F(EnvironmentTest, TheProgramMakesTheFoldersOfANewDictionary) {
    unsetenv("APPDATA");
    setenv("LOCALAPPDATA", native(file("local app data")).c_str(), 1);
    EXPECT_TRUE(initUserDicProgram());
    UserDicFolders& f = userDicFolders();
    EXPECT_EQ(u16Of(f.dictionaryFolder), u16Of(file("local app data\\vorel\\vrdll")));
    EXPECT_TRUE(FileSystem::status(f.dictionaryFolder).directory);
    EXPECT_NE(f.programFolder.length(), 0u) << "the folder of the running program";

    // Without any place the dictionary folder is unknown, and nothing is made.
    unsetenv("LOCALAPPDATA");
    EXPECT_FALSE(initUserDicProgram());
    EXPECT_EQ(f.dictionaryFolder.length(), 0u);

    // APPDATA with a dictionary in it: the editor's start finds it.
    setenv("APPDATA", native(file("roaming")).c_str(), 1);
    ASSERT_TRUE(createFolder(file("roaming\\vorel\\vrdll")));
    writeBytes(file("roaming\\vorel\\vrdll\\user.org"), "");
    EXPECT_TRUE(initUserDictionary());
    EXPECT_EQ(u16Of(f.dictionaryFolder), u16Of(file("roaming\\vorel\\vrdll")));
}

/*
 * Checks how the dictionary folder is chosen from three candidate places, and how the paths of the
 * dictionary's files follow from the folder that is set. The choice runs as a table over real
 * folders made with and without user.org, so the rows differ in which places are set and which
 * hold a source. The path test uses the folder that the base fixture puts into the shared
 * userDicFolders(), and empties that setting midway.
 */
#include "editor/app/userdic/UserDicFolders.h"

#include "ManagerTestSupport.h"

using namespace userdic;

namespace {

class UserDicFoldersTest : public DictionaryFolderTest {
protected:
    // A folder under the test's own, made, and with user.org when asked.
    PathString place(const char* name, bool withSource) {
        PathString p = file(name);
        EXPECT_TRUE(createFolder(inFolder(p, "vorel\\vrdll")));
        if (withSource) {
            // Both levels get the file because the first place is looked in directly, the other
            // two under vorel\vrdll.
            writeBytes(inFolder(p, "user.org"), "");
            writeBytes(inFolder(p, "vorel\\vrdll\\user.org"), "");
        }
        return p;
    }
};

} // namespace

TEST_F(UserDicFoldersTest, TheFirstPlaceThatFitsWins) {
    PathString engineWith = place("engine with", true), engineWithout = place("engine without", false);
    PathString localWith = place("local with", true), localWithout = place("local without", false);
    PathString roamingWith = place("roaming with", true), roamingWithout = place("roaming without", false);
    PathString none;
    auto sub = [](const PathString& p) { return inFolder(p, "vorel\\vrdll"); };
    PathString localTrailing = localWith;
    localTrailing.append(static_cast<unsigned short>('\\'));

    // found tells that the chosen folder holds a source, candidate that a folder was chosen at
    // all. The third row sets them apart: localWithout has no user.org, yet it wins over
    // roamingWith, which has one, so found is false and candidate true.
    struct Case {
        DictionaryCandidates places;
        PathString folder;
        bool found;
        bool candidate;
        const char* note;
    } cases[] = {
        {{engineWith, localWith, roamingWith}, engineWith, true, true, "the engine's folder holds it"},
        {{engineWithout, localWith, roamingWith}, sub(localWith), true, true, "LOCALAPPDATA holds it"},
        {{engineWithout, localWithout, roamingWith}, sub(localWithout), false, true, "LOCALAPPDATA is set"},
        {{none, localTrailing, none}, sub(localWith), true, true, "a trailing backslash"},
        {{engineWithout, none, roamingWith}, sub(roamingWith), true, true, "APPDATA holds it"},
        {{none, none, roamingWithout}, sub(roamingWithout), false, true, "APPDATA is set"},
        {{engineWithout, none, none}, none, false, false, "nowhere"},
    };
    for (const Case& c : cases) {
        PathString folder;
        // Starts as the opposite of the expected value, so a call that leaves it unwritten fails
        // the check.
        bool candidate = !c.candidate;
        EXPECT_EQ(chooseUserDictionaryFolder(c.places, &folder, &candidate), c.found) << c.note;
        EXPECT_EQ(candidate, c.candidate) << c.note;
        if (c.candidate) {
            EXPECT_EQ(u16Of(folder), u16Of(c.folder)) << c.note;
        }
    }
}

TEST_F(UserDicFoldersTest, PathsNeedAKnownFolder) {
    PathString org, dic, backup;
    ASSERT_TRUE(userOrgPath(&org) && userDicPath(&dic) && userOrgBackupPath(&backup));
    EXPECT_EQ(u16Of(org), u16Of(file("user.org")));
    EXPECT_EQ(u16Of(dic), u16Of(file("user.dic")));
    EXPECT_EQ(u16Of(backup), u16Of(file("user.$$$")));

    write("user.org", "x");
    write("user.dic", "y");
    write("user.$$$", "z");
    deleteUserDictionaryFiles();
    // The backup outlives the deletion, which takes only the source and the compiled dictionary.
    EXPECT_EQ(names(), std::vector<std::string>{"user.$$$"});

    userDicFolders().dictionaryFolder.assign(PathString());
    EXPECT_FALSE(userOrgPath(&org));
    EXPECT_FALSE(userDicPath(&dic));
    EXPECT_FALSE(userOrgBackupPath(&backup));
}

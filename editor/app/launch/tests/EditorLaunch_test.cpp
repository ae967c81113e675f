/*
 * Runs the launch against a scripted system and checks which program it starts, with which command
 * line, and which message it shows when it gives up. A test sets the scripted answers, calls
 * launchEditorProcess and then reads what the system recorded. The path, version comparison and
 * version parsing helpers are also called directly. Nothing here touches the real registry or
 * starts a process.
 */
#include "editor/app/launch/EditorLaunch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A system whose registry, run-time version and process start the test sets.
class ScriptedLaunch : public LaunchSystem {
public:
    // By default neither setting can be read, while the folder, the run-time version and the start
    // are all good. A test therefore changes only the answers it is about.
    bool hasUser = false, hasMachine = false, hasFolder = true, os40 = false, startWorks = true;
    std::string user, machine;
    std::u16string folder = u"C:\\Program Files\\Vorel\\";
    std::u16string oleacc = u"7.0.0.0";
    // The byte limit the launch passed when it asked for the folder.
    std::size_t folderCapacity = 0;
    std::vector<std::u16string> started, startedLines, errors;

    // The text is handed over even when the answer is false, so the launch has to go by the result
    // and not by the bytes.
    bool readUserUseMsaaBytes(std::string* bytes) override {
        *bytes = user;
        return hasUser;
    }
    bool readMachineUseMsaaBytes(std::string* bytes) override {
        *bytes = machine;
        return hasMachine;
    }
    bool readInstallDirW(std::u16string* out, std::size_t capacityBytes) override {
        folderCapacity = capacityBytes;
        *out = folder;
        return hasFolder;
    }
    bool isOsVersion40() override { return os40; }
    bool oleaccProductVersion(std::u16string* version, std::size_t) override {
        *version = oleacc;
        // An empty version text stands for a run-time whose version cannot be read.
        return !oleacc.empty();
    }
    bool startProcess(const std::u16string& program, const std::u16string& line) override {
        // Recorded before the answer, so a start that fails is still listed.
        started.push_back(program);
        startedLines.push_back(line);
        return startWorks;
    }
    void showError(const char16_t* text, const char16_t* caption) override {
        // Checked in the fake itself, so any test that provokes a message checks the caption too.
        EXPECT_EQ(std::u16string(u"Vorel for Windows: エラー"), caption);
        errors.push_back(text);
    }
};

// Spelled out here and not taken from kLaunchRegistryMessage, so a change to that constant makes
// the tests fail.
const std::u16string kRegistryMessage = u"Vorel for Windows レジストリーが異常です";

struct ChoiceCase {
    bool hasUser;
    const char* user;
    bool hasMachine;
    const char* machine;
    const char16_t* oleacc;
    bool os40;
    // Relative to the install folder; the test puts the folder in front.
    const char16_t* program;
};

// The accessibility build needs both a setting that starts with '1' and a sufficient run-time. If
// either is lacking, the plain build starts and no error is shown.
TEST(EditorLaunch, ChoosesTheBuildFromUserThenMachineAndTheRuntimeVersion) {
    const ChoiceCase cases[] = {
        {true, "1", false, "", u"7.0.0.0", false, u"bin\\vrn32msaa.exe"},
        {true, "0", true, "1", u"7.0.0.0", false, u"bin\\vrn32.exe"},      // the user's choice wins
        {true, "1", true, "0", u"4.1.9", false, u"bin\\vrn32.exe"},         // run-time too old
        {true, "1", false, "", u"4.2.0", false, u"bin\\vrn32msaa.exe"},     // exactly enough
        {true, "1", false, "", u"4.10.0", false, u"bin\\vrn32msaa.exe"},    // numbers, not text
        {true, "1", false, "", u"7.0.0.0", true, u"bin\\vrn32.exe"},        // version 4.0 system
        {true, "1", false, "", u"", false, u"bin\\vrn32.exe"},              // version unreadable
        {true, "1", false, "", u"four", false, u"bin\\vrn32.exe"},          // version unparsable
        {false, "", true, "1", u"7.0.0.0", false, u"bin\\vrn32msaa.exe"},   // machine-wide fallback
        {false, "", true, "0", u"7.0.0.0", false, u"bin\\vrn32.exe"},
        {true, "10", false, "", u"7.0.0.0", false, u"bin\\vrn32msaa.exe"},  // starts with '1'
        {true, "", true, "1", u"7.0.0.0", false, u"bin\\vrn32.exe"},        // empty user value is a choice
        {true, "\x31\x00", false, "", u"7.0.0.0", false, u"bin\\vrn32msaa.exe"},
    };
    for (const ChoiceCase& c : cases) {
        // A new system for each case keeps the recorded starts and errors from adding up.
        ScriptedLaunch system;
        system.hasUser = c.hasUser;
        system.user = c.user;
        system.hasMachine = c.hasMachine;
        system.machine = c.machine;
        system.oleacc = c.oleacc;
        system.os40 = c.os40;
        EXPECT_EQ(0, launchEditorProcess(system, u"\"startup.exe\" /p a.txt"));
        // Stops the test here if nothing was started, since the next lines read element 0.
        ASSERT_EQ(1u, system.started.size());
        EXPECT_EQ(u"C:\\Program Files\\Vorel\\" + std::u16string(c.program), system.started[0]);
        // The command line must pass through unchanged, quotes and first token included.
        EXPECT_EQ(u"\"startup.exe\" /p a.txt", system.startedLines[0]);
        EXPECT_TRUE(system.errors.empty());
        EXPECT_EQ(355u, system.folderCapacity);
    }
}

TEST(EditorLaunch, NeitherChoiceShowsTheRegistryMessageAndStartsNothing) {
    ScriptedLaunch system;
    // The defaults already leave both settings unreadable. The folder and the start would work, so
    // the failure can only come from the missing choice.
    EXPECT_EQ(-1, launchEditorProcess(system, u""));
    EXPECT_TRUE(system.started.empty());
    ASSERT_EQ(1u, system.errors.size());
    EXPECT_EQ(kRegistryMessage, system.errors[0]);
    // Starts as false, so that a true afterwards must have been set by the call.
    bool notFound = false;
    readUseMsaaSetting(system, &notFound);
    EXPECT_TRUE(notFound);
}

TEST(EditorLaunch, MissingInstallFolderShowsTheRegistryMessage) {
    ScriptedLaunch system;
    // With a readable machine setting the choice succeeds, which leaves the folder as the only
    // cause of the failure.
    system.hasMachine = true;
    system.machine = "0";
    system.hasFolder = false;
    EXPECT_EQ(-1, launchEditorProcess(system, u""));
    EXPECT_TRUE(system.started.empty());
    ASSERT_EQ(1u, system.errors.size());
    EXPECT_EQ(kRegistryMessage, system.errors[0]);
}

// Choice and folder are both good here, so the launch gets as far as the start and must show the
// other message.
TEST(EditorLaunch, FailedStartShowsTheStartMessage) {
    ScriptedLaunch system;
    system.hasUser = true;
    system.user = "0";
    system.startWorks = false;
    EXPECT_EQ(-1, launchEditorProcess(system, u"x"));
    ASSERT_EQ(1u, system.errors.size());
    EXPECT_EQ(u"Vorel for Windows が起動できません", system.errors[0]);
}

TEST(EditorLaunch, FolderWithoutSeparatorStillNamesTheProgramInsideIt) {
    EXPECT_EQ(u"D:\\Vorel\\bin\\vrn32.exe", editorProgramPath(u"D:\\Vorel", 0));
    EXPECT_EQ(u"D:\\Vorel\\bin\\vrn32msaa.exe", editorProgramPath(u"D:\\Vorel\\", 1));
    // The same folder once more through the whole launch, to show that it builds its path the same
    // way.
    ScriptedLaunch system;
    system.hasUser = true;
    system.user = "0";
    system.folder = u"D:\\Vorel";
    EXPECT_EQ(0, launchEditorProcess(system, u""));
    ASSERT_EQ(1u, system.started.size());
    EXPECT_EQ(u"D:\\Vorel\\bin\\vrn32.exe", system.started[0]);
}

TEST(EditorLaunch, ComparesVersionsAsNumbers) {
    // The first element that differs decides: `d` is below `a` because -1 is below 4, although its
    // 9s are larger.
    const int a[] = {4, 2, 0}, b[] = {4, 10, 0}, c[] = {4, 2, 0}, d[] = {-1, 9, 9};
    EXPECT_EQ(-1, compareVersions(a, b, 3));
    EXPECT_EQ(1, compareVersions(b, a, 3));
    EXPECT_EQ(0, compareVersions(a, c, 3));
    EXPECT_EQ(-1, compareVersions(d, a, 3));
    // With a count of 1 only 4 and 4 are compared, so the 2 and the 10 do not matter.
    EXPECT_EQ(0, compareVersions(a, b, 1));
    int v[3] = {};
    // Three numbers are enough, and the ".1" after them is ignored.
    EXPECT_TRUE(parseVersion3(u"7.2.19041.1", v));
    EXPECT_EQ(7, v[0]);
    EXPECT_EQ(2, v[1]);
    EXPECT_EQ(19041, v[2]);
    // One text has only two numbers, the other has nothing between its dots where the second
    // should be.
    EXPECT_FALSE(parseVersion3(u"7.2", v));
    EXPECT_FALSE(parseVersion3(u"7..2", v));
}

} // namespace

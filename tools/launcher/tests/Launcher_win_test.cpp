// The launcher program end to end under Wine: an install folder of
// journalling stand-in editors named through the registry.
#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/RegistrySeed.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const wchar_t kBaseKey[] = L"Software\\Vorel\\Vorel6\\BASE";
const wchar_t kUserKey[] = L"Software\\Vorel\\Vorel6\\App";

// The length -1 makes the conversion count the ending null too: for "ab" size is 3, and pop_back
// leaves the two real characters.
std::string utf8(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    out.pop_back();
    return out;
}

// A file that does not exist gives an empty string, which journal() takes as "not written yet".
// Binary mode keeps line ends as they are on disk, so the comparison with "\n" is exact.
std::string readFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh install folder "…\vorel-launch-N\" with bin\vrn32.exe and
// bin\vrn32msaa.exe, removed with its journals afterwards.
class LauncherTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps runs in different processes apart on disk. The
    // registry keys have fixed names, so they are emptied first; a value left by an earlier run
    // would otherwise stand in for one a test means to be missing.
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"vorel-launch-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW((folder + L"bin").c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(VOREL_JOURNAL_EXE, plain().c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(VOREL_JOURNAL_MSAA_EXE, msaa().c_str(), FALSE));
        RegistrySeed::removeTree(HKEY_CURRENT_USER, kUserKey);
        RegistrySeed::removeTree(HKEY_LOCAL_MACHINE, kBaseKey);
    }
    void TearDown() override {
        RegistrySeed::removeTree(HKEY_CURRENT_USER, kUserKey);
        RegistrySeed::removeTree(HKEY_LOCAL_MACHINE, kBaseKey);
        // The files go first because RemoveDirectoryW removes only an empty folder; for the same
        // reason bin goes before its parent. Deleting a journal that was not written fails without
        // effect.
        for (const std::wstring& f : {plain(), msaa(), plain() + L".journal", msaa() + L".journal"})
            DeleteFileW(f.c_str());
        RemoveDirectoryW((folder + L"bin").c_str());
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring plain() const { return folder + L"bin\\vrn32.exe"; }
    std::wstring msaa() const { return folder + L"bin\\vrn32msaa.exe"; }

    // Runs the launcher with the arguments; its exit code.
    int run(const std::wstring& arguments, std::wstring* line) {
        *line = std::wstring(L"\"") + VOREL_STARTUP_EXE + L"\"" + arguments;
        DrivenProcess launcher;
        EXPECT_TRUE(launcher.start(*line));
        EXPECT_TRUE(launcher.wait(20000));
        return launcher.exitCode();
    }
    // The journal of the stand-in once it has been written.
    std::string journal(const std::wstring& program) {
        // The launcher can end before the program it started has written anything, so the file is
        // polled for up to 200 × 50 ms, about 10 seconds. The final newline marks a complete
        // journal; without that test a half-written line could be returned.
        for (int i = 0; i < 200; ++i) {
            std::string text = readFile(program + L".journal");
            if (!text.empty() && text.back() == '\n') return text;
            Sleep(50);
        }
        // After the time is up the empty result makes the caller's comparison fail.
        return std::string();
    }

    std::wstring folder;
};

// One registry state and the build it must lead to.
struct ChoiceCase {
    const wchar_t* user;    // null: no value
    const wchar_t* machine; // null: no value
    // False stores Instdir without its last backslash.
    bool trailingSeparator;
    // True expects vrn32msaa.exe, false vrn32.exe.
    bool accessible;
};

// Rows three and four give the user and the machine opposite values, and the user's decides; the
// rows with a null user value fall back on the machine's.
TEST_F(LauncherTest, StartsTheChosenBuildWithTheWholeCommandLine) {
    const ChoiceCase cases[] = {
        {L"0", nullptr, true, false},
        {nullptr, L"0", true, false},
        {L"0", L"1", false, false}, // a folder written without its separator still works
        {L"1", L"0", true, true},   // the prefix's run-time is recent enough
        {nullptr, L"1", false, true},
    };
    for (const ChoiceCase& c : cases) {
        // The folder ends in a single backslash, so dropping one character gives the form without
        // a separator.
        std::wstring stored = c.trailingSeparator ? folder : folder.substr(0, folder.size() - 1);
        ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", stored.c_str()));
        // A null writes nothing, and the value is then truly absent because SetUp or the end of
        // the previous round removed the keys.
        if (c.user) {
            ASSERT_TRUE(RegistrySeed::setString(HKEY_CURRENT_USER, kUserKey, L"UseMSAA", c.user));
        }
        if (c.machine) {
            ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"UseMSAA", c.machine));
        }
        std::wstring line;
        // The quoted path with a space and the switch after it would show any splitting or
        // requoting of the line on its way to the editor.
        EXPECT_EQ(0, run(L" /p \"" + folder + L"a b.txt\" /n", &line));
        std::wstring chosen = c.accessible ? msaa() : plain();
        std::wstring other = c.accessible ? plain() : msaa();
        EXPECT_EQ(utf8(line) + "\n", journal(chosen));
        // A second build started by mistake would need a moment to write its journal, so the check
        // for its absence waits a little.
        Sleep(100);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((other + L".journal").c_str()));
        // A journal left here would satisfy, or wrongly fail, the checks of the next round.
        DeleteFileW((chosen + L".journal").c_str());
        RegistrySeed::removeTree(HKEY_CURRENT_USER, kUserKey);
        RegistrySeed::removeTree(HKEY_LOCAL_MACHINE, kBaseKey);
    }
}

// Runs the launcher, answers its one box and gives the box's text.
int runAnsweringBox(const std::wstring& arguments, const wchar_t* caption, std::wstring* text) {
    DrivenProcess launcher;
    EXPECT_TRUE(launcher.start(std::wstring(L"\"") + VOREL_STARTUP_EXE + L"\"" + arguments));
    // #32770 is the system's window class for dialogs, message boxes included; the process id ties
    // the search to this launcher.
    HWND box = WindowDriver::findWindow(L"#32770", caption, 20000, launcher.id());
    EXPECT_NE(nullptr, box);
    if (box && WindowDriver::waitShown(box, 20000)) {
        *text = WindowDriver::itemText(box, 0xFFFF);
        // The launcher stays inside its message box until it is answered, so the button must be
        // pressed before the wait for its end.
        EXPECT_TRUE(WindowDriver::pressButton(box, IDOK));
    }
    EXPECT_TRUE(launcher.wait(20000));
    return launcher.exitCode();
}

// The folder and the setting are both valid, which leaves the command line as the only reason to
// fail.
TEST_F(LauncherTest, InvalidCommandLineShowsTheParsersBoxAndStartsNothing) {
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", folder.c_str()));
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"UseMSAA", L"0"));
    std::wstring text;
    EXPECT_EQ(-1, runAnsweringBox(L" /zz a.txt", L"エラー 158", &text));
    EXPECT_EQ(L"不正なコマンドがあります。 : zz", text);
    EXPECT_EQ(-1, runAnsweringBox(L" /p /sb a.txt", L"エラー 162", &text));
    EXPECT_EQ(L"同じ分類のコマンドが複数あります : sb", text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((plain() + L".journal").c_str()));
}

// Each half leaves out one of the two needed values, first Instdir and then UseMSAA, and expects
// the same box for both.
TEST_F(LauncherTest, MissingInstallFolderOrSettingShowsTheRegistryBoxAndFails) {
    std::wstring text;
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"UseMSAA", L"0"));
    EXPECT_EQ(-1, runAnsweringBox(L" a.txt", L"Vorel for Windows: エラー", &text));
    EXPECT_EQ(L"Vorel for Windows レジストリーが異常です", text);
    // This also drops UseMSAA, so that the second half has the folder alone.
    RegistrySeed::removeTree(HKEY_LOCAL_MACHINE, kBaseKey);
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", folder.c_str()));
    EXPECT_EQ(-1, runAnsweringBox(L" a.txt", L"Vorel for Windows: エラー", &text));
    EXPECT_EQ(L"Vorel for Windows レジストリーが異常です", text);
}

// Instdir names a real folder with no bin\vrn32.exe in it, so the settings are read successfully
// and only the start itself fails.
TEST_F(LauncherTest, InstallFolderWithoutTheEditorShowsTheStartBoxAndFails) {
    std::wstring empty = folder + L"empty\\";
    CreateDirectoryW(empty.c_str(), nullptr);
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", empty.c_str()));
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"UseMSAA", L"0"));
    std::wstring text;
    EXPECT_EQ(-1, runAnsweringBox(L" a.txt", L"Vorel for Windows: エラー", &text));
    EXPECT_EQ(L"Vorel for Windows が起動できません", text);
    // TearDown does not know this folder, and it could not remove the parent while this one is
    // still inside.
    RemoveDirectoryW(empty.c_str());
}

} // namespace

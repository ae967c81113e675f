/*
 * Tests the installation step without starting any program. FakePlatform records what runSetupStep
 * asks for and answers from scripted lists, and ScriptedPrompt catches the message boxes, so a
 * test can tell how far the chain came and what the user was told. Further tests cover the product
 * code's form, the quoting of folders and the splitting of a command line, the last against the
 * platform's own commandLineArguments.
 */
#include "tools/update/steps/SetupStep.h"

#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char16_t kCode[] = u"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613}";

// Records what the step starts and answers with scripted exit codes.
struct FakePlatform : SetupStepPlatform {
    bool run(const std::u16string& program, const std::u16string& commandLine, bool wait,
             unsigned* exitCode) override {
        // Recorded before the answer is chosen, so a start that is made to fail is counted too,
        // and programs.size() - 1 is the index of the current call.
        programs.push_back(program);
        lines.push_back(commandLine);
        waited.push_back(wait);
        // A start without an entry in startable succeeds, and one without an entry in codes exits
        // with 0. An empty script is therefore a run in which all goes well; {true, false} fails
        // the second start.
        if (startable.size() < programs.size() ? false : !startable[programs.size() - 1])
            return false;
        *exitCode = codes.size() >= programs.size() ? codes[programs.size() - 1] : 0;
        return true;
    }
    bool fileExists(const std::u16string& path) override {
        checked.push_back(path);
        return packagePresent;
    }
    // Adds up instead of waiting, so a test can pass 2000 and still finish at once.
    void sleep(unsigned milliseconds) override { slept += milliseconds; }

    std::vector<std::u16string> programs;
    std::vector<std::u16string> lines;
    std::vector<bool> waited;
    // The paths asked for, which show where the step looks for the package.
    std::vector<std::u16string> checked;
    std::vector<unsigned> codes;
    std::vector<bool> startable;
    bool packagePresent = true;
    unsigned slept = 0;
};

// The items as the splitter gives them, the program's name first, which makes the four that
// runSetupStep demands.
std::vector<std::u16string> args(const char16_t* target, const char16_t* code, const char16_t* image) {
    return {u"C:\\Temp\\TEMP0000.dir\\setupstep.exe", target, code, image};
}

TEST(SetupStep, RunsRemovalInstallationAndImageRemover) {
    ScriptedPrompt prompt;
    FakePlatform platform;
    int result = runSetupStep(args(u"C:\\Program Files\\Vorel", kCode, u"C:\\Temp\\TEMP0000.dir"), u"(line)",
                              u"C:\\Windows\\system32\\msiexec.exe", platform, 2000);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(2000u, platform.slept);
    // One file check, for the package in the image folder and not in the install folder.
    ASSERT_EQ(1u, platform.checked.size());
    EXPECT_EQ(u"C:\\Temp\\TEMP0000.dir\\vrn32data.msi", platform.checked[0]);
    ASSERT_EQ(3u, platform.lines.size());
    EXPECT_EQ(u"C:\\Windows\\system32\\msiexec.exe", platform.programs[0]);
    EXPECT_EQ(u"\"C:\\Windows\\system32\\msiexec.exe\" /x {6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613} /qb",
              platform.lines[0]);
    EXPECT_EQ(u"\"C:\\Windows\\system32\\msiexec.exe\" /i \"C:\\Temp\\TEMP0000.dir\\vrn32data.msi\" /passive "
              u"TARGETDIR=\"C:\\Program Files\\Vorel\"",
              platform.lines[1]);
    EXPECT_EQ(u"C:\\Program Files\\Vorel\\bin\\imgremove.exe", platform.programs[2]);
    EXPECT_EQ(u"\"C:\\Program Files\\Vorel\\bin\\imgremove.exe\" \"C:\\Temp\\TEMP0000.dir\"", platform.lines[2]);
    // The two installer runs are waited for, because their exit codes decide what follows; the
    // remover is not.
    EXPECT_EQ((std::vector<bool>{true, true, false}), platform.waited);
}

// One scripted run and its expected end. The field started counts the attempts, including one that
// is refused, so it tells at which stage the chain stopped.
struct FailureCase {
    std::vector<unsigned> codes;
    std::vector<bool> startable;
    bool package;
    const char16_t* message;
    size_t started;
};

// Each stage stops the chain with its message.
const FailureCase kFailureCases[] = {
    {{1602}, {}, true, u"アンインストールが失敗しました。", 1}, // cancelled by the user
    {{1603}, {}, true, u"アンインストールが失敗しました。", 1},
    {{}, {false}, true, u"アンインストーラが実行できませんでした。", 1},
    {{0, 1603}, {}, true, u"インストールが失敗しました。", 2},
    {{0, 1602}, {}, true, u"インストールが失敗しました。", 2},
    {{}, {true, false}, true, u"インストールが実行できませんでした。", 2},
    {{}, {true, true, false}, true, u"インストーラの削除が実行できませんでした。", 3},
    {{}, {}, false, u"インストールが実行できませんでした。", 0}, // no package: the product stays
};

// The cases differ in script, message and number of starts, and share the result -1, the caption
// and the style. {0, 1603} passes the uninstallation and fails the installation, so two starts are
// recorded.
TEST(SetupStep, EachFailureStopsTheChain) {
    for (const FailureCase& c : kFailureCases) {
        ScriptedPrompt prompt;
        FakePlatform platform;
        platform.codes = c.codes;
        platform.startable = c.startable;
        platform.packagePresent = c.package;
        EXPECT_EQ(-1, runSetupStep(args(u"C:\\V", kCode, u"C:\\T\\TEMP0000.dir"), u"line", u"msiexec", platform, 0));
        // Later stages must not even be attempted: after a failed uninstallation no installation
        // may start.
        EXPECT_EQ(c.started, platform.lines.size());
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ(c.message, prompt.shown[0].text);
        EXPECT_EQ(u"アップデータ", prompt.shown[0].caption);
        EXPECT_EQ(unsigned(kPromptIconError | kPromptTopmost), prompt.shown[0].style);
        EXPECT_EQ(0u, prompt.shown[0].owner);
    }
}

// Bad arguments must be caught before anything has an effect: no program is started, and the pause
// of 2000 is not taken either.
TEST(SetupStep, ArgumentErrorsShowTheCommandLineAndRunNothing) {
    const std::vector<std::vector<std::u16string>> bad = {
        {u"setupstep.exe", u"C:\\V", kCode},                               // two arguments
        {u"setupstep.exe", u"C:\\V", kCode, u"C:\\T", u"extra"},           // four
        {u"setupstep.exe", u"C:\\V", u"{6D3F0B5C} /qn /x {other}", u"C:\\T"}, // options for the installer
        {u"setupstep.exe", u"C:\\V", u"6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613", u"C:\\T"}, // no braces
    };
    for (const auto& a : bad) {
        ScriptedPrompt prompt;
        FakePlatform platform;
        EXPECT_EQ(-1, runSetupStep(a, u"the whole line", u"msiexec", platform, 2000));
        EXPECT_TRUE(platform.lines.empty());
        EXPECT_EQ(0u, platform.slept);
        ASSERT_EQ(1u, prompt.shown.size());
        // The command line is shown exactly as passed in; it is not put together again from the
        // items.
        EXPECT_EQ(u"the whole line", prompt.shown[0].text);
        EXPECT_EQ(u"引数エラーです", prompt.shown[0].caption);
        EXPECT_EQ(unsigned(kPromptIconError | kPromptTopmost), prompt.shown[0].style);
    }
}

// Digits of either case pass. The refused ones are a digit short, hold a G, lack the closing
// brace, stand in quotation marks, or are empty, so the code must be the whole text and not just
// occur in it.
TEST(SetupStep, ProductCodeForm) {
    EXPECT_TRUE(isProductCode(u"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613}"));
    EXPECT_TRUE(isProductCode(u"{6d3f0b5c-8a41-4e27-9c15-2b7e4f90a613}"));
    EXPECT_FALSE(isProductCode(u"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A61}"));
    EXPECT_FALSE(isProductCode(u"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A61G}"));
    EXPECT_FALSE(isProductCode(u"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613"));
    EXPECT_FALSE(isProductCode(u"\"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613}\""));
    EXPECT_FALSE(isProductCode(u""));
}

TEST(SetupStep, FoldersLoseTrailingBackslashesInsideQuotes) {
    EXPECT_EQ(u"\"m\" /i \"C:\\T\\vrn32data.msi\" /passive TARGETDIR=\"C:\\V\"",
              installCommandLine(u"m", u"C:\\T\\", u"C:\\V\\"));
    // For a drive's root the backslash that is kept also serves as the separator, so the path has
    // one backslash before bin and not two.
    EXPECT_EQ(u"\"D:\\bin\\imgremove.exe\" \"C:\\T\"", imageRemoverCommandLine(u"D:\\", u"C:\\T\\"));
}

// A raw command line, written here with C++ escapes on top, and the items it must split into.
struct SplitCase {
    const char16_t* line;
    std::vector<std::u16string> items;
};

// The editor passes the three values quoted; the step sees them without
// their quotation marks.
const SplitCase kSplitCases[] = {
    {u"setupstep.exe \"C:\\Program Files\\Vorel\" \"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613}\" \"C:\\T\\TEMP0000.dir\"",
     {u"setupstep.exe", u"C:\\Program Files\\Vorel", u"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613}",
      u"C:\\T\\TEMP0000.dir"}},
    {u"s.exe a  b\tc", {u"s.exe", u"a", u"b", u"c"}},
    {u"s.exe \"D:\\\\\" x", {u"s.exe", u"D:\\", u"x"}},    // a doubled backslash before the mark
    {u"s.exe a\\\"b", {u"s.exe", u"a\"b"}},               // an escaped mark
    {u"s.exe C:\\a\\b", {u"s.exe", u"C:\\a\\b"}},          // backslashes elsewhere stay
    {u"s.exe \"a b\"c", {u"s.exe", u"a bc"}},
};

// Runs against whichever commandLineArguments is built in, so the hand-written splitter and the
// Windows call are held to the same table.
TEST(SetupStep, CommandLineSplitsAsTheSystemDoes) {
    for (const SplitCase& c : kSplitCases)
        EXPECT_EQ(c.items, commandLineArguments(c.line));
}

} // namespace

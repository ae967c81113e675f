/*
 * Drives runSetupStep with real processes and files, a recording stub standing in for the
 * installer and the image remover. SetUp builds the folders; a test may then script exit codes or
 * delete files, calls run, and checks the result against the messages gathered by a ScriptedPrompt
 * and the lines left in calls.log. The prompt is created before run, since nothing hands it over
 * and its messages are read afterwards. The last test needs no stub and checks only the path of
 * the system's installer.
 */
#include "tools/update/steps/SetupStep.h"

#include "ImageRemoverTestSupport.h"
#include "editor/model/files/FileUtil.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char16_t kCode[] = u"{6D3F0B5C-8A41-4E27-9C15-2B7E4F90A613}";

// Widens byte by byte, which is right for ASCII text only.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// An install folder whose "bin" holds the recording stand-in as both the
// Windows Installer and the image remover, and an image folder with the
// data package.
class SetupStepWithStub : public TempRoot {
protected:
    void SetUp() override {
        TempRoot::SetUp();
        target = rootText + "\\Vorel 6";
        bin = target + "\\bin";
        image = rootText + "\\TEMP0000.dir";
        makeFolder(target);
        makeFolder(bin);
        makeFolder(image);
        makeFile(image + "\\vrn32data.msi");
        PathString stub = TempRoot::wide(VOREL_MSIEXEC_STUB);
        ASSERT_TRUE(copyFile(stub, wide(bin + "\\msiexec.exe")));
        ASSERT_TRUE(copyFile(stub, wide(bin + "\\imgremove.exe")));
    }

    // Exit codes stand in call order, parted by blanks: "0 1603" lets the removal succeed and the
    // installation fail. Each script replaces the one before.
    void script(const char* codes) {
        std::ofstream(bin + "\\msiexec.exe.exitcodes") << codes;
    }

    // The lines of calls.log; waits for at least `count` of them (the image
    // remover is not waited for).
    std::vector<std::string> calls(size_t count) {
        std::vector<std::string> lines;
        // At most 200 tries 50 ms apart, about ten seconds. The log is read from its start each
        // time; a count of 0 is met by the first read.
        for (int tries = 0; tries < 200; ++tries) {
            lines.clear();
            std::ifstream log(bin + "\\calls.log");
            std::string line;
            while (std::getline(log, line))
                lines.push_back(line);
            if (lines.size() >= count)
                break;
            Sleep(50);
        }
        return lines;
    }

    int run() {
        // The quotes keep the target, which holds a blank ("Vorel 6"), one argument.
        std::u16string line = u"\"" + u16(image) + u"\\setupstep.exe\" \"" + u16(target) + u"\" \"" + kCode +
                              u"\" \"" + u16(image) + u"\"";
        return runSetupStep(commandLineArguments(line), line, u16(bin) + u"\\msiexec.exe", systemSetupStepPlatform(),
                            0);
    }

    std::string target;
    std::string bin;
    std::string image;
};

TEST_F(SetupStepWithStub, FullChainStartsTheImageRemover) {
    ScriptedPrompt prompt;
    EXPECT_EQ(0, run());
    EXPECT_TRUE(prompt.shown.empty());
    std::vector<std::string> lines = calls(3);
    ASSERT_EQ(3u, lines.size());
    // The code has 38 characters with its braces and hyphens; the range leaves out the terminating
    // zero.
    EXPECT_EQ("msiexec.exe\t\"" + bin + "\\msiexec.exe\" /x " + std::string(kCode, kCode + 38) + " /qb", lines[0]);
    EXPECT_EQ("msiexec.exe\t\"" + bin + "\\msiexec.exe\" /i \"" + image + "\\vrn32data.msi\" /passive TARGETDIR=\"" +
                  target + "\"",
              lines[1]);
    EXPECT_EQ("imgremove.exe\t\"" + bin + "\\imgremove.exe\" \"" + image + "\"", lines[2]);
}

struct ExitCase {
    const char* codes;
    const char16_t* message;
    size_t calls;
};

const ExitCase kExitCases[] = {
    {"1602", u"アンインストールが失敗しました。", 1},  // the user cancelled the removal
    {"1603", u"アンインストールが失敗しました。", 1},
    {"0 1603", u"インストールが失敗しました。", 2},
    {"0 1602", u"インストールが失敗しました。", 2},
};

TEST_F(SetupStepWithStub, InstallerExitCodesStopTheChain) {
    for (const ExitCase& c : kExitCases) {
        SCOPED_TRACE(c.codes);
        // The log grows from run to run, so without this the second case would count the first
        // one's line too.
        DeleteFileA((bin + "\\calls.log").c_str());
        script(c.codes);
        ScriptedPrompt prompt;
        EXPECT_EQ(-1, run());
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ(c.message, prompt.shown[0].text);
        EXPECT_EQ(c.calls, calls(c.calls).size());
    }
}

TEST_F(SetupStepWithStub, MissingProgramsAreReported) {
    // The image remover goes first, while the installer is still there, so its own message can
    // appear. With both gone, the missing installer is what gets reported.
    ASSERT_TRUE(DeleteFileA((bin + "\\imgremove.exe").c_str()));
    {
        ScriptedPrompt prompt;
        EXPECT_EQ(-1, run());
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ(u"インストーラの削除が実行できませんでした。", prompt.shown[0].text);
    }
    ASSERT_TRUE(DeleteFileA((bin + "\\msiexec.exe").c_str()));
    {
        ScriptedPrompt prompt;
        EXPECT_EQ(-1, run());
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ(u"アンインストーラが実行できませんでした。", prompt.shown[0].text);
    }
}

TEST_F(SetupStepWithStub, NoPackageLeavesTheProductInstalled) {
    ASSERT_TRUE(DeleteFileA((image + "\\vrn32data.msi").c_str()));
    ScriptedPrompt prompt;
    EXPECT_EQ(-1, run());
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(u"インストールが実行できませんでした。", prompt.shown[0].text);
    // The empty log shows that the missing package is noticed before the removal starts, not
    // between removal and installation.
    EXPECT_TRUE(calls(0).empty());
}

TEST(SetupStepSystem, InstallerIsTheSystemFoldersOwn) {
    wchar_t system[MAX_PATH + 1] = {0};
    GetSystemDirectoryW(system, MAX_PATH + 1);
    std::u16string expected = std::u16string(reinterpret_cast<const char16_t*>(system)) + u"\\msiexec.exe";
    EXPECT_EQ(expected, systemInstallerPath());
}

} // namespace

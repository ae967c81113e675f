/*
 * Checks launcherMain without touching Windows: a scripted system answers its questions and
 * records what it tries to start, and a second recorder takes the boxes shown for a refused line.
 * Each test passes a command line in and then reads the exit code and both records. The two error
 * channels are kept apart, because a bad command line is reported through the box and a failed
 * start through the system object.
 */
#include "tools/launcher/core/LauncherMain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// With these answers the user setting "0" is found and the machine's is absent, so the tests
// expect vrn32.exe from the bin folder under C:\Vorel\.
class ScriptedLaunch : public LaunchSystem {
public:
    bool startWorks = true;
    std::vector<std::u16string> started, lines, errors;

    bool readUserUseMsaaBytes(std::string* bytes) override {
        *bytes = "0";
        return true;
    }
    bool readMachineUseMsaaBytes(std::string*) override { return false; }
    bool readInstallDirW(std::u16string* folder, std::size_t) override {
        *folder = u"C:\\Vorel\\";
        return true;
    }
    bool isOsVersion40() override { return false; }
    bool oleaccProductVersion(std::u16string*, std::size_t) override { return false; }
    // The call is recorded before startWorks is returned, so a start that is made to fail still
    // leaves its trace.
    bool startProcess(const std::u16string& program, const std::u16string& line) override {
        started.push_back(program);
        lines.push_back(line);
        return startWorks;
    }
    void showError(const char16_t* text, const char16_t*) override { errors.push_back(text); }
};

class RecordingBox : public LauncherErrorBox {
public:
    std::vector<std::u16string> texts, captions;
    void show(const std::u16string& text, const std::u16string& caption) override {
        texts.push_back(text);
        captions.push_back(caption);
    }
};

TEST(LauncherMain, ValidLineStartsTheEditorWithTheWholeLine) {
    const char16_t* lines[] = {
        u"\"C:\\Vorel\\bin\\startup.exe\"",
        u"\"C:\\Vorel\\bin\\startup.exe\" /p \"C:\\docs\\a b.txt\"",
        u"startup /t=\"C:\\t.vrf3\" /open x.vrf3 /n",
    };
    for (const char16_t* line : lines) {
        ScriptedLaunch system;
        RecordingBox box;
        EXPECT_EQ(0, launcherMain(line, system, box));
        ASSERT_EQ(1u, system.started.size());
        EXPECT_EQ(u"C:\\Vorel\\bin\\vrn32.exe", system.started[0]);
        // The line must arrive character for character, with the launcher's own name and its
        // quotes still in front.
        EXPECT_EQ(std::u16string(line), system.lines[0]);
        EXPECT_TRUE(box.texts.empty());
    }
}

TEST(LauncherMain, RefusedLineShowsTheParsersErrorAndStartsNothing) {
    struct Case {
        const char16_t* line;
        const char16_t* text;
        const char16_t* caption;
    } cases[] = {
        {u"startup /zz a.txt", u"不正なコマンドがあります。 : zz", u"エラー 158"},
        {u"startup /p /c a.txt", u"同じ分類のコマンドが複数あります : c", u"エラー 162"},
    };
    for (const Case& c : cases) {
        ScriptedLaunch system;
        RecordingBox box;
        EXPECT_EQ(-1, launcherMain(c.line, system, box));
        EXPECT_TRUE(system.started.empty());
        ASSERT_EQ(1u, box.texts.size());
        EXPECT_EQ(std::u16string(c.text), box.texts[0]);
        EXPECT_EQ(std::u16string(c.caption), box.captions[0]);
    }
}

// The line itself is valid here, so the -1 can come only from startProcess returning false.
TEST(LauncherMain, FailedStartIsNotReportedAsSuccess) {
    ScriptedLaunch system;
    system.startWorks = false;
    RecordingBox box;
    EXPECT_EQ(-1, launcherMain(u"startup a.txt", system, box));
    ASSERT_EQ(1u, system.errors.size());
    EXPECT_EQ(u"Vorel for Windows が起動できません", system.errors[0]);
    // An empty box shows that the failure went through the system's showError and was not reported
    // twice.
    EXPECT_TRUE(box.texts.empty());
}

} // namespace

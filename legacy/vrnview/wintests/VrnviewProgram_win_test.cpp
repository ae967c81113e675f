// The viewer as a user meets it: a file named on the command line (quoted)
// opens in its two views, an LD3 file through the converter of the
// install folder, and the views follow each other.

#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/RegistrySeed.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <fstream>
#include <string>

namespace {

HWND findChild(HWND frame, const wchar_t* titleStart) {
    HWND client = FindWindowExW(frame, nullptr, L"MDICLIENT", nullptr);
    for (int i = 0; i < 100; ++i) {
        for (HWND c = FindWindowExW(client, nullptr, L"VRNVIEW CHILD", nullptr); c;
             c = FindWindowExW(client, c, L"VRNVIEW CHILD", nullptr))
            if (WindowDriver::windowText(c).rfind(titleStart, 0) == 0)
                return c;
        Sleep(100);
    }
    return nullptr;
}

// The rich edit of a view: inside the view's dialog.
HWND textOf(HWND child) {
    HWND dialog = FindWindowExW(child, nullptr, L"#32770", nullptr);
    return dialog ? GetDlgItem(dialog, 105) : nullptr;
}

// Asked of the control itself: the text of another process's control is
// not kept with its window. Polled, as the file is shown after start.
std::string textIn(HWND edit) {
    char buffer[4096] = {};
    for (int i = 0; i < 100 && !buffer[0]; ++i) {
        SendMessageA(edit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        if (!buffer[0])
            Sleep(100);
    }
    return buffer;
}

class VrnviewProgram : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"vrn view " + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW((folder + L"Work").c_str(), nullptr);
        ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, L"Software\\Zarm\\Vorel", L"instdir", LDCNV32_FOLDER));
        ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, L"Software\\Zarm\\Vorel", L"tmpdir", folder.c_str()));
    }
    void TearDown() override {
        if (process.running())
            process.terminate();
        RegistrySeed::removeTree(HKEY_LOCAL_MACHINE, L"Software\\Zarm");
    }
    HWND open(const std::wstring& file) {
        if (!process.start(L"\"" VRNVIEW_PROGRAM L"\" \"" + file + L"\"", folder.c_str()))
            return nullptr;
        return WindowDriver::findWindow(L"VRNVIEW", L"VRNVIEW", 20000, process.id());
    }
    std::wstring folder;
    DrivenProcess process;
};

TEST_F(VrnviewProgram, AQuotedStandardBrailleFileOpensInBothViews) {
    std::ofstream((folder + L"t.brl").c_str(), std::ios::binary) << "AB\r\nCD\r\n";
    HWND frame = open(folder + L"t.brl");
    ASSERT_NE(frame, nullptr);
    HWND kana = findChild(frame, L"かな表示 ");
    HWND braille = findChild(frame, L"点字表示 ");
    ASSERT_NE(kana, nullptr);
    ASSERT_NE(braille, nullptr);
    // A B read as a i, in hiragana.
    EXPECT_EQ(textIn(textOf(kana)).substr(0, 4), "\x82\xa0\x82\xa2");
    // Without the braille font: the user-defined characters of the cells.
    EXPECT_EQ(textIn(textOf(braille)).substr(0, 4), "\xf8\xc1\xf8\xc2");
    EXPECT_TRUE(WindowDriver::postMessage(frame, WM_COMMAND, 119));
    EXPECT_TRUE(process.wait(20000));
}

TEST_F(VrnviewProgram, AnLd3FileIsShownThroughItsConvertedCopy) {
    std::ifstream in(LD3_SAMPLE, std::ios::binary);
    std::ofstream((folder + L"book.ld").c_str(), std::ios::binary) << in.rdbuf();
    HWND frame = open(folder + L"book.ld");
    ASSERT_NE(frame, nullptr);
    HWND kana = findChild(frame, L"かな表示 ");
    ASSERT_NE(kana, nullptr);
    EXPECT_FALSE(textIn(textOf(kana)).empty());
    // The converted LD2 copy stays in the work folder.
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"Work\\$ld*.ble").c_str(), &found);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    WindowDriver::postMessage(frame, WM_COMMAND, 119);
    EXPECT_TRUE(process.wait(20000));
}

TEST_F(VrnviewProgram, TheBrailleViewFollowsTheKanaViewsLine) {
    std::ofstream((folder + L"f.brl").c_str(), std::ios::binary) << "AB\r\nCD\r\nEF\r\n";
    HWND frame = open(folder + L"f.brl");
    ASSERT_NE(frame, nullptr);
    HWND kana = findChild(frame, L"かな表示 ");
    HWND braille = findChild(frame, L"点字表示 ");
    ASSERT_TRUE(kana && braille);
    HWND kanaText = textOf(kana), brailleText = textOf(braille);
    ASSERT_FALSE(textIn(kanaText).empty());
    ASSERT_FALSE(textIn(brailleText).empty());
    // The selection's start is the low word: no pointer crosses the processes.
    auto lineOf = [](HWND edit) {
        LRESULT selection = WindowDriver::sendMessage(edit, EM_GETSEL, 0, 0);
        return WindowDriver::sendMessage(edit, EM_EXLINEFROMCHAR, 0, LOWORD(selection));
    };
    HWND client = FindWindowExW(frame, nullptr, L"MDICLIENT", nullptr);
    WindowDriver::sendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(kana));
    WindowDriver::sendMessage(frame, WM_COMMAND, 129); // the end of the kana view
    EXPECT_EQ(lineOf(kanaText), 3);
    WindowDriver::sendMessage(frame, WM_COMMAND, 207); // not while the kana view is active
    EXPECT_EQ(lineOf(brailleText), 0);
    WindowDriver::sendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(braille));
    WindowDriver::sendMessage(frame, WM_COMMAND, 207); // the braille view follows the kana view
    EXPECT_EQ(lineOf(brailleText), 3);
    WindowDriver::postMessage(frame, WM_COMMAND, 119);
    EXPECT_TRUE(process.wait(20000));
}

} // namespace

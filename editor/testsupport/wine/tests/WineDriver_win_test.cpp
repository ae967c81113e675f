/*
 * Tests the process, window and registry helpers against real system objects. The test program
 * plays both sides: the driving test sets VOREL_DRIVER_CHILD and starts the program again with a
 * filter that leaves just the DriverChild test, which opens a window and pumps messages. The
 * driver then finds that window by process id, presses its button or closes it, and compares the
 * exit code. In an ordinary run, without the variable, the DriverChild test skips itself.
 */
#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/RegistrySeed.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t* const kChildClass = L"VorelDriverChild";
const wchar_t* const kChildTitle = L"駆動テスト";
const int kButtonId = 42;

// The program started by the tests below: run again with
// VOREL_DRIVER_CHILD set, it shows a window with one button and ends the
// process with the code the button's press carries, as a program would.
LRESULT CALLBACK childProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The driver's press arrives as this same message; -1 as a UINT is 0xFFFFFFFF, which exitCode
    // reads as -1 again.
    if (message == WM_COMMAND && LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED)
        ExitProcess(static_cast<UINT>(-1));
    if (message == WM_CLOSE)
        ExitProcess(3);
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(DriverChild, ShowsAWindowUntilDriven) {
    wchar_t flag[8];
    if (!GetEnvironmentVariableW(L"VOREL_DRIVER_CHILD", flag, 8))
        GTEST_SKIP() << "only as the driven program";
    WNDCLASSW wc{};
    wc.lpfnWndProc = &childProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kChildClass;
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, kChildClass, kChildTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, wc.hInstance, nullptr);
    // For a child window the menu argument carries its id, by which GetDlgItem finds the button
    // although the parent is no dialog.
    CreateWindowExW(0, L"BUTTON", L"押す", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), wc.hInstance, nullptr);
    SetTimer(window, 1, 20000, nullptr); // never outlive a failed driver for long
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Code 9 matches neither case of the driver, so a run ended by the timer shows up as a
        // failure.
        if (message.message == WM_TIMER)
            ExitProcess(9);
        DispatchMessageW(&message);
    }
}

std::wstring childCommandLine() {
    wchar_t path[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    return L"\"" + std::wstring(path) + L"\" --gtest_filter=DriverChild.*";
}

struct ChildCase {
    const char* note;
    bool press; // press the button (exit -1) or close the window (exit 3)
    int exitCode;
};

TEST(DrivenProcess, FindsTheWindowOfAProgramDrivesItAndReadsItsExitCode) {
    const ChildCase cases[] = {
        {"a pressed button ends with -1, read as such", true, -1},
        {"the close box ends with 3", false, 3},
    };
    // Must come before start, which passes no environment block, so that the child inherits the
    // variable.
    SetEnvironmentVariableW(L"VOREL_DRIVER_CHILD", L"1");
    for (const ChildCase& c : cases) {
        // Made anew for each case, as an object starts one process at most; its destructor also
        // ends the child when an ASSERT leaves the test early.
        DrivenProcess child;
        ASSERT_TRUE(child.start(childCommandLine())) << c.note;
        EXPECT_NE(0u, child.id());
        // The process id keeps a window of the same class from another run out of the search.
        HWND window = WindowDriver::findWindow(kChildClass, kChildTitle, 15000, child.id());
        ASSERT_NE(nullptr, window) << c.note;
        EXPECT_TRUE(child.running());
        EXPECT_EQ(kChildTitle, WindowDriver::windowText(window));
        EXPECT_EQ(kChildClass, WindowDriver::className(window));
        EXPECT_EQ(L"押す", WindowDriver::itemText(window, kButtonId));
        // Id 43 names nothing, so no message is posted and the child is still there for the real
        // press.
        EXPECT_FALSE(WindowDriver::pressButton(window, kButtonId + 1)) << "no such item";
        if (c.press)
            EXPECT_TRUE(WindowDriver::pressButton(window, kButtonId));
        else
            EXPECT_TRUE(WindowDriver::closeWindow(window));
        ASSERT_TRUE(child.wait(15000)) << c.note;
        EXPECT_EQ(c.exitCode, child.exitCode()) << c.note;
        EXPECT_FALSE(child.running());
        EXPECT_TRUE(WindowDriver::waitGone(window, 5000));
    }
    SetEnvironmentVariableW(L"VOREL_DRIVER_CHILD", nullptr);
}

TEST(DrivenProcess, AProgramThatCannotStartIsReported) {
    DrivenProcess missing;
    // With no process made, the handle stays null, and running and wait answer false at once.
    EXPECT_FALSE(missing.start(L"\"C:\\no\\such\\program.exe\""));
    EXPECT_FALSE(missing.running());
    EXPECT_FALSE(missing.wait(10));
}

TEST(WindowDriver, FindingAWindowThatNeverComesTimesOut) {
    const DWORD start = GetTickCount();
    EXPECT_EQ(nullptr, WindowDriver::findWindow(L"NoSuchClassAnywhere", nullptr, 200));
    // The search gives up only after 200 ms by the same clock, so the bound of 150 has slack.
    EXPECT_GE(GetTickCount() - start, 150u);
}

TEST(RegistrySeed, SeedsReadsAndRemovesValues) {
    const wchar_t* key = L"Software\\Vorel\\DriverTest\\BASE";
    ASSERT_TRUE(RegistrySeed::setString(HKEY_CURRENT_USER, key, L"InstallDir", L"C:\\Vorel6\\点字"));
    ASSERT_TRUE(RegistrySeed::setDword(HKEY_CURRENT_USER, key, L"Stamp", 70000));
    wchar_t value[64];
    ASSERT_TRUE(RegistrySeed::getString(HKEY_CURRENT_USER, key, L"InstallDir", value, 64));
    EXPECT_STREQ(L"C:\\Vorel6\\点字", value);
    // The type check refuses the REG_DWORD value though the read itself succeeds.
    EXPECT_FALSE(RegistrySeed::getString(HKEY_CURRENT_USER, key, L"Stamp", value, 64)) << "not a string";
    DWORD stamp = 0, size = sizeof stamp;
    // Read directly, as RegistrySeed writes numbers but has no reader for them.
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, key, L"Stamp", RRF_RT_REG_DWORD, nullptr, &stamp, &size));
    EXPECT_EQ(70000u, stamp);
    // A buffer too small still ends in a terminator.
    wchar_t small[4];
    RegistrySeed::getString(HKEY_CURRENT_USER, key, L"InstallDir", small, 4);
    EXPECT_EQ(L'\0', small[3]);

    // Removes the parent, which takes the BASE key below it along.
    ASSERT_TRUE(RegistrySeed::removeTree(HKEY_CURRENT_USER, L"Software\\Vorel\\DriverTest"));
    HKEY gone = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vorel\\DriverTest", 0, KEY_READ, &gone));
    EXPECT_TRUE(RegistrySeed::removeTree(HKEY_CURRENT_USER, L"Software\\Vorel\\DriverTest")) << "absent is fine";
}

} // namespace

// The batch converter as a caller drives it: started with the caller's
// window, it reports its start, end and failures by registered messages,
// and shows its dialogs only when asked to.

#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/RegistrySeed.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Messages in the order they arrive. SetUp clears the list, so each test compares only what its
// own run sent, both in kind and in order.
std::vector<UINT> received;
UINT vrnStart, vrnFinish, vrnErr;

// Records just the three registered messages and passes every message on to the default handling.
// It runs on the test's own thread while that thread pumps, so the list needs no lock.
LRESULT CALLBACK callerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == vrnStart || message == vrnFinish || message == vrnErr)
        received.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Reads in binary mode, so line ends are compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string readAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class VrnProgram : public testing::Test {
protected:
    void SetUp() override {
        // Windows gives the same number for the same string to each process of the session. That
        // is how the started program and this window agree on messages without a shared constant.
        vrnStart = RegisterWindowMessageW(L"VRN_START");
        vrnFinish = RegisterWindowMessageW(L"VRN_FINISH");
        vrnErr = RegisterWindowMessageW(L"VRN_ERR");
        WNDCLASSW wc = {};
        wc.lpfnWndProc = callerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VrnCaller";
        // The class outlives the first test. Later registrations fail for that reason and the
        // window is created from the first one, so the result is not checked.
        RegisterClassW(&wc);
        // A message-only window is never visible and receives no broadcasts, so the program can
        // reach it only through the handle given after -hwnd.
        caller = CreateWindowW(L"VrnCaller", L"caller", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(caller, nullptr);
        received.clear();
        // The product is present: no message box at start.
        ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vorel\\Vorel6", L"x", L"1"));
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The name holds spaces on purpose of the command lines below, which must quote every
        // path; the process id keeps two test runs apart.
        folder = std::wstring(temp) + L"vrn prog " + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    // A folder can be removed only when it is empty, so the files go first. Deleting a name that a
    // test did not create merely fails.
    void TearDown() override {
        DestroyWindow(caller);
        for (const wchar_t* name : {L"in.txt", L"out.brl", L"a.brl", L"A.BRL"})
            DeleteFileW((folder + name).c_str());
        RemoveDirectoryW(folder.c_str());
    }
    // Starts the program and pumps the caller's messages until it ends.
    int run(const std::wstring& arguments, DrivenProcess* process) {
        // The handle follows -hwnd as a decimal number with no space between.
        std::wstring line = L"\"" VRN_PROGRAM L"\" " + arguments + L" -hwnd" +
                            std::to_wstring(reinterpret_cast<ULONG_PTR>(caller));
        if (!process->start(line, folder.c_str()))
            return -1;
        // Up to 600 rounds of 50 ms, so at least 30 seconds before giving up. Waiting without
        // pumping would block a program that sends a message and waits for the answer.
        for (int i = 0; i < 600 && process->running(); ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(50);
        }
        MSG msg;
        // A message posted just before the program ended can still be queued when the loop sees it
        // gone, so the queue is emptied once more.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        return process->exitCode();
    }
    void write(const wchar_t* name, const std::string& bytes) {
        std::ofstream out((folder + name).c_str(), std::ios::binary);
        out << bytes;
    }
    HWND caller = nullptr;
    std::wstring folder;
};

// Hiragana a i u: the stand-in engine's braille for them is "ABC".
TEST_F(VrnProgram, ConvertsAndReportsStartAndFinish) {
    write(L"in.txt", "\x82\xa0\x82\xa2\x82\xa4\r\n");
    DrivenProcess p;
    EXPECT_EQ(run(L"\"" + folder + L"in.txt\" \"" + folder + L"out.brl\"", &p), 0);
    EXPECT_EQ(readAll(folder + L"out.brl"), "ABC\r\n");
    EXPECT_EQ(received, (std::vector<UINT>{vrnStart, vrnFinish}));
}

// The two paths differ only in case and so name one file on Windows. The job reports its start,
// then the error, and the exit code stays 0.
TEST_F(VrnProgram, AFailedPreparationReportsStartThenError) {
    write(L"a.brl", "AB\r\n");
    DrivenProcess p;
    EXPECT_EQ(run(L"\"" + folder + L"a.brl\" \"" + folder + L"A.BRL\"", &p), 0);
    EXPECT_EQ(received, (std::vector<UINT>{vrnStart, vrnErr}));
}

// No window handle is passed here, only -key, so the failure can be observed through the dialog
// alone.
TEST_F(VrnProgram, WithKeyTheFailureDialogIsShownAndItsButtonEndsIt) {
    write(L"a.brl", "AB\r\n");
    DrivenProcess p;
    std::wstring line = L"\"" VRN_PROGRAM L"\" \"" + folder + L"a.brl\" \"" + folder + L"A.BRL\" -key";
    ASSERT_TRUE(p.start(line, folder.c_str()));
    // #32770 is the class Windows gives to standard dialogs. The process id keeps the search from
    // finding a dialog of another program.
    HWND dialog = WindowDriver::findWindow(L"#32770", L"VRN 入出力同名", 20000, p.id());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WindowDriver::pressButton(dialog, IDOK));
    EXPECT_TRUE(p.wait(20000));
}

// The text is 20000 lines long so that the job is still running when the abort message reaches it.
TEST_F(VrnProgram, VrnAbortFromTheCallerEndsTheJobEarly) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "\x82\xa0\x82\xa2\x82\xa4\r\n";
    write(L"in.txt", text);
    DrivenProcess p;
    std::wstring line = L"\"" VRN_PROGRAM L"\" \"" + folder + L"in.txt\" \"" + folder + L"out.brl\" -hwnd" +
                        std::to_wstring(reinterpret_cast<ULONG_PTR>(caller));
    ASSERT_TRUE(p.start(line, folder.c_str()));
    HWND vrn = WindowDriver::findWindow(L"VRN", L"VOREL", 20000, p.id());
    ASSERT_NE(vrn, nullptr);
    EXPECT_TRUE(WindowDriver::postMessage(vrn, RegisterWindowMessageW(L"VRN_ABORT")));
    // The same pumping as in run, repeated here because the abort has to be posted between the
    // start and the wait.
    for (int i = 0; i < 600 && p.running(); ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(50);
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(p.exitCode(), 0);
    // An aborted job ends with the finish message, not with the error message.
    EXPECT_EQ(received, (std::vector<UINT>{vrnStart, vrnFinish}));
    // A full conversion would give \"ABC\\r\\n\", 5 bytes, for each of the 20000 lines, 100000
    // bytes in all. Anything shorter shows that the job stopped on the way.
    EXPECT_LT(readAll(folder + L"out.brl").size(), 20000u * 5);
}

TEST_F(VrnProgram, WithoutArgumentsNoWindowAndExitCodeZero) {
    DrivenProcess p;
    ASSERT_TRUE(p.start(L"\"" VRN_PROGRAM L"\"", folder.c_str()));
    // Nobody presses a button here, so the wait succeeds only if the program ends by itself.
    ASSERT_TRUE(p.wait(20000));
    EXPECT_EQ(p.exitCode(), 0);
}

} // namespace

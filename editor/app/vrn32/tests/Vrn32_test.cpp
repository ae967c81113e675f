// The editor program started under Wine as a user or a second start would:
// the single instance, the hand-over of a command line, the exit codes and
// the standard-error line.
#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/RegistrySeed.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t* const kFrameClass = L"Vorel for Windows v6.0";
const wchar_t* const kTitleTail = L" - VOREL for Windows Version 6";
const wchar_t* const kBaseKey = L"Software\\Vorel\\Vorel6\\BASE";

// Turns each byte into one UTF-16 unit without decoding, so it suits ASCII paths only. Slashes
// become backslashes: "a/b" gives "a\b".
std::wstring widen(const char* s) {
    std::wstring w;
    for (; *s; ++s)
        w.push_back(*s == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*s)));
    return w;
}

std::wstring program() { return widen(VOREL_VRN32); }
std::wstring inQuotes(const std::wstring& s) { return L"\"" + s + L"\""; }

// The process id keeps test programs that run at the same time apart. Tests within one process
// share the folder, since the failure to create an existing one is ignored. GetTempPathW ends its
// path with a backslash, so none is added.
std::wstring tempFolder() {
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    std::wstring folder = std::wstring(path) + L"vrn32-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// FALSE lets the copy replace a file of the same name that an earlier test left in the shared
// folder.
bool copyFixture(const wchar_t* name, const std::wstring& to) {
    std::wstring from = widen(VOREL_APP_TEST_DATA) + L"\\" + name;
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

// The titles of the editor's document frames in one process.
std::vector<std::wstring> frameTitles(DWORD processId) {
    // A lambda passed as a Windows callback cannot capture, so the process id and the result list
    // travel through the LPARAM.
    struct Walk {
        DWORD pid;
        std::vector<std::wstring> titles;
    } walk{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            Walk* w = reinterpret_cast<Walk*>(data);
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            if (pid == w->pid && WindowDriver::className(window) == kFrameClass)
                w->titles.push_back(WindowDriver::windowText(window));
            // TRUE goes on to the next window; FALSE would end the walk at the first one.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.titles;
}

// Polls until a frame has exactly this title. The titles are looked at once even with a timeout of
// 0, and the unsigned tick difference stays right when the counter wraps.
bool hasTitle(DWORD processId, const std::wstring& title, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    do {
        for (const std::wstring& t : frameTitles(processId))
            if (t == title)
                return true;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

int messageWindows(DWORD processId) {
    int count = 0;
    HWND window = nullptr;
    // Passing the last window found as the starting point moves the search to the next match;
    // passing null again would find the same one forever. The search spans all processes, hence
    // the process check below.
    while ((window = FindWindowExW(nullptr, window, L"WndV20", L"WndV20"))) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == processId)
            ++count;
    }
    return count;
}

// Ends the editor's loop as its exit command does.
bool quitEditor(DrivenProcess& editor) {
    // The window only serves to find its thread: WM_QUIT belongs in a thread's queue and makes
    // GetMessage return 0. A true result means the message was posted, not that the editor has
    // ended, so callers still wait for the process.
    HWND reader = WindowDriver::findWindow(L"WndV20", L"WndV20", 5000, editor.id());
    if (!reader)
        return false;
    return PostThreadMessageW(GetWindowThreadProcessId(reader, nullptr), WM_QUIT, 0, 0) != 0;
}

class Vrn32Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The stand-in engine in the layout of an installation.
        std::wstring install = widen(VOREL_STANDIN_ROOT) + L"\\standin";
        ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", install.c_str()));
        folder = tempFolder();
    }
    void TearDown() override {
        for (DrivenProcess* p : {&first, &second, &third})
            if (p->running()) {
                p->terminate(1);
                p->wait(10000);
            }
        // Comes after the processes have been ended, so the key does not vanish under a running
        // editor.
        RegistrySeed::removeTree(HKEY_LOCAL_MACHINE, kBaseKey);
    }

    // Starts the first instance and waits until its loop runs.
    void startFirst() {
        ASSERT_TRUE(first.start(inQuotes(program())));
        // The three waits build on each other: the window exists, then its thread answers a
        // message sent from another process, which it can do only while it handles messages, and
        // at last the blank document shows its frame.
        HWND reader = WindowDriver::findWindow(L"WndV20", L"WndV20", 30000, first.id());
        ASSERT_NE(reader, nullptr) << "the message window was not registered";
        ASSERT_TRUE(WindowDriver::sendMessageTimeout(reader, WM_NULL, 0, 0, 30000)) << "no loop";
        ASSERT_TRUE(hasTitle(first.id(), std::wstring(L"無題1") + kTitleTail, 30000)) << "no blank start document";
    }

    std::wstring folder;
    DrivenProcess first, second, third;
};

TEST_F(Vrn32Test, FirstStartRunsItsLoopAndQuitsWithZero) {
    startFirst();
    EXPECT_EQ(messageWindows(first.id()), 1);
    ASSERT_TRUE(quitEditor(first));
    ASSERT_TRUE(first.wait(30000));
    // A posted WM_QUIT carries exit code 0 in its first parameter.
    EXPECT_EQ(first.exitCode(), 0);
    // The shut-down saved the settings with their stamp.
    wchar_t stamp[32] = {};
    EXPECT_TRUE(RegistrySeed::getString(HKEY_CURRENT_USER, L"Software\\Vorel\\Vorel6\\App", L"RegistorySetVersion",
                                        stamp, 32));
}

TEST_F(Vrn32Test, ASecondStartHandsItsFileOverAndEnds) {
    startFirst();
    std::wstring file = folder + L"\\handed.vrf3";
    ASSERT_TRUE(copyFixture(L"withhistory.vrf3", file));
    // A relative path: the second start makes it absolute against its own
    // folder, not the running instance's.
    ASSERT_TRUE(second.start(inQuotes(program()) + L" handed.vrf3", folder.c_str()));
    ASSERT_TRUE(second.wait(30000));
    EXPECT_EQ(second.exitCode(), 0);
    // The title is looked for in the first process, which proves the hand-over; the second has
    // already ended by now.
    EXPECT_TRUE(hasTitle(first.id(), std::wstring(L"handed.vrf3") + kTitleTail, 10000)) << "not opened";
    EXPECT_EQ(messageWindows(second.id()), 0);
}

TEST_F(Vrn32Test, AnInvalidSecondStartEndsWithMinusOneAndLeavesTheFirstAlone) {
    startFirst();
    // Taken before the second start, as the comparison at the end needs the untouched state. It
    // covers the order of the frames as well as their titles.
    std::vector<std::wstring> before = frameTitles(first.id());
    std::wstring file = folder + L"\\never.vrf3";
    ASSERT_TRUE(copyFixture(L"withhistory.vrf3", file));
    ASSERT_TRUE(second.start(inQuotes(program()) + L" -zz " + inQuotes(file)));
    ASSERT_TRUE(second.wait(30000));
    EXPECT_EQ(second.exitCode(), -1);
    // That nothing happens cannot be polled for, so a wrongly handed-over file gets half a second
    // to show up.
    Sleep(500);
    EXPECT_EQ(frameTitles(first.id()), before);
}

// Which process wins depends on timing, so the test sorts them into ended and running afterwards
// instead of expecting a fixed one.
TEST_F(Vrn32Test, TwoStartsAtOnceGiveOneInstance) {
    ASSERT_TRUE(first.start(inQuotes(program())));
    ASSERT_TRUE(second.start(inQuotes(program())));
    // One of them hands over and ends with 0; the other runs on.
    DWORD start = GetTickCount();
    while (first.running() && second.running() && GetTickCount() - start < 60000)
        Sleep(50);
    // If both still run, "ended" names the second and the next assertion fails; if both have
    // ended, "running" names the second and the later running() assertion fails. Only one survivor
    // passes both.
    DrivenProcess& ended = first.running() ? second : first;
    DrivenProcess& running = first.running() ? first : second;
    ASSERT_FALSE(ended.running()) << "both still run";
    EXPECT_EQ(ended.exitCode(), 0);
    ASSERT_TRUE(running.running());
    ASSERT_NE(WindowDriver::findWindow(L"WndV20", L"WndV20", 30000, running.id()), nullptr);
    EXPECT_EQ(messageWindows(running.id()), 1);
    // The handed-over start made no second blank document: the running
    // instance had one open and brought it forward.
    EXPECT_TRUE(hasTitle(running.id(), std::wstring(L"無題1") + kTitleTail, 30000));
}

TEST_F(Vrn32Test, WithoutAWorkingEngineTheStartEndsWithMinusOne) {
    // The folder exists but holds no engine, and it replaces the value that SetUp wrote.
    std::wstring empty = folder + L"\\noengine";
    CreateDirectoryW(empty.c_str(), nullptr);
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", empty.c_str()));
    ASSERT_TRUE(first.start(inQuotes(program())));
    // The translator's failure is told in a box; dismissing it ends the start.
    DWORD start = GetTickCount();
    // Looks again after each press, so several boxes in a row are dismissed too. "#32770" is the
    // window class of standard Windows dialogs and message boxes.
    while (first.running() && GetTickCount() - start < 60000) {
        if (HWND box = WindowDriver::findWindow(L"#32770", nullptr, 200, first.id()))
            WindowDriver::pressButton(box, IDOK);
    }
    ASSERT_TRUE(first.wait(10000));
    EXPECT_EQ(first.exitCode(), -1);
    // Its message window went with it: a later start runs on its own.
    std::wstring install = widen(VOREL_STANDIN_ROOT) + L"\\standin";
    // Puts the working engine back before the second start, which would otherwise fail like the
    // first.
    ASSERT_TRUE(RegistrySeed::setString(HKEY_LOCAL_MACHINE, kBaseKey, L"Instdir", install.c_str()));
    ASSERT_TRUE(second.start(inQuotes(program())));
    EXPECT_NE(WindowDriver::findWindow(L"WndV20", L"WndV20", 30000, second.id()), nullptr);
}

// Calls CreateProcessW directly because the test has to hand its own file to the child as the
// standard handles.
TEST_F(Vrn32Test, TheStandardErrorLineReachesARedirectedHandle) {
    std::wstring log = folder + L"\\stderr.txt";
    // The child gets the handle only if it is marked inheritable here and CreateProcessW is also
    // told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    // STARTF_USESTDHANDLES replaces all three handles, so the input has to be filled in even
    // though only the output matters.
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = file;
    si.hStdError = file;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets a modifiable string rather than a
    // literal.
    std::wstring line = inQuotes(program()) + L" -zz";
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    // The child holds its own inherited handle. This one must go because the later open shares the
    // file for reading only and would fail while a handle with write access is open.
    CloseHandle(file);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Exit codes are unsigned: -1 arrives as 0xFFFFFFFF, and the cast turns it back.
    EXPECT_EQ(static_cast<int>(code), -1);

    HANDLE in = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    char bytes[512] = {};
    DWORD got = 0;
    // Output and error share the file, so anything the program printed to standard output would
    // break the exact comparison below as well.
    ReadFile(in, bytes, sizeof bytes - 1, &got, nullptr);
    CloseHandle(in);
    // "エラー 158 : 不正なコマンドがあります。 : zz\n" in UTF-8.
    EXPECT_EQ(std::string(bytes, got), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC 158 : "
                                       "\xE4\xB8\x8D\xE6\xAD\xA3\xE3\x81\xAA\xE3\x82\xB3\xE3\x83\x9E\xE3\x83\xB3"
                                       "\xE3\x83\x89\xE3\x81\x8C\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99"
                                       "\xE3\x80\x82 : zz\n");
}

} // namespace

// The USB route under Windows: the stand-in USB library linked by ordinal,
// the platform's message loop between two asks, the scripted prompt.

#include "editor/print/EmbosserChannel.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/FupDevice.h"
#include "editor/print/PrintWaits.h"
#include "editor/print/RawSpooler.h"
#include "editor/print/tests/PrintTestSupport.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// A control folder of the stand-in of its own, named to it through
// FUPDRV_DIR for the test's lifetime.
class FupDrvFolder {
public:
    explicit FupDrvFolder(const std::string& script) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        static int serial = 0;
        folder = std::string(temp) + "fupdrv-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
        CreateDirectoryA(folder.c_str(), nullptr);
        std::ofstream(folder + "\\script.txt") << script;
        SetEnvironmentVariableA("FUPDRV_DIR", folder.c_str());
    }
    ~FupDrvFolder() {
        SetEnvironmentVariableA("FUPDRV_DIR", nullptr);
        for (const char* f : {"\\script.txt", "\\journal.txt", "\\capture.bin"})
            DeleteFileA((folder + f).c_str());
        RemoveDirectoryA(folder.c_str());
    }
    std::string read(const char* file) const {
        std::ifstream in(folder + "\\" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t journalCount(const std::string& prefix) const {
        const std::string journal = read("journal.txt");
        std::size_t n = 0;
        for (std::size_t at = journal.find(prefix); at != std::string::npos; at = journal.find(prefix, at + 1))
            ++n;
        return n;
    }

private:
    std::string folder;
};

struct PlatformUsb {
    std::unique_ptr<RawSpooler> spooler = makePlatformSpooler();
    std::unique_ptr<FupDevice> usb = makePlatformFupDevice();
    EmbosserChannel channel{*spooler, *usb, platformPrintWaits()};
    PlatformUsb() { channel.setUsbRoute(true); }
};

double processCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

TEST(FupDrvStandin, ExportsByOrdinalOnly) {
    HMODULE library = GetModuleHandleA("fupdrv.dll");
    ASSERT_NE(nullptr, library); // loaded with the program: linked, not loaded by hand
    for (const char* name : {"FUP_Open", "FUP_Close", "FUP_IsBusy", "FUP_Write"})
        EXPECT_EQ(nullptr, reinterpret_cast<void*>(GetProcAddress(library, name))) << name;
    for (int ordinal : {1, 2, 4, 5})
        EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)))) << ordinal;
    EXPECT_EQ(nullptr, reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(3))));
}

// Two seconds of a busy device: waited for without a message and without
// keeping the processor busy.
TEST(UsbRoute, BusyDeviceIsWaitedForWithoutSpinning) {
    FupDrvFolder control("4 for 2000\n");
    PlatformUsb r;
    ScriptedPrompt prompt;
    const double cpu = processCpuSeconds();
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(r.channel.openOutput(""));
    const ULONGLONG elapsed = GetTickCount64() - start;
    const double used = processCpuSeconds() - cpu;
    EXPECT_GE(elapsed, 1900u);
    EXPECT_LT(used, 0.5) << "CPU seconds during a " << elapsed << " ms wait";
    // About one ask per poll interval, not thousands.
    const std::size_t asks = control.journalCount("FUP_Open 0 0 -> 4");
    EXPECT_GE(asks, 10u);
    EXPECT_LE(asks, 2000u / EmbosserChannel::kUsbPollMs + 5);
    EXPECT_EQ(1u, control.journalCount("FUP_Open 0 0 -> 0"));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(UsbRoute, EveryErrorShowsItsMessageWithRetryAndCancel) {
    FupDrvFolder control("1\n2\n3\n5\n6\n7\n8\n9\n");
    PlatformUsb r;
    r.channel.setOwnerWindow(0);
    ScriptedPrompt prompt(std::vector<int>(8, kPromptRetry));
    ASSERT_TRUE(r.channel.openOutput(""));
    const int statuses[] = {1, 2, 3, 5, 6, 7, 8, 9};
    ASSERT_EQ(8u, prompt.shown.size());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(usbStatusText(statuses[i]), prompt.shown[static_cast<std::size_t>(i)].text) << statuses[i];
        EXPECT_EQ(u"エラー", prompt.shown[static_cast<std::size_t>(i)].caption);
        EXPECT_EQ(static_cast<unsigned>(MB_RETRYCANCEL | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST),
                  prompt.shown[static_cast<std::size_t>(i)].style);
    }
    EXPECT_EQ(u"", prompt.shown[7].text); // an unknown status: an empty box
    EXPECT_EQ(9u, control.journalCount("FUP_Open"));
}

// A write that the user cancels fails the run; later writes do not reach
// the device.
TEST(UsbRoute, CancelledWriteFailsTheRun) {
    FupDrvFolder control("0\n0\n7\n");
    PlatformUsb r;
    ScriptedPrompt prompt({kPromptCancel});
    ASSERT_TRUE(r.channel.openOutput(""));
    EXPECT_FALSE(r.channel.writeBytes(2, "AB"));
    EXPECT_FALSE(r.channel.writeBytes(2, "CD"));
    EXPECT_EQ(1u, prompt.shown.size());
    EXPECT_EQ("FUP_Open 0 0 -> 0\nFUP_IsBusy -> 0\nFUP_Write 2 -> 7\n", control.read("journal.txt"));
    EXPECT_EQ("", control.read("capture.bin"));
}

// A BT-201 job over USB arrives whole, each item a block of its own, busy
// answers in between.
TEST(UsbRoute, Bt201JobArrivesWhole) {
    FupDrvFolder control("0\n4 x3\n");
    PlatformUsb r;
    ScriptedPrompt prompt;
    ASSERT_TRUE(r.channel.openOutput(""));
    {
        EmbosserStream stream(21, r.channel, EmbosserOptions());
        stream.run().pageCount = 1;
        ASSERT_TRUE(stream.sendSetup(1, 18, 32, 0));
        stream.run().lineCounter = 1;
        stream.putLine("AB\r\n", nullptr, 18);
        stream.run().lineCounter = 2;
        stream.putLine("\r\n", nullptr, 18);
        ASSERT_TRUE(stream.sendJobEnd());
    }
    r.channel.closeOutput();
    EXPECT_EQ(hexBytes(fromTokens("ESC A ESC Z ESC B ESC l p A B CR LF SP SP CR LF FF")),
              hexBytes(control.read("capture.bin")));
    EXPECT_EQ(7u, control.journalCount("FUP_Write"));
    EXPECT_EQ(1u, control.journalCount("FUP_Close"));
    EXPECT_TRUE(prompt.shown.empty());
}

int timerTicks = 0;
void CALLBACK countTick(HWND, UINT, UINT_PTR, DWORD) { ++timerTicks; }

// The wait delivers the thread's messages: timers run, and a quit request
// ends the wait and stays for the program's own loop.
TEST(UsbRoute, WaitDeliversMessagesAndKeepsTheQuitRequest) {
    {
        FupDrvFolder control("4 for 300\n");
        PlatformUsb r;
        timerTicks = 0;
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, countTick);
        ASSERT_TRUE(r.channel.openOutput(""));
        KillTimer(nullptr, timer);
        EXPECT_GT(timerTicks, 0);
    }
    {
        FupDrvFolder control("4 for 5000\n");
        PlatformUsb r;
        PostQuitMessage(7);
        const ULONGLONG start = GetTickCount64();
        EXPECT_FALSE(r.channel.openOutput(""));
        EXPECT_LT(GetTickCount64() - start, 1000u);
        EXPECT_TRUE(r.channel.isCancelled());
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(7u, msg.wParam);
    }
}

} // namespace

#include "ProgramEntry.h"

#include "MessageReaderWin.h"
#include "ProgramWindows.h"
#include "RemoteJobSlot.h"
#include "SingleInstance.h"
#include "StandardError.h"
#include "editor/app/core/Application.h"
#include "editor/app/core/CommandJob.h"
#include "editor/app/core/InstanceHandover.h"
#include "editor/app/core/ProgramStart.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/ui/MessageLoop.h"
#include "editor/ui/OffscreenBuffer.h"
#include "editor/ui/Program.h"
#include "kbl/base/Modules.h"

#include <objbase.h>
#include <objidl.h>
// After the COM headers it needs.
#include <gdiplus.h>

#include <memory>
#include <new>

namespace {

ULONG_PTR g_gdiplusToken = 0;
bool g_gdiplusStarted = false;

void newFailure() { onOutOfMemory(); }

std::u16string u16(const wchar_t* s) { return std::u16string(s, s + lstrlenW(s)); }

PathString moduleFolder() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    while (n > 0 && path[n - 1] != L'\\')
        --n;
    if (n > 0)
        --n; // without the trailing backslash
    path[n] = 0;
    return PathString(reinterpret_cast<const unsigned short*>(path));
}

std::u16string modulePath() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    return std::u16string(path, path + n);
}

// The application with its blank start document; null when either cannot
// be made.
std::unique_ptr<Application> createApplication(ProgramWindows& windows, bool withWindow) {
    // The command line's profile option is not passed on.
    std::unique_ptr<Application> app = Application::create(false, windows, moduleFolder());
    if (!app)
        return app;
    windows.app = app.get();
    if (withWindow) {
        DocumentController* blank = app->newDefaultDocument();
        if (!blank) {
            windows.app = nullptr;
            return nullptr;
        }
        blank->setDisposable(true);
    }
    return app;
}

} // namespace

int onOutOfMemory() {
    if (OffscreenBuffer::discardBackBuffer()) {
        MessageBoxW(nullptr,
                    L"メモリ不足です。残りメモリを使って処理を続けますが、できるだけ早くアプリケーションを終了してください。",
                    L"Vorel for Windows: 警告", MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
        return 1;
    }
    MessageBoxW(nullptr, L"残りメモリが無くなったため、処理を継続できません。アプリケーションを終了します。",
                L"Vorel for Windows: エラー", MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
    ExitProcess(static_cast<UINT>(-1));
}

bool startGdiplus() {
    Gdiplus::GdiplusStartupInput input;
    g_gdiplusStarted = Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) == Gdiplus::Ok;
    return g_gdiplusStarted;
}

void stopGdiplus() {
    if (g_gdiplusStarted)
        Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusStarted = false;
}

int runApplication() {
    CoInitialize(nullptr);
    startGdiplus();
    KBL::initializeModules();
    setShowCommand(SW_HIDE);
    // The allocation operator retries through the handler; the runtime's
    // own malloc hook is not reachable from this tool chain.
    std::set_new_handler(&newFailure);

    int exitCode = -1;
    {
        CommandJob job;
        bool valid = true;
        try {
            job.parse(u16(GetCommandLineW()));
        } catch (ErrorMsg* e) {
            // Rejected before the single-instance check: a running
            // instance never hears of an invalid line.
            std::unique_ptr<ErrorMsg> owned(e);
            writeStandardError(standardErrorLine(*e));
            valid = false;
        }
        if (valid) {
            SingleInstance instance;
            if (instance.waitForRunningInstance()) {
                // The files go as absolute paths: the running instance has a
                // working folder of its own.
                exitCode = handoverExitCode(instance.sendCommandLine(handoverCommandLine(modulePath(), job.files)));
            } else {
                std::unique_ptr<MessageReaderWin> reader(new MessageReaderWin);
                reader->create();
                // The remote pipe server's slot: its job runner is bound to
                // the message window here once it exists.
                RemoteJobSlot* remote = nullptr;
                instance.publishInstanceWindow(reader->hwnd);
                ProgramWindows windows;
                std::unique_ptr<Application> app = createApplication(windows, job.window);
                if (app) {
                    reader->setApplication(app.get());
                    reader->setRunner(remote);
                    for (const PathString& file : startupFilesToOpen(job))
                        openStartupFile(*app, file, true);
                    exitCode = static_cast<int>(runMessageLoop());
                    // Destroyed before the message window: a hand-over
                    // arriving now is refused.
                    reader->setApplication(nullptr);
                    app.reset();
                    windows.app = nullptr;
                }
                if (remote)
                    remote->stop();
                reader.reset();
            }
        }
    }
    KBL::terminateModules();
    stopGdiplus();
    CoUninitialize();
    return exitCode;
}

int startInstanceMain(HINSTANCE instance, HINSTANCE previous, const wchar_t* commandLine, int showCommand) {
    KBL::initializeModules();
    ProgramGlobals& globals = programGlobals();
    globals.instance = instance;
    globals.previousInstance = previous;
    globals.commandLine = commandLine;
    globals.showCommand = showCommand;
    int code = runApplication();
    KBL::terminateModules();
    return code;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int showCommand) {
    return startInstanceMain(instance, previous, commandLine, showCommand);
}

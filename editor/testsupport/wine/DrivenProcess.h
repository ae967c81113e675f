#ifndef EDITOR_TESTSUPPORT_WINE_DRIVENPROCESS_H
#define EDITOR_TESTSUPPORT_WINE_DRIVENPROCESS_H

#include <windows.h>

#include <string>

// A program started by a test, with its real exit code. The process is
// ended when the object goes while it still runs, so a failed test leaves
// nothing behind in the Wine session.
class DrivenProcess {
public:
    DrivenProcess() {}
    ~DrivenProcess();
    DrivenProcess(const DrivenProcess&) = delete;
    DrivenProcess& operator=(const DrivenProcess&) = delete;

    // Starts the command line (the program's path first, quoted when it
    // holds blanks) in `folder` (the test's own when null).
    bool start(const std::wstring& commandLine, const wchar_t* folder = nullptr);
    // Waits for the end; false on time-out.
    bool wait(DWORD timeoutMs);
    // The exit code once ended (as the int the program returned); STILL_ACTIVE before.
    int exitCode() const;
    bool running() const;
    void terminate(UINT code = 1);

    DWORD id() const { return processId; }
    HANDLE handle() const { return process; }

    // The path of the running test program's own folder, ending in a backslash.
    static std::wstring ownFolder();

private:
    HANDLE process = nullptr;
    DWORD processId = 0;
};

#endif

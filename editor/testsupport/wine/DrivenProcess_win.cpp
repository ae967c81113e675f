/*
 * Starts, waits for and ends one Win32 process through a handle that start obtains and the
 * destructor closes, asking the system for its state on each call.
 */
#include "editor/testsupport/wine/DrivenProcess.h"

#include <vector>

DrivenProcess::~DrivenProcess() {
    if (!process)
        return;
    if (running()) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
}

bool DrivenProcess::start(const std::wstring& commandLine, const wchar_t* folder) {
    // The handle stays until the destructor, so an object starts one process at most, even after
    // that one has ended.
    if (process)
        return false;
    // CreateProcessW may write into the command line.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    process = info.hProcess;
    processId = info.dwProcessId;
    return true;
}

bool DrivenProcess::wait(DWORD timeoutMs) {
    return process && WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
}

int DrivenProcess::exitCode() const {
    DWORD code = STILL_ACTIVE;
    if (process)
        GetExitCodeProcess(process, &code);
    return static_cast<int>(code);
}

// Asks by a wait of zero length rather than by the exit code, since a program may itself return
// STILL_ACTIVE, 259.
bool DrivenProcess::running() const { return process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

void DrivenProcess::terminate(UINT code) {
    if (running()) {
        TerminateProcess(process, code);
        // TerminateProcess returns before the end is complete; the wait gives exitCode the chance
        // to see the final code.
        WaitForSingleObject(process, 5000);
    }
}

std::wstring DrivenProcess::ownFolder() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
    std::wstring folder(path, n);
    std::size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

#include "editor/app/userdic/HiddenProcess.h"

#include <windows.h>

#include <vector>

namespace userdic {

namespace {

std::u16string systemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string out;
    if (n && text)
        out.assign(text, text + n);
    if (text)
        LocalFree(text);
    if (out.empty()) {
        std::string number = std::to_string(error);
        out.assign(number.begin(), number.end());
    }
    return out;
}

} // namespace

ProcessOutcome runHiddenProcess(const PathString& program, const std::u16string& commandLine) {
    ProcessOutcome outcome;
    PathString app;
    app.assign(program);
    // CreateProcessW may write into the command line: it gets a copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    if (!CreateProcessW(reinterpret_cast<const wchar_t*>(app.cStr()), line.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
        outcome.errorText = systemErrorText(GetLastError());
        return outcome;
    }
    CloseHandle(info.hThread);
    // Waiting on the process itself rather than asking its exit code from
    // time to time: an exit code of 259 (STILL_ACTIVE) cannot keep the
    // wait going, and the caller goes on as soon as the program ends.
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    outcome.started = true;
    outcome.exitCode = code;
    return outcome;
}

} // namespace userdic

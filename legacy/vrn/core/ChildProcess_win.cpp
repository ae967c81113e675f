#include "legacy/vrn/core/ChildProcess.h"

#include <windows.h>

namespace legacy {

namespace {

int runLine(const std::string& programPath, const std::string& line) {
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info = {};
    // The application name is given, so no search path is asked and a
    // program of the same name elsewhere is never started instead.
    if (!CreateProcessA(programPath.c_str(), buffer.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        nullptr, &startup, &info))
        return kChildNotStarted;
    CloseHandle(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    bool known = GetExitCodeProcess(info.hProcess, &code) != 0;
    CloseHandle(info.hProcess);
    return known ? static_cast<int>(code) : kChildNotStarted;
}

} // namespace

int runChildAndWait(const std::string& programPath, const std::vector<std::string>& arguments) {
    return runLine(programPath, quotedCommandLine(programPath, arguments));
}

int runChildWithTail(const std::string& programPath, const std::string& tail) {
    return runLine(programPath, "\"" + programPath + "\" " + tail);
}

} // namespace legacy

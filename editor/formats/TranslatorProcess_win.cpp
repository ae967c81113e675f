/*
 * Starts the program in a console window of its own, waits for it on its process handle and turns
 * the outcome into a ProcessResult; `exitCode` is written only when the wait saw the program end.
 */
#include "editor/formats/TranslatorProcess.h"

#include <windows.h>

#include <vector>

ProcessResult runTranslatorProcess(const PathString& program, const PathString& commandLine,
                                   const PathString& workFolder, unsigned timeoutMilliseconds, unsigned* exitCode) {
    PathString app, folder;
    app.assign(program);
    folder.assign(workFolder);
    // CreateProcessW may write into the command line: it gets a copy.
    std::vector<wchar_t> line(commandLine.data(), commandLine.data() + commandLine.length());
    // The copied range stops at length(), so the terminator CreateProcessW needs is added here.
    line.push_back(0);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    // An empty work folder goes as null, which starts the program in the caller's current folder.
    if (!CreateProcessW(reinterpret_cast<const wchar_t*>(app.cStr()), line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE, nullptr,
                        folder.length() ? reinterpret_cast<const wchar_t*>(folder.cStr()) : nullptr, &startup,
                        &info))
        return ProcessResult::CannotStart;
    CloseHandle(info.hThread);
    ProcessResult result = ProcessResult::Finished;
    // A failed wait also lands here and counts as timed out.
    if (WaitForSingleObject(info.hProcess, timeoutMilliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
        // TerminateProcess returns before the process is gone, so its end is awaited, for five
        // seconds at most.
        WaitForSingleObject(info.hProcess, 5000);
        result = ProcessResult::TimedOut;
    } else {
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        *exitCode = code;
    }
    CloseHandle(info.hProcess);
    return result;
}

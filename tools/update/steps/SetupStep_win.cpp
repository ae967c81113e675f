/*
 * Carries out the installation step's effects through the wide Windows calls: starting processes,
 * checking for files, sleeping, splitting the command line and finding the system folder. Text
 * crosses between char16_t and wchar_t by a pointer cast, which relies on both being 16-bit UTF-16
 * units on Windows.
 */
#include "tools/update/steps/SetupStep.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace {

// The result points into s and is valid only while that string lives unchanged.
const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

class WindowsPlatform : public SetupStepPlatform {
public:
    bool run(const std::u16string& program, const std::u16string& commandLine, bool wait,
             unsigned* exitCode) override {
        // CreateProcessW may write into the command line.
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        // CreateProcessW reads up to a null, which the copied range does not include.
        line.push_back(L'\0');
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(wide(program), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return false;
        // Both handles belong to the caller of CreateProcessW. Closing them releases the
        // references and does not end the process.
        CloseHandle(process.hThread);
        bool ok = true;
        if (wait) {
            DWORD code = 0;
            // A failed wait or query makes run answer false, which the step treats like a program
            // that could not be started. Without wait, exitCode is not written.
            ok = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(process.hProcess, &code);
            *exitCode = code;
        }
        CloseHandle(process.hProcess);
        return ok;
    }
    bool fileExists(const std::u16string& path) override {
        DWORD a = GetFileAttributesW(wide(path));
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    void sleep(unsigned milliseconds) override { Sleep(milliseconds); }
};

} // namespace

std::vector<std::u16string> commandLineArguments(const std::u16string& commandLine) {
    std::vector<std::u16string> items;
    int count = 0;
    // The array and its strings are one block that LocalFree releases, so the items are copied out
    // first. On failure the list is empty, which runSetupStep rejects for not having four items.
    LPWSTR* argv = CommandLineToArgvW(wide(commandLine), &count);
    if (!argv)
        return items;
    for (int i = 0; i < count; ++i)
        items.push_back(reinterpret_cast<const char16_t*>(argv[i]));
    LocalFree(argv);
    return items;
}

std::u16string systemInstallerPath() {
    wchar_t folder[MAX_PATH + 1] = {0};
    UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
    // A result above MAX_PATH is the size needed, not a length. Both failures give an empty string
    // instead of falling back to a bare program name.
    if (n == 0 || n > MAX_PATH)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(folder), n) + u"\\msiexec.exe";
}

SetupStepPlatform& systemSetupStepPlatform() {
    static WindowsPlatform platform;
    return platform;
}

/*
 * Answers the environment seam with the Windows calls, which already deliver UTF-16 and
 * backslashes, so no conversion is needed. Both functions size a buffer to the text first and
 * write the caller's path only on success.
 */
#include "editor/app/userdic/Environment.h"

#include <windows.h>

#include <string>
#include <vector>

namespace userdic {

bool environmentVariable(const char16_t* name, PathString* value) {
    const wchar_t* wname = reinterpret_cast<const wchar_t*>(name);
    DWORD n = GetEnvironmentVariableW(wname, nullptr, 0);
    if (n == 0)
        return false;
    std::vector<wchar_t> buffer(n);
    DWORD got = GetEnvironmentVariableW(wname, buffer.data(), n);
    // n counts the closing zero, but a successful second call returns the length without it. A
    // result of n or more means that the variable grew between the two calls.
    if (got == 0 || got >= n)
        return false;
    value->assign(reinterpret_cast<const unsigned short*>(buffer.data()));
    return true;
}

bool runningProgramFolder(PathString* folder) {
    // Long paths need more than MAX_PATH: grow until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return false;
        // A name that was cut fills the buffer and returns its whole size, so only a smaller n
        // proves that the name is complete.
        if (n < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return false;
    path.resize(slash);
    folder->assign(reinterpret_cast<const unsigned short*>(path.c_str()));
    return true;
}

} // namespace userdic

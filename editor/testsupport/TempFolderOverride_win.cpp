/*
 * Redirects TMP and TEMP together, after keeping the values found on the first call, which later
 * calls leave alone and a reset puts back.
 */
#include "editor/testsupport/TempFolderOverride.h"

#include <windows.h>

#include <string>

namespace {

bool saved = false;
std::wstring originalTmp;
std::wstring originalTemp;

std::wstring variable(const wchar_t* name) {
    wchar_t buffer[32768];
    DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    // An unset or empty variable gives an empty string; on success n does not count the
    // terminator.
    return n > 0 && n < 32768 ? std::wstring(buffer, n) : std::wstring();
}

} // namespace

void setTempFolderForTest(const PathString& folder) {
    if (!saved) {
        originalTmp = variable(L"TMP");
        originalTemp = variable(L"TEMP");
        saved = true;
    }
    std::wstring path(reinterpret_cast<const wchar_t*>(folder.data()), folder.length());
    // The temporary folder is taken from TMP first.
    SetEnvironmentVariableW(L"TMP", path.c_str());
    SetEnvironmentVariableW(L"TEMP", path.c_str());
}

void resetTempFolderForTest() {
    if (!saved)
        return;
    // A null value deletes the variable, so one that was unset goes away again.
    SetEnvironmentVariableW(L"TMP", originalTmp.empty() ? nullptr : originalTmp.c_str());
    SetEnvironmentVariableW(L"TEMP", originalTemp.empty() ? nullptr : originalTemp.c_str());
}

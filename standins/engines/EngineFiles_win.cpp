/*
 * Opens files by UTF-16 folder and finds this module's own folder, copying text unit by unit
 * because wchar_t has 16 bits on Windows.
 */
#include "EngineFiles.h"

#include <windows.h>

namespace standin {

std::FILE* openInFolder(const std::u16string& folder, const char* name) {
    std::wstring path(folder.begin(), folder.end());
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    while (*name)
        path += static_cast<wchar_t>(*name++);
    return _wfopen(path.c_str(), L"rb");
}

std::u16string libraryFolder() {
    HMODULE self = nullptr;
    // The address selects the module, and its reference count stays unchanged, so no release is
    // due.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&libraryFolder), &self);
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    // A result of MAX_PATH means a truncated path, which is dropped.
    std::u16string folder(path, path + (n < MAX_PATH ? n : 0));
    size_t slash = folder.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash);
}

} // namespace standin

#include "editor/engine/translation/DynamicLibrary.h"

#include <windows.h>

namespace DynamicLibrary {

void* load(const unsigned short* path, unsigned* error) {
    // With a full path and the altered search order, the libraries that
    // this one needs come from its own folder, not from the current one.
    HMODULE m = LoadLibraryExW(reinterpret_cast<const wchar_t*>(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m && error)
        *error = GetLastError() ? GetLastError() : ERROR_MOD_NOT_FOUND;
    return reinterpret_cast<void*>(m);
}

void* symbol(void* library, const char* name) {
    return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

void unload(void* library) {
    if (library)
        FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace DynamicLibrary

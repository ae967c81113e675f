/*
 * Implements plug-in loading with the Windows loader. The handle is kept as a void pointer and
 * cast back to HMODULE for each use, and null means nothing is loaded.
 */
#include "editor/app/plugins/PluginLibrary.h"

#include "editor/model/common/CodePage932.h"

#include <windows.h>

#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000
#endif

bool PluginLibrary::load(const std::string& name, const std::u16string& installFolder) {
    // Frees an earlier library first, so its handle is not lost, and a failed load leaves the
    // object empty.
    unload();
    KBL::TString<unsigned short> wide;
    if (!sjisToUtf16(name.c_str(), &wide)) return false;
    std::u16string path = resolve(std::u16string(reinterpret_cast<const char16_t*>(wide.data()), wide.length()), installFolder);
    // The search for the plug-in's own imports: its folder and System32,
    // which needs a full path; a relative one is refused rather than
    // searched.
    HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    handle = reinterpret_cast<void*>(module);
    return handle != nullptr;
}

void* PluginLibrary::symbol(const char* name) const {
    if (!handle) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void PluginLibrary::unload() {
    // Addresses obtained from symbol() must not be called after this.
    if (handle) FreeLibrary(static_cast<HMODULE>(handle));
    handle = nullptr;
}

void restrictLibrarySearch() {
    typedef BOOL(WINAPI * SetDirs)(DWORD);
    // kernel32 is already loaded in the process, and this call takes no reference, so nothing is
    // freed. The function is looked up at run time because older systems may lack it; then the
    // search order stays unchanged.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    SetDirs set = kernel ? reinterpret_cast<SetDirs>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                         : nullptr;
    if (set) set(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

#include "editor/app/plugins/PluginLibrary.h"

#include "editor/model/common/CodePage932.h"
#include "kbl/posix/PosixPath.h"

#include <dlfcn.h>

bool PluginLibrary::load(const std::string& name, const std::u16string& installFolder) {
    unload();
    KBL::TString<unsigned short> wide;
    if (!sjisToUtf16(name.c_str(), &wide)) return false;
    std::u16string path = resolve(std::u16string(reinterpret_cast<const char16_t*>(wide.data()), wide.length()), installFolder);
    // Paths are Windows-shaped here too. dlopen would search the library
    // path for a name without a slash: only resolved paths are loaded.
    std::string native = KBL::posixPath(path.data(), path.size(), true);
    if (native.find('/') == std::string::npos) return false;
    handle = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr;
}

void* PluginLibrary::symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

void PluginLibrary::unload() {
    if (handle) dlclose(handle);
    handle = nullptr;
}

void restrictLibrarySearch() {}

#include "editor/engine/translation/DynamicLibrary.h"
#include "kbl/posix/PosixPath.h"

#include <dlfcn.h>

#include <string>

namespace DynamicLibrary {

namespace {

const unsigned kModuleNotFound = 126; // the Windows code, so callers see one set

std::string nativePath(const unsigned short* path) {
    std::string out = KBL::posixPath(path, true);
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".dll") == 0)
        out.replace(out.size() - 4, 4, ".so");
    return out;
}

} // namespace

void* load(const unsigned short* path, unsigned* error) {
    std::string p = nativePath(path);
    // A name without a slash would make dlopen search; only full paths load.
    void* h = p.find('/') == std::string::npos ? nullptr : dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h && error)
        *error = kModuleNotFound;
    return h;
}

void* symbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void unload(void* library) {
    if (library)
        dlclose(library);
}

} // namespace DynamicLibrary

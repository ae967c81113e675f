/*
 * Opens files by UTF-16 folder and finds this library's own folder through the dynamic loader.
 */
#include "EngineFiles.h"
#include "kbl/posix/PosixPath.h"

#include <dlfcn.h>

namespace standin {

std::FILE* openInFolder(const std::u16string& folder, const char* name) {
    std::string path = KBL::posixPath(folder.data(), folder.size(), true);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return std::fopen(path.c_str(), "rb");
}

std::u16string libraryFolder() {
    // The function's own address identifies the library that contains it; a failed lookup or a
    // path without a slash gives an empty folder.
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&libraryFolder), &info) || !info.dli_fname)
        return std::u16string();
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return std::u16string(path.begin(), path.end()); // the build folders are ASCII
}

} // namespace standin

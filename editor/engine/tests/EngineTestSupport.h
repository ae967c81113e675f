#ifndef EDITOR_ENGINE_TESTS_ENGINETESTSUPPORT_H
#define EDITOR_ENGINE_TESTS_ENGINETESTSUPPORT_H

#include "editor/model/PathString.h"

#include <string>

// Installation folders of the stand-in engines under the build folder, as
// the Windows calls take them: UTF-16 with backslashes.
inline PathString standinFolder(const char* sub) {
    std::string s = std::string(VOREL_STANDIN_ROOT) + "/" + sub;
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return p;
}

inline std::string bytesOf(const void* p, unsigned n) { return std::string(static_cast<const char*>(p), n); }

#endif

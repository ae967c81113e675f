#include "editor/app/userdic/Environment.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace userdic {

namespace {

// UTF-8 into a Windows-shaped UTF-16 path: each slash a backslash; a
// malformed byte becomes U+FFFD.
PathString windowsShaped(const std::string& s) {
    PathString out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.c_str());
    while (*p) {
        unsigned c = *p++;
        int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && more == 0) {
            out.append(static_cast<unsigned short>(0xFFFD));
            continue;
        }
        // Keeps the payload bits of the lead byte. For E3 81 82 `more` is 2, the mask is 0x0F and
        // c becomes 3; the two bytes that follow make it 0xC1 and then 0x3042.
        if (more)
            c &= 0x3F >> more;
        for (; more > 0; --more) {
            // The byte that breaks a sequence is not consumed, so it is read again as a start. The
            // closing zero fails this test too, which keeps a cut-off sequence from running past
            // the end.
            if ((*p & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c == '/')
            c = '\\';
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
            c -= 0x10000;
            out.append(static_cast<unsigned short>(0xD800 + (c >> 10)));
            out.append(static_cast<unsigned short>(0xDC00 + (c & 0x3FF)));
        } else {
            out.append(static_cast<unsigned short>(c));
        }
    }
    return out;
}

} // namespace

bool environmentVariable(const char16_t* name, PathString* value) {
    std::string narrow;
    for (const char16_t* p = name; *p; ++p)
        narrow += static_cast<char>(*p); // variable names are ASCII
    const char* v = std::getenv(narrow.c_str());
    if (!v)
        return false;
    value->assign(windowsShaped(v));
    return true;
}

bool runningProgramFolder(PathString* folder) {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    // readlink cuts a long name without an error, so a completely filled buffer counts as a
    // failure.
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return false;
    path.resize(static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    path.resize(slash);
    folder->assign(windowsShaped(path));
    return true;
}

} // namespace userdic

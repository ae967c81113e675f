#include "kbl/base/FilePlatform.h"

#include <wchar.h>

namespace KBL {
namespace FilePlatform {

std::FILE* openWide(const unsigned short* path, const char* mode) {
    wchar_t wideMode[8];
    unsigned i = 0;
    for (; mode[i] && i + 1 < sizeof wideMode / sizeof wideMode[0]; ++i)
        wideMode[i] = static_cast<wchar_t>(mode[i]);
    wideMode[i] = 0;
    // wchar_t is a UTF-16 unit on Windows, so the path passes as it is.
    return _wfopen(reinterpret_cast<const wchar_t*>(path), wideMode);
}

} // namespace FilePlatform
} // namespace KBL

/*
 * Positions corpus files with 64-bit calls, because long, which fseek and ftell use, has 32 bits
 * on Windows. A successful size leaves the position at the end.
 */
#include "editor/engine/translation/CorpusPlatform.h"

#include <windows.h>

namespace CorpusPlatform {

const unsigned short kPathSeparator = '\\';

bool seek(std::FILE* f, std::uint64_t offset) {
    return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool size(std::FILE* f, std::uint64_t* bytes) {
    if (_fseeki64(f, 0, SEEK_END) != 0)
        return false;
    __int64 end = _ftelli64(f);
    if (end < 0)
        return false;
    *bytes = static_cast<std::uint64_t>(end);
    return true;
}

} // namespace CorpusPlatform

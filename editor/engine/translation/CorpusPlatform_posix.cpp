/*
 * Positions corpus files with the off_t calls of POSIX. A successful size leaves the position at
 * the end, so callers must seek before they read.
 */
#include "editor/engine/translation/CorpusPlatform.h"

#include <sys/types.h>

namespace CorpusPlatform {

const unsigned short kPathSeparator = '/';

bool seek(std::FILE* f, std::uint64_t offset) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool size(std::FILE* f, std::uint64_t* bytes) {
    if (fseeko(f, 0, SEEK_END) != 0)
        return false;
    off_t end = ftello(f);
    if (end < 0)
        return false;
    *bytes = static_cast<std::uint64_t>(end);
    return true;
}

} // namespace CorpusPlatform

/*
 * Opens files for UTF-16 paths by passing them as UTF-8 to fopen, backslashes unchanged.
 */
#include "kbl/base/FilePlatform.h"
#include "kbl/posix/PosixPath.h"

#include <string>

namespace KBL {
namespace FilePlatform {

std::FILE* openWide(const unsigned short* path, const char* mode) {
    return std::fopen(posixPath(path, false).c_str(), mode);
}

} // namespace FilePlatform
} // namespace KBL

/*
 * Replaces a read-only file's attributes with the archive bit alone; a path whose attributes
 * cannot be read counts as writable.
 */
#include "legacy/brfiles/FileAttributes.h"

#include <windows.h>

namespace legacy {

bool makeWritable(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return true;
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_ARCHIVE) != 0;
}

} // namespace legacy

/*
 * Adds the owner's write bit and keeps the other mode bits; a path stat cannot read counts as
 * writable.
 */
#include "legacy/brfiles/FileAttributes.h"

#include <sys/stat.h>

namespace legacy {

bool makeWritable(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || (st.st_mode & S_IWUSR) != 0)
        return true;
    return chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

} // namespace legacy

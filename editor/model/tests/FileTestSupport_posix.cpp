/*
 * Sets a test file's read-only mark through its permission bits, after turning the backslash path
 * into a POSIX one.
 */
#include "editor/model/tests/FileTestSupport.h"

#include <sys/stat.h>

#include <string>

bool setReadOnly(const PathString& path, bool readOnly) {
    std::string name;
    for (unsigned i = 0; i < path.length(); ++i) {
        unsigned short c = path.data()[i];
        if (c >= 0x80)
            return false; // the tests name these files in ASCII
        name += c == '\\' ? '/' : static_cast<char>(c);
    }
    // 0444 takes the write bits away, 0644 returns the owner's.
    return chmod(name.c_str(), readOnly ? 0444 : 0644) == 0;
}

bool readOnlyBlocksDeletion() { return false; }

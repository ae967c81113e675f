/*
 * Replaces the target through MoveFileExA, which with write-through returns only after the move is
 * on disk.
 */
#include "legacy/brfiles/FileReplace.h"

#include <windows.h>

namespace legacy {

bool replaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace legacy

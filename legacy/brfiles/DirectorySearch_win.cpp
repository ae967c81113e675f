/*
 * Passes the whole pattern to the system's own search and lists the entries in the order it gives
 * them.
 */
#include "legacy/brfiles/DirectorySearch.h"

#include <windows.h>

namespace legacy {

std::vector<FoundEntry> findEntries(const std::string& pattern) {
    std::vector<FoundEntry> found;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    // FindFirstFileA has already filled in the first entry, so it is stored before the next is
    // asked for.
    do {
        found.push_back(FoundEntry{data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

} // namespace legacy

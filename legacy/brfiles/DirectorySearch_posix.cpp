/*
 * Splits the pattern at its last slash or backslash, reads that folder and keeps the names that
 * fnmatch accepts, sorted by name.
 */
#include "legacy/brfiles/DirectorySearch.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace legacy {

std::vector<FoundEntry> findEntries(const std::string& pattern) {
    std::vector<FoundEntry> found;
    size_t slash = pattern.find_last_of("/\\");
    // A slash in first place is the root itself and is kept: "/a*" searches "/", while "x/a*"
    // searches "x".
    std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // "*.*" matches every name on the other side, dot or none.
    if (name == "*.*")
        name = "*";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    while (dirent* e = readdir(dir)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == ".." || fnmatch(name.c_str(), entry.c_str(), FNM_CASEFOLD) != 0)
            continue;
        struct stat st;
        // stat follows links, so a link to a folder counts as a folder; an entry that stat cannot
        // reach is listed as no folder.
        bool isFolder = stat((folder + "/" + entry).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        found.push_back(FoundEntry{entry, isFolder});
    }
    closedir(dir);
    // The same order on every run.
    std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    return found;
}

} // namespace legacy

#ifndef LEGACY_BRFILES_DIRECTORYSEARCH_H
#define LEGACY_BRFILES_DIRECTORYSEARCH_H

// The entries of a folder that match a name pattern, as the system's
// directory search gives them.

#include <string>
#include <vector>

namespace legacy {

struct FoundEntry {
    std::string name; // the entry's name, without its folder
    bool folder;
};

// Every entry of the pattern's folder (the current one when it names none)
// whose name matches the pattern's last component, with "*" and "?" as
// wildcards and letter case ignored; folders included. None when the
// folder cannot be read.
std::vector<FoundEntry> findEntries(const std::string& pattern);

} // namespace legacy

#endif

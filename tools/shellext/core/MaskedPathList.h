#ifndef TOOLS_SHELLEXT_CORE_MASKEDPATHLIST_H
#define TOOLS_SHELLEXT_CORE_MASKEDPATHLIST_H

#include <deque>
#include <mutex>
#include <string>

// The selection Explorer hands the extension: its paths under a mutex and
// the actions the whole selection offers.
class MaskedPathList {
public:
    // Deletes all paths and offers all actions again.
    void clearAndReset();
    // Deletes the paths; the mask keeps its value.
    void clearPaths();
    // Appends the path and combines its actions into the mask.
    void append(const std::u16string& path);
    int mask() const;
    std::size_t size() const;
    std::deque<std::u16string> paths() const;

private:
    mutable std::mutex mutex;
    std::deque<std::u16string> list;
    int actionMask = 7;
};

#endif

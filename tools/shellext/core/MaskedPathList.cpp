/*
 * Keeps the selected paths and the running action mask behind one mutex, which each method holds
 * for its whole body.
 */
#include "tools/shellext/core/MaskedPathList.h"

#include "tools/shellext/core/ShellMenuTable.h"

void MaskedPathList::clearAndReset() {
    std::lock_guard<std::mutex> lock(mutex);
    list.clear();
    actionMask = ShellAllActions;
}

void MaskedPathList::clearPaths() {
    std::lock_guard<std::mutex> lock(mutex);
    list.clear();
}

void MaskedPathList::append(const std::u16string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back(path);
    // From 7, a .vrf file (3) gives 3 and a second one keeps it.
    actionMask = combineActionMask(actionMask, actionMaskOfPath(path));
}

int MaskedPathList::mask() const {
    std::lock_guard<std::mutex> lock(mutex);
    return actionMask;
}

std::size_t MaskedPathList::size() const {
    std::lock_guard<std::mutex> lock(mutex);
    return list.size();
}

std::deque<std::u16string> MaskedPathList::paths() const {
    // The copy is made under the lock, so the caller can walk it without holding one.
    std::lock_guard<std::mutex> lock(mutex);
    return list;
}

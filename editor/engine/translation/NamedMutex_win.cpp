/*
 * Wraps a Win32 named mutex: create must come before wait, and each wait that gains ownership
 * needs its own release.
 */
#include "editor/engine/translation/NamedMutex.h"

#include <windows.h>

NamedMutex::~NamedMutex() {
    if (handle)
        CloseHandle(static_cast<HANDLE>(handle));
}

bool NamedMutex::create(const char* name) {
    // A repeated create would otherwise lose the earlier handle without closing it.
    if (handle)
        CloseHandle(static_cast<HANDLE>(handle));
    handle = CreateMutexA(nullptr, FALSE, name);
    return handle != nullptr;
}

NamedMutex::Wait NamedMutex::wait() {
    if (!handle)
        return Failed;
    switch (WaitForSingleObject(static_cast<HANDLE>(handle), INFINITE)) {
    case WAIT_OBJECT_0:
        return Acquired;
    // Windows has already passed ownership to this thread, so release is due here too.
    case WAIT_ABANDONED:
        return Abandoned;
    default:
        return Failed;
    }
}

void NamedMutex::release() {
    if (handle)
        ReleaseMutex(static_cast<HANDLE>(handle));
}

/*
 * Decides whether a starting program becomes the running instance or passes its command line to an
 * existing one. waitForRunningInstance takes the mutex and reads the window handle from the shared
 * mapping. If that window is live, sendCommandLine may follow; if not, the mutex stays held until
 * publishInstanceWindow has written the new handle, so a second start waits and then finds it.
 */
#include "SingleInstance.h"

#include "editor/app/core/InstanceHandover.h"

#include <cstdint>

namespace {

const wchar_t* wide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// A published handle can outlive its window and be reused by another, so the class name is
// compared as well.
bool isMessageWindow(HWND window) {
    wchar_t name[64];
    if (!window || !IsWindow(window) || !GetClassNameW(window, name, 64))
        return false;
    return lstrcmpW(name, wide(kMessageWindowClass)) == 0;
}

} // namespace

SingleInstance::SingleInstance() {
    // A failure leaves a null handle, whose wait returns at once: the start
    // proceeds as if it held the mutex.
    mutex = CreateMutexA(nullptr, FALSE, "vr2002 nurevo mutex");
    // The published window lives in the session's own namespace, sized for
    // a handle of either pointer width.
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(std::uint64_t),
                                 wide(kInstanceMappingName));
}

SingleInstance::~SingleInstance() {
    releaseMutex();
    if (mapping)
        CloseHandle(mapping);
}

bool SingleInstance::waitForRunningInstance() {
    if (mutex) {
        DWORD r = WaitForSingleObject(mutex, INFINITE);
        // An abandoned mutex counts as held: its owner ended without releasing it, and ownership
        // has passed to this thread.
        held = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    // Stays 0 if the mapping cannot be read; a new mapping is also zero-filled, so 0 means nothing
    // was published.
    std::uint64_t published = 0;
    if (mapping) {
        if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof published)) {
            published = *static_cast<const volatile std::uint64_t*>(view);
            UnmapViewOfFile(view);
        }
    }
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(published));
    if (decideHandover(static_cast<std::uintptr_t>(published), isMessageWindow(window)) != HandoverDecision::HandOver)
        return false;
    runningWindow = window;
    releaseMutex();
    return true;
}

bool SingleInstance::sendCommandLine(const std::u16string& line) {
    COPYDATASTRUCT data{};
    data.dwData = kCommandLineDataWord;
    // The size is in bytes and includes the terminator: a line of 5 characters gives (5 + 1) * 2 =
    // 12.
    data.cbData = static_cast<DWORD>((line.size() + 1) * sizeof(char16_t));
    data.lpData = const_cast<char16_t*>(line.c_str());
    DWORD_PTR taken = 0;
    LRESULT sent = SendMessageTimeoutW(runningWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                       SMTO_NORMAL | SMTO_ABORTIFHUNG, kHandoverTimeoutMs, &taken);
    // Both are needed: sent is 0 on a time-out or failure, and taken is 0 when the receiver
    // refused the line.
    return sent != 0 && taken != 0;
}

void SingleInstance::publishInstanceWindow(HWND window) {
    if (mapping) {
        if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(std::uint64_t))) {
            *static_cast<volatile std::uint64_t*>(view) =
                static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
            UnmapViewOfFile(view);
        }
    }
    // Released only after the handle is written, or the next start could read the old value.
    releaseMutex();
}

void SingleInstance::releaseMutex() {
    if (!mutex)
        return;
    // Only the owning thread may release a mutex, hence the flag. Clearing the handle below makes
    // a repeated call, such as the destructor's, harmless.
    if (held)
        ReleaseMutex(mutex);
    held = false;
    CloseHandle(mutex);
    mutex = nullptr;
}

#include "kbl/base/Mutex.h"

#include <windows.h>

namespace KBL {

Mutex::Mutex() : handle(CreateMutexA(nullptr, FALSE, nullptr)) {}

Mutex::~Mutex() { CloseHandle(static_cast<HANDLE>(handle)); }

void Mutex::lock() { WaitForSingleObject(static_cast<HANDLE>(handle), INFINITE); }

int Mutex::unlock() { return ReleaseMutex(static_cast<HANDLE>(handle)); }

int Mutex::tryLock() {
    switch (WaitForSingleObject(static_cast<HANDLE>(handle), 0)) {
    case WAIT_OBJECT_0:
        return 0;
    // The wait that finds an abandoned mutex gives it to the caller: report
    // the ownership, or nobody would ever release it again.
    case WAIT_ABANDONED:
        return 0;
    case WAIT_TIMEOUT:
        return 16;
    default:
        return 22;
    }
}

} // namespace KBL

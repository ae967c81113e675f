#include "kbl/base/ThreadPlatform.h"

#include <windows.h>
#include <process.h>

namespace KBL {
namespace ThreadPlatform {

namespace {

// The C run-time calls a thread procedure with the stdcall convention on
// 32-bit Windows; the library's procedures are plain functions.
struct Start {
    ThreadProc proc;
    void* arg;
};

unsigned __stdcall entry(void* p) {
    Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    return start.proc(start.arg);
}

} // namespace

void* create(unsigned stackSize, ThreadProc proc, void* arg, unsigned* threadId) {
    Start* start = new Start{proc, arg};
    uintptr_t h = _beginthreadex(nullptr, stackSize, entry, start, CREATE_SUSPENDED, threadId);
    if (!h)
        delete start;
    return reinterpret_cast<void*>(h);
}

void resume(void* handle) { ResumeThread(static_cast<HANDLE>(handle)); }

bool wait(void* handle) {
    return WaitForSingleObject(static_cast<HANDLE>(handle), INFINITE) == WAIT_OBJECT_0;
}

bool exitCode(void* handle, unsigned* code) {
    DWORD value = 0;
    if (!GetExitCodeThread(static_cast<HANDLE>(handle), &value))
        return false;
    *code = value;
    return true;
}

void close(void* handle) { CloseHandle(static_cast<HANDLE>(handle)); }

void exitCurrent(unsigned code) {
    ExitThread(code);
}

} // namespace ThreadPlatform
} // namespace KBL

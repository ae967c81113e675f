/*
 * Runs an object's body on a new thread, through two classes that share one start routine and
 * differ in where the result goes. The new thread calls run, then onExit, releases its block pool
 * cache and, with autoDelete, deletes the object.
 */
#include "kbl/base/Thread.h"

#include "kbl/base/BlockPool.h"
#include "kbl/base/ThreadPlatform.h"

namespace KBL {

StartedThread::StartedThread(bool autoDel, unsigned stack)
    : autoDelete(autoDel), handle(nullptr), threadId(0), started(false), stackSize(stack) {}

StartedThread::~StartedThread() {
    if (started)
        ThreadPlatform::close(handle);
}

bool StartedThread::startWith(unsigned (*entry)(void*), void* self) {
    if (started)
        return false;
    unsigned id = 0;
    void* h = ThreadPlatform::create(stackSize, entry, self, &id);
    if (!h)
        return false;
    // These are set while the thread is still held back: once it runs, the object may be gone, and
    // the destructor needs started and handle to close it.
    handle = h;
    threadId = id;
    started = true;
    // From here on a thread with autoDelete may free the object at any time.
    ThreadPlatform::resume(h);
    return true;
}

PosixThread::PosixThread(bool autoDel, unsigned stack) : StartedThread(autoDel, stack), result(0) {}

PosixThread::~PosixThread() {}

bool PosixThread::start() { return startWith(&PosixThread::threadMain, this); }

unsigned PosixThread::threadMain(void* arg) {
    PosixThread* self = static_cast<PosixThread*>(arg);
    self->result = self->run();
    self->onExit();
    BlockPool::releaseThreadCache();
    if (self->autoDelete)
        delete self;
    // The body's result stays in the object; the thread itself exits with 0.
    return 0;
}

bool PosixThread::join(int* code) {
    if (!started)
        return false;
    ThreadPlatform::wait(handle);
    // Only tests that the handle can be queried; the caller gets result, because threadMain
    // returns 0 whatever run answered.
    unsigned exitCode = 0;
    if (!ThreadPlatform::exitCode(handle, &exitCode))
        return false;
    *code = result;
    return true;
}

PthreadWin::PthreadWin(unsigned stack, bool autoDel) : StartedThread(autoDel, stack) {}

PthreadWin::~PthreadWin() {}

bool PthreadWin::start() { return startWith(&PthreadWin::threadMain, this); }

unsigned PthreadWin::threadMain(void* arg) {
    PthreadWin* self = static_cast<PthreadWin*>(arg);
    // Held in a local because the object may be deleted before the return.
    int value = self->run();
    self->onExit();
    BlockPool::releaseThreadCache();
    if (self->autoDelete)
        delete self;
    return static_cast<unsigned>(value);
}

void threadExit(unsigned code) { ThreadPlatform::exitCurrent(code); }

} // namespace KBL

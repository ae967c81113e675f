#ifndef KBL_BASE_THREADPLATFORM_H
#define KBL_BASE_THREADPLATFORM_H

// The platform seam of the thread classes: Windows threads on one side and
// POSIX threads made to behave like them (a handle that outlives the thread,
// an exit code, close without join) on the other.

namespace KBL {
namespace ThreadPlatform {

typedef unsigned (*ThreadProc)(void* arg);

// Creates a thread that waits until `resume`; answers its handle, or null
// when it could not be created. Holding it back lets the creator record the
// handle before a self-deleting thread can free the object that keeps it.
void* create(unsigned stackSize, ThreadProc proc, void* arg, unsigned* threadId);
void resume(void* handle);
// Waits for the thread without time-out.
bool wait(void* handle);
// The thread's exit code; 259 (still active) while it runs. False when the
// handle cannot be queried.
bool exitCode(void* handle, unsigned* code);
void close(void* handle);
// Ends the calling thread at once with the given exit code.
[[noreturn]] void exitCurrent(unsigned code);

} // namespace ThreadPlatform
} // namespace KBL

#endif

#ifndef KBL_BASE_THREAD_H
#define KBL_BASE_THREAD_H

namespace KBL {

// A joinable thread whose object keeps the body's result. The editor's
// update worker derives from it.
class PosixThread {
public:
    PosixThread(bool autoDelete, unsigned stackSize);

    // The thread body, run on the new thread.
    virtual int run() { return 0; }
    // Called on the thread after run.
    virtual void onExit() {}
    // Closes the handle when started; it neither waits for nor stops the thread.
    virtual ~PosixThread();

    PosixThread(const PosixThread&) = delete;
    PosixThread& operator=(const PosixThread&) = delete;

    bool start();
    // Waits for the thread, then stores the body's result at code. A thread
    // with autoDelete must not be joined: its object is gone when it ends.
    bool join(int* code);

    bool autoDelete;
    void* handle;
    unsigned threadId;
    int result;
    bool started;
    unsigned stackSize;

private:
    static unsigned threadMain(void* self);
};

// A thread whose exit code is the body's result. The editor's named-pipe
// server derives from it. Note the constructor's argument order.
class PthreadWin {
public:
    PthreadWin(unsigned stackSize, bool autoDelete);

    virtual int run() { return 0; }
    virtual void onExit() {}
    virtual ~PthreadWin();

    PthreadWin(const PthreadWin&) = delete;
    PthreadWin& operator=(const PthreadWin&) = delete;

    bool start();

    bool autoDelete;
    void* handle;
    unsigned threadId;
    bool started;
    unsigned stackSize;

private:
    static unsigned threadMain(void* self);
};

// Ends the calling thread at once with that exit code: no hook runs and
// nothing is deleted.
[[noreturn]] void threadExit(unsigned code);

} // namespace KBL

#endif

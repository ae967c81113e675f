#ifndef KBL_BASE_THREAD_H
#define KBL_BASE_THREAD_H

namespace KBL {

// The thread both kinds below start: its handle and id once started, and
// the start itself, which the two share.
class StartedThread {
public:
    StartedThread(const StartedThread&) = delete;
    StartedThread& operator=(const StartedThread&) = delete;

    bool autoDelete;
    void* handle;
    unsigned threadId;
    bool started;
    unsigned stackSize;

protected:
    StartedThread(bool autoDelete, unsigned stackSize);
    // Closes the handle when started; it neither waits for nor stops the thread.
    ~StartedThread();
    // Runs entry(self) on a new thread; false when already started or when
    // no thread could be made.
    bool startWith(unsigned (*entry)(void*), void* self);
};

// A joinable thread whose object keeps the body's result. The editor's
// update worker derives from it.
class PosixThread : public StartedThread {
public:
    PosixThread(bool autoDelete, unsigned stackSize);

    // The thread body, run on the new thread.
    virtual int run() { return 0; }
    // Called on the thread after run.
    virtual void onExit() {}
    virtual ~PosixThread();

    bool start();
    // Waits for the thread, then stores the body's result at code. A thread
    // with autoDelete must not be joined: its object is gone when it ends.
    bool join(int* code);

    int result;

private:
    static unsigned threadMain(void* self);
};

// A thread whose exit code is the body's result. The editor's named-pipe
// server derives from it. Note the constructor's argument order.
class PthreadWin : public StartedThread {
public:
    PthreadWin(unsigned stackSize, bool autoDelete);

    virtual int run() { return 0; }
    virtual void onExit() {}
    virtual ~PthreadWin();

    bool start();

private:
    static unsigned threadMain(void* self);
};

// Ends the calling thread at once with that exit code: no hook runs and
// nothing is deleted.
[[noreturn]] void threadExit(unsigned code);

} // namespace KBL

#endif

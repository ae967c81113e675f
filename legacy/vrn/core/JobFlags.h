#ifndef LEGACY_VRN_CORE_JOBFLAGS_H
#define LEGACY_VRN_CORE_JOBFLAGS_H

// The go and abort requests that the window thread (menu, dialogs, the
// caller's messages) hands to the job thread. Set on one thread and taken
// on the other, so they are atomic, and a job that must wait for one
// sleeps on a condition instead of spinning.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace legacy {

class JobFlags {
public:
    enum Key { None = 0, Go = 13, Abort = 27 };

    void setGo();
    void setAbort();

    // Takes a waiting request: abort first, then go; None when neither.
    int poll();
    // Sleeps until a request comes (or one is already there) and takes it;
    // None when timeoutMs passed first (a negative time-out waits for ever).
    int wait(int timeoutMs);

private:
    void signal(std::atomic<bool>* flag);

    std::atomic<bool> go{false};
    std::atomic<bool> abort{false};
    std::mutex mutex;
    std::condition_variable changed;
};

} // namespace legacy

#endif

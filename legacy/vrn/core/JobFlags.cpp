#include "legacy/vrn/core/JobFlags.h"

#include <chrono>

namespace legacy {

void JobFlags::signal(std::atomic<bool>* flag) {
    {
        // The store under the mutex, so a waiter between its check and its
        // sleep cannot miss the notification.
        std::lock_guard<std::mutex> lock(mutex);
        flag->store(true);
    }
    changed.notify_all();
}

void JobFlags::setGo() { signal(&go); }

void JobFlags::setAbort() { signal(&abort); }

int JobFlags::poll() {
    if (abort.exchange(false))
        return Abort;
    if (go.exchange(false))
        return Go;
    return None;
}

int JobFlags::wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    auto ready = [this] { return abort.load() || go.load(); };
    if (timeoutMs < 0)
        changed.wait(lock, ready);
    else if (!changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return None;
    return poll();
}

} // namespace legacy

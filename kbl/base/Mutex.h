#ifndef KBL_BASE_MUTEX_H
#define KBL_BASE_MUTEX_H

namespace KBL {

// An unnamed, recursive mutex: the owning thread may lock it again and must
// unlock it as many times.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Waits without time-out.
    void lock();
    // Answers non-zero on success.
    int unlock();
    // Does not wait. Answers POSIX error numbers: 0 when the caller now owns
    // the mutex (also when its last owner ended without releasing it), 16
    // (EBUSY) when another thread holds it, 22 (EINVAL) on any other failure.
    int tryLock();

    void* handle;
};

} // namespace KBL

#endif

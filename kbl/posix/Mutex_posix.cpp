#include "kbl/base/Mutex.h"

#include <errno.h>
#include <pthread.h>

namespace KBL {

namespace {

pthread_mutex_t* native(void* handle) { return static_cast<pthread_mutex_t*>(handle); }

// A robust mutex tells the next locker that its owner ended while holding
// it; like a Windows wait on an abandoned mutex, that locker now owns it.
int recover(pthread_mutex_t* m, int rc) {
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(m);
        return 0;
    }
    return rc;
}

} // namespace

Mutex::Mutex() {
    pthread_mutex_t* m = new pthread_mutex_t;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
    handle = m;
}

Mutex::~Mutex() {
    pthread_mutex_destroy(native(handle));
    delete native(handle);
}

void Mutex::lock() { recover(native(handle), pthread_mutex_lock(native(handle))); }

int Mutex::unlock() { return pthread_mutex_unlock(native(handle)) == 0 ? 1 : 0; }

int Mutex::tryLock() {
    int rc = recover(native(handle), pthread_mutex_trylock(native(handle)));
    if (rc == 0)
        return 0;
    return rc == EBUSY ? 16 : 22;
}

} // namespace KBL

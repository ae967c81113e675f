#include "editor/engine/translation/NamedMutex.h"

#include <pthread.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace {

// One robust, recursive mutex per name for the life of the process, so
// that a thread that ends while owning it leaves it abandoned, not locked.
pthread_mutex_t* mutexNamed(const char* name) {
    static std::mutex guard;
    // Never destroyed: a mutex may still be held while the process ends.
    static std::map<std::string, pthread_mutex_t*>& named = *new std::map<std::string, pthread_mutex_t*>;
    std::lock_guard<std::mutex> lock(guard);
    pthread_mutex_t*& m = named[name ? name : ""];
    if (!m) {
        pthread_mutexattr_t a;
        pthread_mutexattr_init(&a);
        pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
        m = new pthread_mutex_t;
        if (pthread_mutex_init(m, &a) != 0) {
            delete m;
            m = nullptr;
        }
        pthread_mutexattr_destroy(&a);
    }
    return m;
}

} // namespace

NamedMutex::~NamedMutex() {}

bool NamedMutex::create(const char* name) {
    handle = mutexNamed(name);
    return handle != nullptr;
}

NamedMutex::Wait NamedMutex::wait() {
    if (!handle)
        return Failed;
    pthread_mutex_t* m = static_cast<pthread_mutex_t*>(handle);
    switch (pthread_mutex_lock(m)) {
    case 0:
        return Acquired;
    case EOWNERDEAD:
        pthread_mutex_consistent(m);
        return Abandoned;
    default:
        return Failed;
    }
}

void NamedMutex::release() {
    if (handle)
        pthread_mutex_unlock(static_cast<pthread_mutex_t*>(handle));
}

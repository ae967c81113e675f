#ifndef EDITOR_ENGINE_TRANSLATION_NAMEDMUTEX_H
#define EDITOR_ENGINE_TRANSLATION_NAMEDMUTEX_H

// A mutex known by name to every user of that name; the owning thread may
// take it again. On Windows the name reaches across processes; the native
// side serialises the threads of this process only.
class NamedMutex {
public:
    enum Wait {
        Acquired,
        Abandoned, // its last owner ended without releasing it: now ours
        Failed     // not ours: nothing may be done under it
    };

    NamedMutex() : handle(nullptr) {}
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Opens or creates the mutex, not owned; false on failure.
    bool create(const char* name);
    // Waits without time-out; a mutex never created gives Failed.
    Wait wait();
    void release();

private:
    void* handle;
};

#endif

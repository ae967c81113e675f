#include "kbl/base/ThreadPlatform.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace KBL {
namespace ThreadPlatform {

namespace {

const unsigned kStillActive = 259;

// What a Windows thread handle gives: it outlives the thread, holds the
// exit code and can be waited on. Two owners share it, the thread and the
// handle's holder; the last one to let go deletes it. A wait joins the
// thread, so that it returns only once the thread has really ended (and,
// among other things, released its hold on robust mutexes); closing an
// unjoined handle detaches the thread.
struct ThreadBlock {
    ThreadProc proc;
    void* arg;
    pthread_t thread;
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    bool finished = false;
    bool joining = false;
    bool joined = false;
    unsigned code = kStillActive;
    std::atomic<int> owners{2};
};

thread_local ThreadBlock* currentBlock = nullptr;
std::atomic<unsigned> nextThreadId{1};

void letGo(ThreadBlock* block) {
    if (--block->owners == 0)
        delete block;
}

void finish(ThreadBlock* block, unsigned code) {
    {
        std::lock_guard<std::mutex> guard(block->lock);
        block->finished = true;
        block->code = code;
    }
    block->changed.notify_all();
    letGo(block);
}

// A thread ended by exitCurrent unwinds through here; the cleanup handler
// records its code the same way as a normal return.
struct ExitRequest {
    unsigned code;
};

void* trampoline(void* arg) {
    ThreadBlock* block = static_cast<ThreadBlock*>(arg);
    {
        std::unique_lock<std::mutex> guard(block->lock);
        block->changed.wait(guard, [block] { return block->released; });
    }
    currentBlock = block;
    unsigned code;
    try {
        code = block->proc(block->arg);
    } catch (const ExitRequest& request) {
        code = request.code;
    }
    currentBlock = nullptr;
    finish(block, code);
    return nullptr;
}

} // namespace

void* create(unsigned stackSize, ThreadProc proc, void* arg, unsigned* threadId) {
    ThreadBlock* block = new ThreadBlock;
    block->proc = proc;
    block->arg = arg;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize)
        pthread_attr_setstacksize(&attr, stackSize < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : stackSize);
    int rc = pthread_create(&block->thread, &attr, trampoline, block);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete block;
        return nullptr;
    }
    if (threadId)
        *threadId = nextThreadId++;
    return block;
}

void resume(void* handle) {
    ThreadBlock* block = static_cast<ThreadBlock*>(handle);
    {
        std::lock_guard<std::mutex> guard(block->lock);
        block->released = true;
    }
    block->changed.notify_all();
}

bool wait(void* handle) {
    ThreadBlock* block = static_cast<ThreadBlock*>(handle);
    std::unique_lock<std::mutex> guard(block->lock);
    if (block->joined)
        return true;
    if (block->joining) {
        block->changed.wait(guard, [block] { return block->joined; });
        return true;
    }
    block->joining = true;
    guard.unlock();
    pthread_join(block->thread, nullptr);
    guard.lock();
    block->joined = true;
    block->changed.notify_all();
    return true;
}

bool exitCode(void* handle, unsigned* code) {
    if (!handle)
        return false;
    ThreadBlock* block = static_cast<ThreadBlock*>(handle);
    std::lock_guard<std::mutex> guard(block->lock);
    *code = block->code;
    return true;
}

void close(void* handle) {
    if (!handle)
        return;
    ThreadBlock* block = static_cast<ThreadBlock*>(handle);
    {
        std::lock_guard<std::mutex> guard(block->lock);
        if (!block->joined && !block->joining) {
            pthread_detach(block->thread);
            block->joined = true;
        }
    }
    letGo(block);
}

void exitCurrent(unsigned code) {
    if (currentBlock)
        throw ExitRequest{code};
    // A thread this library did not start has no block to record the code in.
    pthread_exit(nullptr);
}

} // namespace ThreadPlatform
} // namespace KBL

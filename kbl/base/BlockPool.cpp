#include "kbl/base/BlockPool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace KBL {

#ifdef VOREL_PLAIN_HEAP
const bool BlockPool::kInUse = false;
#else
const bool BlockPool::kInUse = true;
#endif

namespace {

const std::size_t kClasses = BlockPool::kLargest / BlockPool::kGrain;
const std::size_t kSlabBytes = 256 * 1024;
// The slab header keeps blocks aligned as the general heap would.
const std::size_t kSlabHeader = 16;
// A thread keeps at most kKeep free blocks of a size; beyond that it hands
// its whole list to the shared lists as one batch, and takes one batch back
// when it has none, so that the lock is taken once per batch, not once per
// block, and no list is ever walked (a free block is usually cold).
const int kKeep = 2048;

// A free block; the first of a batch also links the next batch. Blocks are
// at least two pointers wide for that.
struct FreeBlock {
    FreeBlock* next;
    FreeBlock* nextBatch;
};

// The free blocks of one thread and the unused tail of the slab it cuts
// from, per size. Plain data, zero at the start of each thread. The count is
// only a measure of when to hand over: it goes below zero when the thread
// uses blocks of a batch it took.
struct ThreadCache {
    FreeBlock* free[kClasses];
    int count[kClasses];
    char* tail[kClasses];
    char* tailEnd[kClasses];
};

thread_local ThreadCache cache;

// Shared by every thread, under the lock: the batches handed over, and the
// newest slab. Each slab starts with the address of the one made before it,
// so that every slab stays reachable (leak checkers see it held, not lost).
FreeBlock* sharedBatches[kClasses];
void* newestSlab;
std::atomic_flag lock = ATOMIC_FLAG_INIT;

struct Guard {
    Guard() {
        while (lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Guard() { lock.clear(std::memory_order_release); }
};

std::size_t classOf(std::size_t bytes) {
    return bytes < sizeof(FreeBlock) ? (sizeof(FreeBlock) - 1) / BlockPool::kGrain
                                     : (bytes - 1) / BlockPool::kGrain;
}

void* heapBlock(std::size_t bytes) {
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* refill(ThreadCache& c, std::size_t k) {
    const std::size_t blockBytes = (k + 1) * BlockPool::kGrain;
    if (c.tail[k] + blockBytes <= c.tailEnd[k]) {
        void* block = c.tail[k];
        c.tail[k] += blockBytes;
        return block;
    }
    {
        Guard g;
        if (FreeBlock* batch = sharedBatches[k]) {
            sharedBatches[k] = batch->nextBatch;
            c.free[k] = batch->next;
            c.count[k] = 0;
            return batch;
        }
    }
    char* slab = static_cast<char*>(std::malloc(kSlabBytes));
    if (!slab)
        throw std::bad_alloc();
    {
        Guard g;
        std::memcpy(slab, &newestSlab, sizeof newestSlab);
        newestSlab = slab;
    }
    c.tail[k] = slab + kSlabHeader + blockBytes;
    c.tailEnd[k] = slab + kSlabBytes;
    return slab + kSlabHeader;
}

void handOver(ThreadCache& c, std::size_t k) {
    FreeBlock* batch = c.free[k];
    c.free[k] = nullptr;
    c.count[k] = 0;
    Guard g;
    batch->nextBatch = sharedBatches[k];
    sharedBatches[k] = batch;
}

} // namespace

void* BlockPool::allocate(std::size_t bytes) {
    if (bytes > kLargest)
        return heapBlock(bytes);
    const std::size_t k = classOf(bytes);
    ThreadCache& c = cache;
    if (FreeBlock* b = c.free[k]) {
        FreeBlock* next = b->next;
        c.free[k] = next;
        --c.count[k];
        // A free block has usually left the cache since it was freed: start
        // loading the whole of the next one now (its object will write every
        // line of it), so that the next request does not wait.
        const char* p = reinterpret_cast<const char*>(next);
        __builtin_prefetch(p, 1);
        if (bytes > 64)
            __builtin_prefetch(p + 64, 1);
        if (bytes > 128)
            __builtin_prefetch(p + 128, 1);
        if (bytes > 192)
            __builtin_prefetch(p + 192, 1);
        return b;
    }
    return refill(c, k);
}

void BlockPool::release(void* block, std::size_t bytes) {
    if (!block)
        return;
    if (bytes > kLargest) {
        std::free(block);
        return;
    }
    const std::size_t k = classOf(bytes);
    ThreadCache& c = cache;
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = c.free[k];
    c.free[k] = b;
    if (++c.count[k] >= kKeep)
        handOver(c, k);
}

void BlockPool::releaseThreadCache() {
    ThreadCache& c = cache;
    for (std::size_t k = 0; k < kClasses; ++k)
        if (c.free[k])
            handOver(c, k);
}

void* BlockPool::resize(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (oldBytes <= kLargest && newBytes <= kLargest && classOf(oldBytes) == classOf(newBytes))
        return block;
    if (oldBytes > kLargest && newBytes > kLargest) {
        void* moved = std::realloc(block, newBytes);
        if (!moved)
            throw std::bad_alloc();
        return moved;
    }
    void* moved = allocate(newBytes);
    std::memcpy(moved, block, oldBytes < newBytes ? oldBytes : newBytes);
    release(block, oldBytes);
    return moved;
}

void* BlockPool::take(std::size_t bytes) { return kInUse ? allocate(bytes) : heapBlock(bytes); }

void BlockPool::give(void* block, std::size_t bytes) {
    if (kInUse)
        release(block, bytes);
    else
        std::free(block);
}

void* BlockPool::change(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (kInUse)
        return resize(block, oldBytes, newBytes);
    void* moved = std::realloc(block, newBytes ? newBytes : 1);
    if (!moved)
        throw std::bad_alloc();
    return moved;
}

} // namespace KBL

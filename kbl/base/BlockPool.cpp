#include "kbl/base/BlockPool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace KBL {

__thread BlockPool::ThreadCache BlockPool::cache;

namespace {

typedef BlockPool::FreeBlock FreeBlock;
typedef BlockPool::ThreadCache ThreadCache;
const std::size_t kClasses = BlockPool::kClasses;
const std::size_t kSlabBytes = 256 * 1024;
// Blocks are cut from a cache line boundary on: a block whose size is a
// multiple of a line (a node's) then spans no more lines than it must. The
// slab's first bytes, before that boundary, link the slabs.
const std::size_t kLine = 64;

char* firstBlockOf(char* slab) {
    std::size_t past = (reinterpret_cast<std::size_t>(slab) + sizeof(void*) + kLine - 1) & ~(kLine - 1);
    return reinterpret_cast<char*>(past);
}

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
            sharedBatches[k] = batch->further;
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
    char* first = firstBlockOf(slab);
    c.tail[k] = first + blockBytes;
    c.tailEnd[k] = slab + kSlabBytes;
    return first;
}

} // namespace

void BlockPool::handOver(ThreadCache& c, std::size_t k) {
    FreeBlock* batch = c.free[k];
    c.free[k] = nullptr;
    c.count[k] = 0;
    Guard g;
    batch->further = sharedBatches[k];
    sharedBatches[k] = batch;
}

void* BlockPool::allocate(std::size_t bytes) {
    if (bytes > kLargest)
        return heapBlock(bytes);
    const std::size_t k = classOf(bytes);
    ThreadCache& c = cache;
    if (void* b = popFree(c, k, bytes))
        return b;
    return refill(c, k);
}

void BlockPool::release(void* block, std::size_t bytes) {
    if (!block)
        return;
    if (bytes > kLargest) {
        std::free(block);
        return;
    }
    pushFree(cache, classOf(bytes), block);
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

// What take and give do when the thread has no free block of the size at
// hand, for a large block, or in the builds without the pool.
void* BlockPool::takeSlow(std::size_t bytes) {
    if (!kInUse || bytes > kLargest)
        return heapBlock(bytes);
    return refill(cache, classOf(bytes));
}

void BlockPool::giveSlow(void* block, std::size_t bytes) {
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

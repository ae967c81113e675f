#ifndef KBL_BASE_BLOCKPOOL_H
#define KBL_BASE_BLOCKPOOL_H

#include <cstddef>
#include <cstdint>

namespace KBL {

// Small blocks of memory for the many little objects of a document tree
// (nodes, their value buffers, attribute map entries). A tree of a few
// megabytes is hundreds of thousands of such blocks; the general heap spends
// much of the time of building and deleting it sorting and merging them.
// Here each size (in steps of kGrain bytes up to kLargest) has its own list
// of free blocks, cut from large slabs, so that taking and giving back a
// block is a pointer swap.
//
// Each thread takes and gives back blocks through lists of its own, without
// a lock. A thread with more free blocks of a size than it keeps gives them
// back to their slabs under a short lock, where a map of each slab marks its
// free blocks; a thread with none takes a slab's free blocks in address
// order. So a block may be freed by another thread than the one that took
// it, and however the blocks of a deleted tree were freed, the next tree
// takes them in the order they lie in memory and is laid out the way it is
// built, as a tree cut from new slabs is: taken in the order they came back,
// each tree opened after many others would lie a little more scattered.
// Slabs are never given back to the system: a freed block waits for the next
// object of its size, whichever document or thread asks for it. A thread
// that ends gives its free blocks back (releaseThreadCache; the library's
// threads do so on their way out).
//
// Blocks above kLargest go to the general heap. A block must be given back
// with the size it was taken with (rounded the same way).
class BlockPool {
public:
    static const std::size_t kGrain = 8;
    static const std::size_t kLargest = 256;

    // Whether the objects of the tree take their memory here. Off in the
    // builds with the address sanitizer, which must see every node as a heap
    // block of its own to report a use after free or an overrun.
#ifdef VOREL_PLAIN_HEAP
    static constexpr bool kInUse = false;
#else
    static constexpr bool kInUse = true;
#endif

    static void* allocate(std::size_t bytes);
    static void release(void* block, std::size_t bytes);
    // The block moved to a size of newBytes, its first min(old, new) bytes
    // kept; the same block when both round to the same size.
    static void* resize(void* block, std::size_t oldBytes, std::size_t newBytes);
    // Hands the calling thread's free blocks to the shared lists.
    static void releaseThreadCache();

    // The same three, or the general heap (malloc, free, realloc) when the
    // pool is not in use. Both throw std::bad_alloc when memory runs out.
    // Taking a block the thread has free and giving one back below the
    // hand-over mark are done here, in the caller: a tree takes one for
    // every node, value and map entry, and the size is nearly always known
    // where it is asked for, so the size class folds to a constant.
    static void* take(std::size_t bytes);
    static void give(void* block, std::size_t bytes);
    static void* change(void* block, std::size_t oldBytes, std::size_t newBytes);

    // A free block in a thread's list. Blocks are at least two pointers
    // wide for it.
    struct FreeBlock {
        FreeBlock* next;
        // The block kAhead places further down, whose loading starts when
        // this one is taken.
        FreeBlock* further;
    };
    // How many requests of a size ahead a free block starts loading: free
    // blocks are usually cold, and one request ahead leaves too little
    // time for a block to arrive.
    static const int kAhead = 5;
    static const std::size_t kClasses = kLargest / kGrain;

    // The free blocks of one thread and the unused tail of the slab it cuts
    // from, per size. Plain data, zero at the start of each thread. The
    // count is the length of the list.
    struct ThreadCache {
        FreeBlock* free[kClasses];
        int count[kClasses];
        char* tail[kClasses];
        char* tailEnd[kClasses];
        // A word taken from a slab's map: a bit for each free block from
        // runBase on.
        unsigned long long run[kClasses];
        char* runBase[kClasses];
    };
    // A thread keeps at most kKeep free blocks of a size; beyond that it
    // gives its whole list back to the slabs, and when it has none it takes
    // up to kKeep at once, so that the lock is taken once per list, not once
    // per block.
    static const int kKeep = 2048;

    static std::size_t classOf(std::size_t bytes) {
        return bytes < sizeof(FreeBlock) ? (sizeof(FreeBlock) - 1) / kGrain : (bytes - 1) / kGrain;
    }
    // The size of the blocks of a class.
    static std::size_t bytesOfClass(std::size_t k) { return (k + 1) * kGrain; }

private:
    // Plain data without a constructor, so that reaching it costs no
    // initialisation check on any path.
    static __thread ThreadCache cache;

    // The paths that leave the thread's list: the general heap, the free
    // blocks of a slab or a new slab, a hand-over.
    static void* takeSlow(std::size_t bytes);
    static void giveSlow(void* block, std::size_t bytes);
    static void handOver(ThreadCache& c, std::size_t k);
    static void* popFree(ThreadCache& c, std::size_t k, std::size_t bytes);
    static void* takeRun(ThreadCache& c, std::size_t k, std::size_t bytes);
    static void startLoading(std::uintptr_t block, std::size_t bytes);
    static void* refill(ThreadCache& c, std::size_t k);
    static void pushFree(ThreadCache& c, std::size_t k, void* block);
};

// Every line of a block of that size, to be written, fetched ahead of use.
// The block is given by its address: one ahead of a map word may lie past
// the end of its chunk, where a prefetch is harmless but pointer arithmetic
// is not allowed.
inline void BlockPool::startLoading(std::uintptr_t block, std::size_t bytes) {
    __builtin_prefetch(reinterpret_cast<const void*>(block), 1);
    if (bytes > 64)
        __builtin_prefetch(reinterpret_cast<const void*>(block + 64), 1);
    if (bytes > 128)
        __builtin_prefetch(reinterpret_cast<const void*>(block + 128), 1);
    if (bytes > 192)
        __builtin_prefetch(reinterpret_cast<const void*>(block + 192), 1);
}

// Both the pool's own entry points and take and give go through these two,
// so that the tests of allocate and release cover the inline paths as well.
inline void* BlockPool::popFree(ThreadCache& c, std::size_t k, std::size_t bytes) {
    FreeBlock* b = c.free[k];
    if (!b)
        return nullptr;
    c.free[k] = b->next;
    --c.count[k];
    // A free block has usually left the cache since it was freed: start
    // loading the whole of the one a few requests on now (its object will
    // write every line of it), so that that request does not wait.
    if (b->further)
        startLoading(reinterpret_cast<std::uintptr_t>(b->further), bytes);
    return b;
}

// The next block of the word the thread took from a slab's map, the one
// kAhead blocks on starting to load; null when the word is used up.
inline void* BlockPool::takeRun(ThreadCache& c, std::size_t k, std::size_t bytes) {
    unsigned long long run = c.run[k];
    if (!run)
        return nullptr;
    c.run[k] = run & (run - 1);
    const std::size_t blockBytes = bytesOfClass(k);
    char* block = c.runBase[k] + static_cast<std::size_t>(__builtin_ctzll(run)) * blockBytes;
    startLoading(reinterpret_cast<std::uintptr_t>(block) + kAhead * blockBytes, bytes);
    return block;
}

inline void BlockPool::pushFree(ThreadCache& c, std::size_t k, void* block) {
    FreeBlock* b = static_cast<FreeBlock*>(block);
    FreeBlock* head = c.free[k];
    b->next = head;
    // The blocks just freed are still in the cache: finding the one kAhead
    // places down costs little here.
    FreeBlock* far = head;
    for (int i = 1; far && i < kAhead; ++i)
        far = far->next;
    b->further = far;
    c.free[k] = b;
    if (++c.count[k] >= kKeep)
        handOver(c, k);
}

inline void* BlockPool::take(std::size_t bytes) {
    if (kInUse && bytes <= kLargest) {
        ThreadCache& c = cache;
        const std::size_t k = classOf(bytes);
        if (void* b = popFree(c, k, bytes))
            return b;
        if (void* b = takeRun(c, k, bytes))
            return b;
    }
    return takeSlow(bytes);
}

inline void BlockPool::give(void* block, std::size_t bytes) {
    if (kInUse && block && bytes <= kLargest)
        pushFree(cache, classOf(bytes), block);
    else
        giveSlow(block, bytes);
}

} // namespace KBL

#endif

#include "kbl/base/BlockPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace KBL {

__thread BlockPool::ThreadCache BlockPool::cache;

namespace {

typedef BlockPool::FreeBlock FreeBlock;
typedef BlockPool::ThreadCache ThreadCache;
const std::size_t kClasses = BlockPool::kClasses;
// Slabs lie on a boundary of their own size, so that a block's slab is its
// address rounded down; they are cut from chunks of kChunkSlabs.
const std::size_t kSlabBytes = 256 * 1024;
const std::size_t kChunkSlabs = 8;
// Blocks are cut from a cache line boundary on: a block whose size is a
// multiple of a line (a node's) then spans no more lines than it must.
const std::size_t kLine = 64;

// The start of every slab, before its first block. The map has a bit for
// each block of the slab, set while the block is free and in no thread's
// hands; freeCount is the number of bits set, lowWord the first word of the
// map that may have one, place the slab's index among the slabs of its
// size.
struct Slab {
    std::size_t freeCount;
    std::size_t lowWord;
    std::size_t place;
};

std::size_t mapWordsOf(std::size_t k) { return (kSlabBytes / BlockPool::bytesOfClass(k) + 63) / 64; }

std::uint64_t* mapOf(Slab* slab) { return reinterpret_cast<std::uint64_t*>(slab + 1); }

// From the slab's start to its first block: the head and the map, rounded
// up to a line.
std::size_t firstBlockOffset(std::size_t k) {
    return (sizeof(Slab) + mapWordsOf(k) * sizeof(std::uint64_t) + kLine - 1) & ~(kLine - 1);
}

Slab* slabOf(const void* block) {
    return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(kSlabBytes - 1));
}

// The slabs cut for one size, in address order, and the lowest place that
// may hold one with free blocks in its map.
struct SizeSlabs {
    Slab** slabs;
    std::size_t count;
    std::size_t room;
    std::size_t lowestFree;
};

// Shared by every thread, under the lock: the slabs of each size, and the
// unused slabs of the newest chunk. Each chunk starts with the address of
// the one made before it, so that every chunk stays reachable (leak checkers
// see it held, not lost).
SizeSlabs shared[kClasses];
char* spareSlab;
std::size_t spareSlabs;
void* newestChunk;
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

// A new slab for size k, entered in its place among that size's slabs.
// Under the lock.
Slab* newSlab(std::size_t k) {
    SizeSlabs& s = shared[k];
    if (s.count == s.room) {
        std::size_t room = s.room ? 2 * s.room : 16;
        void* grown = std::realloc(s.slabs, room * sizeof(Slab*));
        if (!grown)
            throw std::bad_alloc();
        s.slabs = static_cast<Slab**>(grown);
        s.room = room;
    }
    if (!spareSlabs) {
        char* chunk = static_cast<char*>(std::malloc((kChunkSlabs + 1) * kSlabBytes + sizeof(void*)));
        if (!chunk)
            throw std::bad_alloc();
        std::memcpy(chunk, &newestChunk, sizeof newestChunk);
        newestChunk = chunk;
        std::uintptr_t past = reinterpret_cast<std::uintptr_t>(chunk + sizeof(void*));
        spareSlab = chunk + (((past + kSlabBytes - 1) & ~std::uintptr_t(kSlabBytes - 1)) -
                             reinterpret_cast<std::uintptr_t>(chunk));
        spareSlabs = kChunkSlabs;
    }
    Slab* slab = reinterpret_cast<Slab*>(spareSlab);
    spareSlab += kSlabBytes;
    --spareSlabs;
    std::memset(slab, 0, firstBlockOffset(k));
    std::size_t place = s.count;
    while (place > 0 && reinterpret_cast<std::uintptr_t>(s.slabs[place - 1]) > reinterpret_cast<std::uintptr_t>(slab)) {
        s.slabs[place] = s.slabs[place - 1];
        s.slabs[place]->place = place;
        --place;
    }
    s.slabs[place] = slab;
    slab->place = place;
    ++s.count;
    if (place < s.lowestFree)
        ++s.lowestFree;
    return slab;
}

// Marks block i of the slab free in its map. Under the lock.
void markFree(SizeSlabs& s, Slab* slab, std::size_t i) {
    mapOf(slab)[i / 64] |= std::uint64_t(1) << (i % 64);
    if (i / 64 < slab->lowWord)
        slab->lowWord = i / 64;
    if (slab->freeCount++ == 0 && slab->place < s.lowestFree)
        s.lowestFree = slab->place;
}

// Whether the slab the thread is cutting holds another block of that size.
// Measured as a distance, which is defined also while the thread has no
// slab (both ends null).
bool tailHolds(const ThreadCache& c, std::size_t k, std::size_t blockBytes) {
    return static_cast<std::size_t>(c.tailEnd[k] - c.tail[k]) >= blockBytes;
}

std::size_t indexInSlab(const void* block, std::size_t k) {
    const char* start = reinterpret_cast<const char*>(slabOf(block));
    return (static_cast<std::size_t>(static_cast<const char*>(block) - start) - firstBlockOffset(k)) /
           BlockPool::bytesOfClass(k);
}

// A thread whose list is empty takes one word of a slab's map at a time,
// from the lowest slab with free blocks and the lowest word, and hands its
// blocks out lowest first, without writing into them until they are used.
} // namespace

void* BlockPool::refill(ThreadCache& c, std::size_t k) {
    const std::size_t blockBytes = bytesOfClass(k);
    if (tailHolds(c, k, blockBytes)) {
        void* block = c.tail[k];
        c.tail[k] += blockBytes;
        return block;
    }
    Slab* slab;
    std::uint64_t run = 0;
    std::size_t word = 0;
    {
        Guard g;
        SizeSlabs& s = shared[k];
        while (s.lowestFree < s.count && s.slabs[s.lowestFree]->freeCount == 0)
            ++s.lowestFree;
        if (s.lowestFree < s.count) {
            slab = s.slabs[s.lowestFree];
            std::uint64_t* map = mapOf(slab);
            word = slab->lowWord;
            while (!map[word])
                ++word;
            run = map[word];
            map[word] = 0;
            slab->lowWord = word + 1;
            slab->freeCount -= static_cast<std::size_t>(__builtin_popcountll(run));
        } else {
            slab = newSlab(k);
        }
    }
    char* first = reinterpret_cast<char*>(slab) + firstBlockOffset(k);
    if (run) {
        c.runBase[k] = first + word * 64 * blockBytes;
        c.run[k] = run;
        return takeRun(c, k, blockBytes);
    }
    c.tail[k] = first + blockBytes;
    c.tailEnd[k] = reinterpret_cast<char*>(slab) + kSlabBytes;
    return first;
}

void BlockPool::handOver(ThreadCache& c, std::size_t k) {
    FreeBlock* list = c.free[k];
    c.free[k] = nullptr;
    c.count[k] = 0;
    Guard g;
    SizeSlabs& s = shared[k];
    for (FreeBlock* b = list; b;) {
        FreeBlock* next = b->next;
        markFree(s, slabOf(b), indexInSlab(b, k));
        b = next;
    }
}

void* BlockPool::allocate(std::size_t bytes) {
    if (bytes > kLargest)
        return heapBlock(bytes);
    const std::size_t k = classOf(bytes);
    ThreadCache& c = cache;
    if (void* b = popFree(c, k, bytes))
        return b;
    if (void* b = takeRun(c, k, bytes))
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
    for (std::size_t k = 0; k < kClasses; ++k) {
        if (c.free[k])
            handOver(c, k);
        // The blocks of the word taken from a map, and those of the slab
        // being cut, that the thread has not used.
        const std::size_t blockBytes = bytesOfClass(k);
        if (!c.run[k] && !tailHolds(c, k, blockBytes))
            continue;
        Guard g;
        SizeSlabs& s = shared[k];
        for (std::uint64_t run = c.run[k]; run; run &= run - 1) {
            char* block = c.runBase[k] + static_cast<std::size_t>(__builtin_ctzll(run)) * blockBytes;
            markFree(s, slabOf(block), indexInSlab(block, k));
        }
        c.run[k] = 0;
        for (; tailHolds(c, k, blockBytes); c.tail[k] += blockBytes)
            markFree(s, slabOf(c.tail[k]), indexInSlab(c.tail[k], k));
    }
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

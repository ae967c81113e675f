#ifndef KBL_BASE_BLOCKPOOL_H
#define KBL_BASE_BLOCKPOOL_H

#include <cstddef>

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
// a lock; it trades surplus blocks in batches with lists shared by all
// threads under a short lock, so a block may be freed by another thread than
// the one that took it. Slabs are never given back to the system: a freed
// block waits for the next object of its size, whichever document or thread
// asks for it. A thread that ends hands its free blocks to the shared lists
// (releaseThreadCache; the library's threads do so on their way out).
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
    static const bool kInUse;

    static void* allocate(std::size_t bytes);
    static void release(void* block, std::size_t bytes);
    // The block moved to a size of newBytes, its first min(old, new) bytes
    // kept; the same block when both round to the same size.
    static void* resize(void* block, std::size_t oldBytes, std::size_t newBytes);
    // Hands the calling thread's free blocks to the shared lists.
    static void releaseThreadCache();

    // The same three, or the general heap (malloc, free, realloc) when the
    // pool is not in use. Both throw std::bad_alloc when memory runs out.
    static void* take(std::size_t bytes);
    static void give(void* block, std::size_t bytes);
    static void* change(void* block, std::size_t oldBytes, std::size_t newBytes);
};

} // namespace KBL

#endif

/*
 * Wraps one malloc block whose size and fill count are public fields; growth goes through realloc,
 * so pointers into the block may go stale.
 */
#include "kbl/base/Buffer.h"

#include <cstdlib>
#include <new>

namespace KBL {

Buffer::Buffer(unsigned size) : blockSize(size ? size : 1), used(0) {
    block = static_cast<unsigned char*>(std::malloc(blockSize));
}

Buffer::~Buffer() { std::free(block); }

void Buffer::reserve(unsigned n) {
    if (blockSize >= n)
        return;
    block = static_cast<unsigned char*>(std::realloc(block, n));
    blockSize = n;
}

unsigned Buffer::grow(unsigned n) {
    // With blockSize 8 and used 6, grow(5) makes both 11.
    used += n;
    if (blockSize < used) {
        block = static_cast<unsigned char*>(std::realloc(block, used));
        blockSize = used;
    }
    return used;
}

unsigned char* Buffer::release() {
    // Allocated before any field changes, so a bad_alloc leaves the old block in place.
    unsigned char* fresh = static_cast<unsigned char*>(std::malloc(1));
    if (!fresh)
        throw std::bad_alloc();
    unsigned char* taken = block;
    block = fresh;
    blockSize = 1;
    used = 0;
    return taken;
}

} // namespace KBL

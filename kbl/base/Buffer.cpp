#include "kbl/base/Buffer.h"

#include <cstdlib>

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
    used += n;
    if (blockSize < used) {
        block = static_cast<unsigned char*>(std::realloc(block, used));
        blockSize = used;
    }
    return used;
}

} // namespace KBL

#ifndef KBL_BASE_BUFFER_H
#define KBL_BASE_BUFFER_H

namespace KBL {

// A growable block of bytes on the C heap. It grows to exactly the size
// asked for and never shrinks.
class Buffer {
public:
    explicit Buffer(unsigned size);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Makes the block at least n bytes; the contents stay.
    void reserve(unsigned n);
    // Adds n to `used`, growing the block to exactly `used` when needed;
    // returns the new `used`.
    unsigned grow(unsigned n);
    // Hands the block to the caller, who frees it with std::free, and starts
    // again with an empty block of 1 byte.
    unsigned char* release();

    unsigned char* block;
    unsigned blockSize; // at least 1
    unsigned used;      // set by the users and by grow
};

} // namespace KBL

#endif

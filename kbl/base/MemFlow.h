#ifndef KBL_BASE_MEMFLOW_H
#define KBL_BASE_MEMFLOW_H

#include "kbl/base/Buffer.h"
#include "kbl/base/Flow.h"

namespace KBL {

// Reads units from a memory block that someone else owns and keeps alive.
// Units of 16 and 32 bits are assembled little-endian.
class FixedMemIFlow : public IFlow {
public:
    // A null pointer gives a closed flow; a length of 0 an empty one.
    FixedMemIFlow(const void* data, unsigned length);
    // Over the used bytes of a buffer.
    explicit FixedMemIFlow(const Buffer& buffer);

    bool close() override;
    bool rewind() override;
    bool isAtStart() override;

    char readChar() override;
    unsigned short readUShort() override;
    unsigned int readUInt() override;
    // Whole blocks copied at once; they stop quietly at the end, leaving a
    // partial last unit unread as the single reads do.
    using IFlow::read;
    void read(unsigned count, char* units, unsigned* got) override;
    void read(unsigned count, unsigned short* units, unsigned* got) override;
    void read(unsigned count, unsigned int* units, unsigned* got) override;

    // Bytes not yet read; 0 when closed.
    unsigned remaining() const;

private:
    template <class T> T readUnit();
    template <class T> void readUnits(unsigned count, T* units, unsigned* got);

    // An empty block starts with `cursor` one past `last`, so it is at its
    // end at once.
    const unsigned char* begin;
    const unsigned char* last;
    const unsigned char* cursor;
    // begin and last alone cannot tell an empty block from a 1-byte one.
    bool empty;
};

// Collects everything written to it in a heap block. Units are stored
// little-endian.
class MemOFlow : public OFlow {
public:
    explicit MemOFlow(unsigned initialCapacity);
    ~MemOFlow() override;
    MemOFlow(const MemOFlow&) = delete;
    MemOFlow& operator=(const MemOFlow&) = delete;

    bool close() override;
    bool rewind() override;
    bool isAtStart() override;

    using OFlow::put;
    void put(char c) override;
    void put(unsigned short c) override;
    void put(unsigned int c) override;
    using OFlow::write;
    void write(unsigned count, const char* units, unsigned* written) override;
    void write(unsigned count, const unsigned short* units, unsigned* written) override;
    void write(unsigned count, const unsigned int* units, unsigned* written) override;

    // Bytes collected so far; 0 when closed.
    unsigned size() const;
    // The collected bytes, valid until the next write, close or destruction;
    // null when closed.
    unsigned char* data() const;

private:
    template <class T> void putUnit(T c);
    template <class T> void writeUnits(unsigned count, const T* units, unsigned* written);
    // Room for `more` bytes behind those used, grown in steps that at least
    // double the block, so that collecting a long input costs linear time.
    void makeRoom(unsigned more);

    Buffer* buffer; // owned; null after close
};

} // namespace KBL

#endif

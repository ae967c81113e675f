/*
 * Reads units of 8, 16 or 32 bits out of a borrowed memory block, and collects written ones in a
 * growing heap block. Single and block reads share one cursor, which runs from begin to last,
 * where last is the final byte itself and not one past it. Writes go behind the buffer's used
 * count once makeRoom has secured the space. Reading or writing units on a closed flow throws,
 * while rewind just answers false.
 */
#include "kbl/base/MemFlow.h"

#include <cstring>
#include <new>

namespace KBL {

static const char kIUnit[] = "kbl/base/FixedMemIFlow";
static const char kOUnit[] = "kbl/base/MemOFlow";

FixedMemIFlow::FixedMemIFlow(const void* data, unsigned length)
    : IFlow(data != nullptr, UNIT_ALL), begin(nullptr), last(nullptr), cursor(nullptr), empty(true) {
    if (data == nullptr)
        return;
    begin = static_cast<const unsigned char*>(data);
    empty = length == 0;
    // A length of 3 puts last at begin + 2; a length of 0 would wrap in length - 1, so it gets its
    // own case.
    if (empty) {
        last = begin;
        cursor = begin + 1;
    } else {
        last = begin + (length - 1);
        cursor = begin;
    }
}

// Block address and length are taken once, so bytes added to the buffer later are not seen.
FixedMemIFlow::FixedMemIFlow(const Buffer& buffer) : FixedMemIFlow(buffer.block, buffer.used) {}

bool FixedMemIFlow::close() {
    begin = last = cursor = nullptr;
    openFlag = false;
    atStart = false;
    return true;
}

bool FixedMemIFlow::rewind() {
    if (!openFlag)
        return false;
    cursor = empty ? begin + 1 : begin;
    atStart = true;
    return true;
}

bool FixedMemIFlow::isAtStart() { return openFlag && cursor == begin; }

// Nothing is consumed when the whole unit is not there.
template <class T> T FixedMemIFlow::readUnit() {
    if (!openFlag)
        throw IOException(kIUnit, __LINE__, IO_NOT_OPEN);
    // last - cursor is one less than the bytes left: with 3 left it is 2, too few for a 4-byte
    // unit, which needs 3. The test for a cursor past last comes first, as the unsigned difference
    // would then be huge.
    if (cursor > last || static_cast<unsigned>(last - cursor) < sizeof(T) - 1)
        throw IOException(kIUnit, __LINE__, IO_END_OF_INPUT);
    T value = 0;
    // The first byte is the lowest: 0x34 0x12 gives 0x1234.
    for (unsigned i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | static_cast<T>(static_cast<unsigned>(cursor[i]) << (8 * i)));
    cursor += sizeof(T);
    return value;
}

template <class T> void FixedMemIFlow::readUnits(unsigned count, T* units, unsigned* got) {
    *got = 0;
    if (!openFlag)
        throw IOException(kIUnit, __LINE__, IO_NOT_OPEN);
    // With 7 bytes left, one 4-byte unit is read and the other 3 bytes stay.
    unsigned n = remaining() / sizeof(T);
    if (n > count)
        n = count;
    if (n != 0)
        std::memcpy(units, cursor, n * sizeof(T));
    cursor += n * sizeof(T);
    *got = n;
}

unsigned FixedMemIFlow::remaining() const {
    if (!openFlag || cursor > last)
        return 0;
    return static_cast<unsigned>(last - cursor) + 1;
}

void FixedMemIFlow::read(unsigned count, char* u, unsigned* got) { readUnits(count, u, got); }
void FixedMemIFlow::read(unsigned count, unsigned short* u, unsigned* got) { readUnits(count, u, got); }
void FixedMemIFlow::read(unsigned count, unsigned int* u, unsigned* got) { readUnits(count, u, got); }

char FixedMemIFlow::readChar() { return readUnit<char>(); }
unsigned short FixedMemIFlow::readUShort() { return readUnit<unsigned short>(); }
unsigned int FixedMemIFlow::readUInt() { return readUnit<unsigned int>(); }

MemOFlow::MemOFlow(unsigned initialCapacity) : OFlow(true, UNIT_ALL), buffer(new Buffer(initialCapacity)) {}

MemOFlow::~MemOFlow() {
    delete buffer;
    buffer = nullptr;
    openFlag = false;
}

bool MemOFlow::close() {
    delete buffer;
    buffer = nullptr;
    return Flow::close();
}

bool MemOFlow::rewind() {
    if (!openFlag || buffer == nullptr)
        return false;
    // The block and its capacity are kept; new bytes overwrite the old from the front.
    buffer->used = 0;
    return true;
}

bool MemOFlow::isAtStart() { return buffer != nullptr && buffer->used == 0; }

template <class T> void MemOFlow::putUnit(T c) {
    if (!openFlag || buffer == nullptr)
        throw IOException(kOUnit, __LINE__, IO_NOT_OPEN);
    // Making room may move the block, so its address is read only afterwards.
    makeRoom(sizeof(T));
    unsigned end = buffer->grow(sizeof(T));
    unsigned char* p = buffer->block + end - sizeof(T);
    // A negative char widens with its sign, but just its low byte is stored.
    unsigned value = static_cast<unsigned>(c);
    for (unsigned i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void MemOFlow::makeRoom(unsigned more) {
    unsigned used = buffer->used;
    if (buffer->blockSize - used >= more)
        return;
    if (more > 0xFFFFFFFFu - used)
        throw std::bad_alloc();
    // With 100 bytes used and 10 more wanted, 200 are reserved; with 500 more wanted, 600. Near
    // the 32-bit limit the doubling is capped instead of wrapping.
    unsigned step = used < 64 ? 64 : used;
    unsigned want = step > 0xFFFFFFFFu - used ? 0xFFFFFFFFu : used + step;
    buffer->reserve(want > used + more ? want : used + more);
}

// The machine is little-endian on every platform the library is built for,
// so the units go in as they lie in memory.
template <class T> void MemOFlow::writeUnits(unsigned count, const T* units, unsigned* written) {
    *written = 0;
    if (!openFlag || buffer == nullptr)
        throw IOException(kOUnit, __LINE__, IO_NOT_OPEN);
    if (count == 0)
        return;
    // Checked before multiplying: 0x40000000 units of 4 bytes would wrap to a byte count of 0.
    if (count > 0xFFFFFFFFu / sizeof(T))
        throw std::bad_alloc();
    unsigned bytes = count * static_cast<unsigned>(sizeof(T));
    makeRoom(bytes);
    unsigned end = buffer->grow(bytes);
    std::memcpy(buffer->block + end - bytes, units, bytes);
    *written = count;
}

void MemOFlow::write(unsigned count, const char* u, unsigned* written) { writeUnits(count, u, written); }
void MemOFlow::write(unsigned count, const unsigned short* u, unsigned* written) { writeUnits(count, u, written); }
void MemOFlow::write(unsigned count, const unsigned int* u, unsigned* written) { writeUnits(count, u, written); }

void MemOFlow::put(char c) { putUnit(c); }
void MemOFlow::put(unsigned short c) { putUnit(c); }
void MemOFlow::put(unsigned int c) { putUnit(c); }

unsigned MemOFlow::size() const { return buffer ? buffer->used : 0; }

unsigned char* MemOFlow::data() const { return (openFlag && buffer) ? buffer->block : nullptr; }

} // namespace KBL

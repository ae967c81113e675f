#include "kbl/base/MemFlow.h"

namespace KBL {

static const char kIUnit[] = "kbl/base/FixedMemIFlow";
static const char kOUnit[] = "kbl/base/MemOFlow";

FixedMemIFlow::FixedMemIFlow(const void* data, unsigned length)
    : IFlow(data != nullptr, UNIT_ALL), begin(nullptr), last(nullptr), cursor(nullptr), empty(true) {
    if (data == nullptr)
        return;
    begin = static_cast<const unsigned char*>(data);
    empty = length == 0;
    if (empty) {
        last = begin;
        cursor = begin + 1;
    } else {
        last = begin + (length - 1);
        cursor = begin;
    }
}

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
    if (cursor > last || static_cast<unsigned>(last - cursor) < sizeof(T) - 1)
        throw IOException(kIUnit, __LINE__, IO_END_OF_INPUT);
    T value = 0;
    for (unsigned i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | static_cast<T>(static_cast<unsigned>(cursor[i]) << (8 * i)));
    cursor += sizeof(T);
    return value;
}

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
    buffer->used = 0;
    return true;
}

bool MemOFlow::isAtStart() { return buffer != nullptr && buffer->used == 0; }

template <class T> void MemOFlow::putUnit(T c) {
    if (!openFlag || buffer == nullptr)
        throw IOException(kOUnit, __LINE__, IO_NOT_OPEN);
    unsigned end = buffer->grow(sizeof(T));
    unsigned char* p = buffer->block + end - sizeof(T);
    unsigned value = static_cast<unsigned>(c);
    for (unsigned i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void MemOFlow::put(char c) { putUnit(c); }
void MemOFlow::put(unsigned short c) { putUnit(c); }
void MemOFlow::put(unsigned int c) { putUnit(c); }

unsigned MemOFlow::size() const { return buffer ? buffer->used : 0; }

unsigned char* MemOFlow::data() const { return (openFlag && buffer) ? buffer->block : nullptr; }

} // namespace KBL

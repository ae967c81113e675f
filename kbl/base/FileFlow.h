#ifndef KBL_BASE_FILEFLOW_H
#define KBL_BASE_FILEFLOW_H

#include "kbl/base/Flow.h"

#include <cstdio>

namespace KBL {

// The state both file flows share: the C library handle and whether it
// belongs to someone else. Openness is the handle's presence, not the flag.
template <class Base> class FileFlowPart : public Base {
public:
    ~FileFlowPart() override;

    bool close() override;
    bool isOpen() override { return file != nullptr; }
    bool rewind() override;

    // Takes a handle opened elsewhere; the flow never closes it.
    void attach(std::FILE* f) {
        file = f;
        borrowed = true;
        this->atStart = false;
    }

protected:
    FileFlowPart() : Base(true, UNIT_ALL), file(nullptr), borrowed(false) {}

    std::FILE* file;
    bool borrowed;
};

extern template class FileFlowPart<IFlow>;
extern template class FileFlowPart<OFlow>;

// Writes units to a file byte for byte, 16- and 32-bit units little-endian.
class FileOFlow : public FileFlowPart<OFlow> {
public:
    FileOFlow() {}

    // Modes "w", "wb", "a" or "ab". Text mode keeps the C library's line-end
    // translation where the platform has one.
    bool open(const unsigned short* path, bool append, bool binary);

    void flush() override;
    using OFlow::put;
    void put(char c) override;
    void put(unsigned short c) override;
    void put(unsigned int c) override;
    using OFlow::write;
    void write(unsigned count, const char* units, unsigned* written) override;
    void write(unsigned count, const unsigned short* units, unsigned* written) override;
    void write(unsigned count, const unsigned int* units, unsigned* written) override;

private:
    template <class T> void putUnit(T c);
    template <class T> void writeUnits(unsigned count, const T* units, unsigned* written);
};

// Reads units from a file. Its block reads report a short end by code 1
// after setting the count received.
class FileIFlow : public FileFlowPart<IFlow> {
public:
    FileIFlow() {}

    // Mode "r" or "rb".
    bool open(const unsigned short* path, bool binary);
    // A path in the C library's narrow encoding, always binary.
    bool open(const char* path);

    // Bytes between the position and the end of the file, so that a reader
    // can size its buffer once; -1 when the file cannot tell (a pipe).
    long remaining();

    char readChar() override;
    unsigned short readUShort() override;
    unsigned int readUInt() override;
    using IFlow::read;
    void read(unsigned count, char* units, unsigned* got) override;
    void read(unsigned count, unsigned short* units, unsigned* got) override;
    void read(unsigned count, unsigned int* units, unsigned* got) override;

private:
    template <class T> T readUnit();
    template <class T> void readUnits(unsigned count, T* units, unsigned* got);
};

} // namespace KBL

#endif

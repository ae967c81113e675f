/*
 * Moves 8-, 16- and 32-bit units between the library's flows and C library streams. The shared
 * part owns or borrows the handle and does closing and rewinding; the output and input flows add
 * opening and the transfers, one template for single units and one for blocks, with the virtual
 * overloads picking the width. A flow must be opened or given a handle first, since transfers
 * without one throw IO_NOT_OPEN.
 */
#include "kbl/base/FileFlow.h"

#include "kbl/base/FilePlatform.h"

namespace KBL {

static const char kOUnit[] = "kbl/base/FileOFlow";
static const char kIUnit[] = "kbl/base/FileIFlow";

// A failing fclose goes unnoticed here, so call close() first when it matters whether the last
// buffered output reached the file.
template <class Base> FileFlowPart<Base>::~FileFlowPart() {
    if (file != nullptr && isOpen() && !borrowed)
        std::fclose(file);
    file = nullptr;
}

template <class Base> bool FileFlowPart<Base>::close() {
    if (!isOpen())
        return false;
    // A borrowed handle is only let go: it is neither closed nor flushed, and that counts as
    // success.
    bool ok = borrowed || std::fclose(file) == 0;
    // The handle is dropped even when fclose fails, because the stream may not be used after that
    // call either way.
    file = nullptr;
    return ok;
}

// The seek comes first so that atStart is set only once the position has really moved. On a stream
// that cannot seek the answer is false and atStart stays as it was.
template <class Base> bool FileFlowPart<Base>::rewind() {
    if (file == nullptr)
        return false;
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    return Base::rewind();
}

// The header declares these two instantiations extern, so the member definitions are generated
// here for every other unit to link against.
template class FileFlowPart<IFlow>;
template class FileFlowPart<OFlow>;

// ---- output

bool FileOFlow::open(const unsigned short* path, bool append, bool binary) {
    static const char* const kModes[2][2] = {{"w", "wb"}, {"a", "ab"}};
    // The flags index the table as 0 or 1: append without binary picks kModes[1][0], "a".
    file = FilePlatform::openWide(path, kModes[append][binary]);
    atStart = true;
    return file != nullptr;
}

void FileOFlow::flush() {
    if (file == nullptr)
        throw IOException(kOUnit, __LINE__, IO_NOT_OPEN);
    // Output is buffered by the C library, so an error from an earlier put may show up only here.
    if (std::fflush(file) != 0)
        throw IOException(kOUnit, __LINE__, IO_ERROR);
}

// Units are stored in the machine's order, which is little-endian on every
// platform the library is built for.
template <class T> void FileOFlow::putUnit(T c) {
    if (file == nullptr)
        throw IOException(kOUnit, __LINE__, IO_NOT_OPEN);
    // The unit is written as one item, so a partly written unit counts as failed. The 16-bit value
    // 0x3042 goes out as the bytes 42 30.
    if (std::fwrite(&c, sizeof c, 1, file) != 1)
        throw IOException(kOUnit, __LINE__, IO_SHORT_WRITE);
    atStart = false;
}

template <class T> void FileOFlow::writeUnits(unsigned count, const T* units, unsigned* written) {
    if (file == nullptr)
        throw IOException(kOUnit, __LINE__, IO_NOT_OPEN);
    *written = 0;
    // The count is in units, not bytes: if 7 of 10 units fit, the caller finds 7 in written when
    // the exception arrives.
    size_t n = count ? std::fwrite(units, sizeof(T), count, file) : 0;
    if (n != count) {
        *written = static_cast<unsigned>(n);
        throw IOException(kOUnit, __LINE__, IO_SHORT_WRITE);
    }
    *written = count;
    atStart = false;
}

void FileOFlow::put(char c) { putUnit(c); }
void FileOFlow::put(unsigned short c) { putUnit(c); }
void FileOFlow::put(unsigned int c) { putUnit(c); }

void FileOFlow::write(unsigned count, const char* u, unsigned* written) { writeUnits(count, u, written); }
void FileOFlow::write(unsigned count, const unsigned short* u, unsigned* written) { writeUnits(count, u, written); }
void FileOFlow::write(unsigned count, const unsigned int* u, unsigned* written) { writeUnits(count, u, written); }

// ---- input

bool FileIFlow::open(const unsigned short* path, bool binary) {
    file = FilePlatform::openWide(path, binary ? "rb" : "r");
    atStart = true;
    return file != nullptr;
}

bool FileIFlow::open(const char* path) {
    file = std::fopen(path, "rb");
    atStart = true;
    return file != nullptr;
}

long FileIFlow::remaining() {
    if (file == nullptr)
        return -1;
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(file);
    // The position must be put back, or the next read would start at the end of the file.
    if (std::fseek(file, here, SEEK_SET) != 0)
        return -1;
    // This also covers a failed second ftell, whose -1 is below any valid position.
    return end < here ? -1 : end - here;
}

// Byte by byte, lowest first. Bytes read before the end are lost with it.
template <class T> T FileIFlow::readUnit() {
    if (file == nullptr)
        throw IOException(kIUnit, __LINE__, IO_NOT_OPEN);
    T value = 0;
    for (unsigned i = 0; i < sizeof(T); ++i) {
        // The result stays an int so that a byte of 255 is not mistaken for EOF.
        int b = std::fgetc(file);
        if (b == EOF)
            throw IOException(kIUnit, __LINE__, IO_END_OF_INPUT);
        // The bytes 42 30 give 0x42, then 0x42 | 0x3000 = 0x3042. Shifting as unsigned keeps a
        // high fourth byte from overflowing an int.
        value = static_cast<T>(value | static_cast<T>(static_cast<unsigned>(b) << (8 * i)));
    }
    atStart = false;
    return value;
}

template <class T> void FileIFlow::readUnits(unsigned count, T* units, unsigned* got) {
    if (file == nullptr)
        throw IOException(kIUnit, __LINE__, IO_NOT_OPEN);
    size_t n = count ? std::fread(units, sizeof(T), count, file) : 0;
    *got = static_cast<unsigned>(n);
    // Getting exactly the requested count is no end of input, even when the file stops there; the
    // next read reports it. Five bytes read as four 16-bit units give a got of 2 and code 1.
    if (n < count)
        throw IOException(kIUnit, __LINE__, std::feof(file) ? IO_END_OF_INPUT : IO_ERROR);
    atStart = false;
}

char FileIFlow::readChar() { return readUnit<char>(); }
unsigned short FileIFlow::readUShort() { return readUnit<unsigned short>(); }
unsigned int FileIFlow::readUInt() { return readUnit<unsigned int>(); }

void FileIFlow::read(unsigned count, char* u, unsigned* got) { readUnits(count, u, got); }
void FileIFlow::read(unsigned count, unsigned short* u, unsigned* got) { readUnits(count, u, got); }
void FileIFlow::read(unsigned count, unsigned int* u, unsigned* got) { readUnits(count, u, got); }

} // namespace KBL

/*
 * Sends bytes to a file through a 64 KB block, reads whole files into memory, and replaces a file
 * by filling a temporary one that then takes its name. Bytes from put and write gather in the
 * block until it runs full, or until flush or close hands them on. A failed write of the file
 * throws from put, write and flush but only sets a flag in close, and that flag makes the later
 * close answer false. replaceFileWith listens to both, so it must close the flow before it trusts
 * the result.
 */
#include "editor/model/files/SeamFileFlow.h"

#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"

#include "kbl/base/DOMException.h"
#include "kbl/base/Exception.h"

#include <cstring>

namespace {

const unsigned kBlockSize = 1u << 16;
const char kUnit[] = "SeamFileFlow";
const unsigned short kTempExtension[] = {'t', 'm', 'p', 0};
const unsigned short kCurrentFolder[] = {'.', 0};

} // namespace

SeamFileOFlow::SeamFileOFlow() : KBL::OFlow(false, KBL::UNIT_8), block(new char[kBlockSize]) {}

// close still writes from the block, so the block is freed after it.
SeamFileOFlow::~SeamFileOFlow() {
    close();
    delete[] block;
}

// The earlier file is closed first, because close still needs its used and failed values.
bool SeamFileOFlow::open(const PathString& path) {
    close();
    failed = false;
    used = 0;
    written = 0;
    openFlag = file.createForWriting(path);
    return openFlag;
}

// used returns to 0 on failure too: the lost block is not tried again.
void SeamFileOFlow::drain() {
    if (used == 0)
        return;
    if (!file.write(block, used)) {
        failed = true;
        used = 0;
        throw KBL::IOException(kUnit, __LINE__, KBL::IO_SHORT_WRITE);
    }
    written += used;
    used = 0;
}

// openFlag drops first, so a second close, such as the destructor's, touches nothing and answers
// false.
bool SeamFileOFlow::close() {
    if (!openFlag)
        return false;
    openFlag = false;
    if (!failed && used != 0) {
        if (file.write(block, used))
            written += used;
        else
            failed = true;
    }
    used = 0;
    bool closed = file.close();
    return closed && !failed;
}

void SeamFileOFlow::flush() {
    if (openFlag)
        drain();
}

void SeamFileOFlow::put(char c) {
    if (!openFlag)
        throw KBL::IOException(kUnit, __LINE__, KBL::IO_NOT_OPEN);
    if (used == kBlockSize)
        drain();
    block[used++] = c;
}

void SeamFileOFlow::write(unsigned count, const char* units, unsigned* done) {
    if (done)
        *done = 0;
    if (!openFlag)
        throw KBL::IOException(kUnit, __LINE__, KBL::IO_NOT_OPEN);
    // With 65000 bytes gathered 536 are free: 1000 more drain the block and are then copied into
    // it, while 65536 or more go straight to the file.
    if (count > kBlockSize - used) {
        drain();
        if (count >= kBlockSize) {
            if (!file.write(units, count)) {
                failed = true;
                throw KBL::IOException(kUnit, __LINE__, KBL::IO_SHORT_WRITE);
            }
            written += count;
            if (done)
                *done = count;
            return;
        }
    }
    std::memcpy(block + used, units, count);
    used += count;
    if (done)
        *done = count;
}

bool readWholeFile(const PathString& path, std::string* out) {
    out->clear();
    std::unique_ptr<char[]> block;
    size_t length = 0;
    if (!readWholeFile(path, &block, &length))
        return false;
    out->assign(block.get(), length);
    return true;
}

bool readWholeFile(const PathString& path, std::unique_ptr<char[]>* out, size_t* length) {
    out->reset();
    *length = 0;
    FileSystem::File file;
    if (!file.openForReading(path))
        return false;
    // One read of the whole length told by the file; more reads only when
    // the system hands out less at once or the file has grown meanwhile.
    // The block is left unfilled: a book's bytes would otherwise be written
    // twice, once with zeros and once with the file.
    unsigned long long told = 0;
    if (!file.size(&told) || told > 0x7FFFFFFFu)
        told = 0;
    size_t used = 0;
    // The byte beyond the told size lets the closing read that gets 0 happen without growing: 1000
    // bytes told give a capacity of 1001. The allocation adds one more for the final 0.
    size_t capacity = told ? static_cast<size_t>(told) + 1 : 1u << 16;
    std::unique_ptr<char[]> block(new char[capacity + 1]);
    for (;;) {
        if (used == capacity) {
            size_t grown = capacity < (1u << 28) ? capacity * 2 : capacity + (1u << 28);
            std::unique_ptr<char[]> bigger(new char[grown + 1]);
            std::memcpy(bigger.get(), block.get(), used);
            block.swap(bigger);
            capacity = grown;
        }
        unsigned got = 0;
        if (!file.read(block.get() + used, static_cast<unsigned>(capacity - used), &got))
            return false;
        used += got;
        if (got == 0) {
            block[used] = 0;
            *out = std::move(block);
            *length = used;
            return true;
        }
    }
}

bool replaceFileWith(const PathString& named, const std::function<bool(SeamFileOFlow&)>& write) {
    PathString path = FileSystem::linkTarget(named);
    PathString folder = directoryOf(path);
    if (folder.length() == 0)
        folder.assign(kCurrentFolder);
    PathString temp;
    if (!makeTempFileNameIn(folder, &temp, kTempExtension))
        return false;
    bool ok = false;
    {
        // The inner scope ends the flow before the temporary file is renamed or deleted.
        SeamFileOFlow out;
        if (out.open(temp)) {
            try {
                ok = write(out);
            } catch (const KBL::DOMException&) {
                ok = false;
            } catch (const KBL::IOException&) {
                ok = false;
            }
            // close stands first so that it runs even when ok is already false.
            ok = out.close() && ok;
        }
    }
    if (ok && FileSystem::replaceFile(temp, path))
        return true;
    deleteFile(temp);
    return false;
}

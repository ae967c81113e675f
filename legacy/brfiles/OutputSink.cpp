/*
 * Writes a conversion's bytes to a C stream and counts them in written, which is both the position
 * of the next byte and the limit for overwriting.
 */
#include "legacy/brfiles/OutputSink.h"

namespace legacy {

std::unique_ptr<FileSink> FileSink::create(const std::string& path, bool textMode) {
    // Binary even in text mode: write adds the carriage returns itself, and the C library must not
    // add more.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return nullptr;
    return std::unique_ptr<FileSink>(new FileSink(f, textMode));
}

FileSink::~FileSink() {
    if (file)
        std::fclose(file);
}

bool FileSink::write(const char* data, size_t length) {
    if (!file)
        return false;
    if (!textMode) {
        if (length != 0 && std::fwrite(data, 1, length, file) != length)
            return false;
        written += static_cast<long>(length);
        return true;
    }
    for (size_t i = 0; i < length; ++i) {
        if (data[i] == '\n') {
            if (std::fputc('\r', file) == EOF)
                return false;
            // The added byte counts too: "a\nb" moves the position by 4.
            ++written;
        }
        if (std::fputc(static_cast<unsigned char>(data[i]), file) == EOF)
            return false;
        ++written;
    }
    return true;
}

bool FileSink::writeAt(long offset, const char* data, size_t length) {
    // Only bytes already written may be replaced, so written needs no change here.
    if (!file || offset < 0 || offset + static_cast<long>(length) > written)
        return false;
    bool ok = std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(data, 1, length, file) == length;
    // Further writes continue at the end.
    return std::fseek(file, 0, SEEK_END) == 0 && ok;
}

bool FileSink::close() {
    if (!file)
        return false;
    bool ok = std::fclose(file) == 0;
    // A null file makes later writes fail and keeps the destructor from closing twice.
    file = nullptr;
    return ok;
}

} // namespace legacy

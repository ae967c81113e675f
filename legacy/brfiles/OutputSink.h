#ifndef LEGACY_BRFILES_OUTPUTSINK_H
#define LEGACY_BRFILES_OUTPUTSINK_H

// Where the bytes of a conversion go: a file, a buffer in memory, or a
// device (a spooler job, a parallel or a serial port) behind the same
// interface, chosen while the job runs.

#include <cstdio>
#include <memory>
#include <string>

namespace legacy {

class OutputSink {
public:
    virtual ~OutputSink() {}
    // False when the bytes could not all be written.
    virtual bool write(const char* data, size_t length) = 0;
    // The number of bytes written so far, for fields that are filled in
    // later; -1 on a device.
    virtual long position() const { return -1; }
    // Writes over bytes already written; false on a device.
    virtual bool writeAt(long offset, const char* data, size_t length) {
        (void)offset;
        (void)data;
        (void)length;
        return false;
    }
    // Ends the output; false when what was written could not be kept.
    virtual bool close() { return true; }

    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
};

// A file opened for writing. In text mode every line feed is written as
// CR LF, as the other side's text streams write it, so that both sides
// make the same bytes.
class FileSink : public OutputSink {
public:
    // Null when the file cannot be created.
    static std::unique_ptr<FileSink> create(const std::string& path, bool textMode);
    ~FileSink() override;

    using OutputSink::write;
    bool write(const char* data, size_t length) override;
    long position() const override { return written; }
    bool writeAt(long offset, const char* data, size_t length) override;
    bool close() override;

private:
    FileSink(std::FILE* file, bool textMode) : file(file), textMode(textMode), written(0) {}

    std::FILE* file;
    bool textMode;
    long written;
};

// The bytes kept in memory.
class StringSink : public OutputSink {
public:
    using OutputSink::write;
    bool write(const char* data, size_t length) override {
        bytes.append(data, length);
        return true;
    }
    long position() const override { return static_cast<long>(bytes.size()); }
    bool writeAt(long offset, const char* data, size_t length) override {
        if (offset < 0 || static_cast<size_t>(offset) + length > bytes.size())
            return false;
        bytes.replace(static_cast<size_t>(offset), length, data, length);
        return true;
    }

    std::string bytes;
};

} // namespace legacy

#endif

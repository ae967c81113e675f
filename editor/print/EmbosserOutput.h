#ifndef EDITOR_PRINT_EMBOSSEROUTPUT_H
#define EDITOR_PRINT_EMBOSSEROUTPUT_H

#include <cstddef>
#include <string>

// Where an embosser's bytes go: the output channel of a print run, or a
// capture in tests. Every byte of a run passes through writeBytes.
class EmbosserOutput {
public:
    virtual ~EmbosserOutput() {}
    // True when all `count` bytes were taken.
    virtual bool writeBytes(std::size_t count, const char* bytes) = 0;

    bool writeBytes(const std::string& bytes) { return writeBytes(bytes.size(), bytes.data()); }
};

// The companion lines of a print run, one a call: the lines of the ink
// file, which the print job opens.
class InkLineSource {
public:
    virtual ~InkLineSource() {}
    // The next line, at most `maxBytes` bytes, up to and including its LF;
    // false at the end.
    virtual bool readLine(std::string& line, std::size_t maxBytes) = 0;
};

#endif

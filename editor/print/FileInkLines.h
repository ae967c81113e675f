#ifndef EDITOR_PRINT_FILEINKLINES_H
#define EDITOR_PRINT_FILEINKLINES_H

#include "editor/print/EmbosserOutput.h"

#include <cstdio>
#include <string>

// A text file read line by line, as the print job reads its print file and
// its ink file: opened in text mode by a UTF-16 path, closed with the object.
class FileInkLines : public InkLineSource {
public:
    explicit FileInkLines(const std::u16string& path);
    ~FileInkLines() override;
    FileInkLines(const FileInkLines&) = delete;
    FileInkLines& operator=(const FileInkLines&) = delete;

    bool isOpen() const { return file != nullptr; }
    void rewind();
    // The next piece of at most `maxBytes` bytes, ending at the first LF
    // (kept); false at the end of the file or when it is not open.
    bool readLine(std::string& line, std::size_t maxBytes) override;

private:
    std::FILE* file;
    std::string buffer;
};

#endif

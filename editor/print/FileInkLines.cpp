/*
 * A file that could not be opened behaves like one without lines, since the handle is checked
 * before each use.
 */
#include "editor/print/FileInkLines.h"

#include "kbl/base/FilePlatform.h"

#include <vector>

FileInkLines::FileInkLines(const std::u16string& path)
    : file(KBL::FilePlatform::openWide(reinterpret_cast<const unsigned short*>(path.c_str()), "r")) {}

FileInkLines::~FileInkLines() {
    if (file != nullptr)
        std::fclose(file);
}

void FileInkLines::rewind() {
    if (file != nullptr)
        std::rewind(file);
}

bool FileInkLines::readLine(std::string& line, std::size_t maxBytes) {
    line.clear();
    if (file == nullptr || maxBytes == 0)
        return false;
    // A line may hold NUL bytes; read it character by character up to the LF.
    int c = 0;
    // The size test runs before getc, so no character is consumed and lost at the limit; the next
    // call goes on with it.
    while (line.size() < maxBytes && (c = std::getc(file)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !line.empty();
}

#include "tools/userdic/compiler/CompilerFiles.h"

#include "tools/userdic/compiler/Utf8.h"

namespace userdic {

namespace {

// A Windows-shaped path as a native one: each backslash a slash.
std::string native(const std::u16string& s) {
    std::string path = toUtf8(s);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace

std::FILE* openForReading(const std::u16string& path) { return std::fopen(native(path).c_str(), "rb"); }

std::FILE* createForWriting(const std::u16string& path) { return std::fopen(native(path).c_str(), "wb"); }

bool removeFile(const std::u16string& path) { return std::remove(native(path).c_str()) == 0; }

} // namespace userdic

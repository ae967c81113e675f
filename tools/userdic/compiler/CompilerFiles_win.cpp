/*
 * Opens and removes files through the wide CRT calls. Paths are copied unit for unit, since
 * wchar_t holds 16 bits on Windows.
 */
#include "tools/userdic/compiler/CompilerFiles.h"

#include <cstdio>

namespace userdic {

namespace {

std::wstring wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

} // namespace

std::FILE* openForReading(const std::u16string& path) { return _wfopen(wide(path).c_str(), L"rb"); }

std::FILE* createForWriting(const std::u16string& path) { return _wfopen(wide(path).c_str(), L"wb"); }

bool removeFile(const std::u16string& path) { return _wremove(wide(path).c_str()) == 0; }

} // namespace userdic

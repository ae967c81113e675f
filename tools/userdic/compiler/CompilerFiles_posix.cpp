#include "tools/userdic/compiler/CompilerFiles.h"

#include "kbl/posix/PosixPath.h"

namespace userdic {

namespace {

std::string native(const std::u16string& s) { return KBL::posixPath(s.data(), s.size(), true); }

} // namespace

std::FILE* openForReading(const std::u16string& path) { return std::fopen(native(path).c_str(), "rb"); }

std::FILE* createForWriting(const std::u16string& path) { return std::fopen(native(path).c_str(), "wb"); }

bool removeFile(const std::u16string& path) { return std::remove(native(path).c_str()) == 0; }

} // namespace userdic

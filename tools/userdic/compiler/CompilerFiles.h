#ifndef TOOLS_USERDIC_COMPILER_COMPILERFILES_H
#define TOOLS_USERDIC_COMPILER_COMPILERFILES_H

#include <cstdio>
#include <string>

// The compiler's files, named by UTF-16 Windows-shaped paths (a backslash
// separates folders on both sides), opened as binary streams.
namespace userdic {

std::FILE* openForReading(const std::u16string& path);
// Creates the file anew, replacing an existing one.
std::FILE* createForWriting(const std::u16string& path);
bool removeFile(const std::u16string& path);

} // namespace userdic

#endif

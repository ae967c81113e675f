#ifndef STANDINS_ENGINES_ENGINEFILES_H
#define STANDINS_ENGINES_ENGINEFILES_H

#include <cstdio>
#include <string>

namespace standin {

// Opens folder + separator + name for reading; the folder is UTF-16 with
// backslashes, as the callers on Windows pass it. Null when it fails.
std::FILE* openInFolder(const std::u16string& folder, const char* name);

// The folder of the library that holds this code.
std::u16string libraryFolder();

} // namespace standin

#endif

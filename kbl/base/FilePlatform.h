#ifndef KBL_BASE_FILEPLATFORM_H
#define KBL_BASE_FILEPLATFORM_H

// The platform seam of the file flows: opening a C library stream by a
// UTF-16 path. Windows opens it by the wide name itself; elsewhere the name
// is handed to the system as UTF-8.

#include <cstdio>

namespace KBL {
namespace FilePlatform {

// Answers null when the file cannot be opened. `mode` is an ASCII fopen mode.
std::FILE* openWide(const unsigned short* path, const char* mode);

} // namespace FilePlatform
} // namespace KBL

#endif

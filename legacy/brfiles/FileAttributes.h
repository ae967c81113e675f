#ifndef LEGACY_BRFILES_FILEATTRIBUTES_H
#define LEGACY_BRFILES_FILEATTRIBUTES_H

#include <string>

namespace legacy {

// Clears a read-only attribute of an existing file; false when there is
// a file that stays read-only.
bool makeWritable(const std::string& path);

} // namespace legacy

#endif

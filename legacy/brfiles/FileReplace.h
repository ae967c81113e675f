#ifndef LEGACY_BRFILES_FILEREPLACE_H
#define LEGACY_BRFILES_FILEREPLACE_H

#include <string>

namespace legacy {

// Moves the file from onto the name to in one step, replacing a file of
// that name: at every moment one whole file stands there. False when it
// cannot be done; both files are then as they were.
bool replaceFile(const std::string& from, const std::string& to);

} // namespace legacy

#endif

/*
 * Relies on POSIX rename, which replaces an existing target atomically.
 */
#include "legacy/brfiles/FileReplace.h"

#include <cstdio>

namespace legacy {

bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

} // namespace legacy

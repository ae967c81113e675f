#ifndef EDITOR_APP_USERDIC_ENVIRONMENT_H
#define EDITOR_APP_USERDIC_ENVIRONMENT_H

#include "editor/model/files/PathString.h"

// The platform seam of what the process knows of its surroundings: its
// environment variables and its own program file. Paths come Windows-shaped
// on both sides (backslash-separated), as every path of the file seam.
namespace userdic {

// False when the variable is not set.
bool environmentVariable(const char16_t* name, PathString* value);

// The folder of the running program file, without a trailing backslash.
bool runningProgramFolder(PathString* folder);

} // namespace userdic

#endif

#ifndef EDITOR_APP_VRN32_STANDARDERROR_H
#define EDITOR_APP_VRN32_STANDARDERROR_H

#include <string>

// Writes a line to the process's standard error: to the console when it
// is one, else (a file or pipe the starter redirected it to) as UTF-8
// bytes. Nothing when the process has no standard error.
void writeStandardError(const std::u16string& line);

#endif

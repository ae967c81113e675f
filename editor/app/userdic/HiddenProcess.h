#ifndef EDITOR_APP_USERDIC_HIDDENPROCESS_H
#define EDITOR_APP_USERDIC_HIDDENPROCESS_H

#include "editor/model/files/PathString.h"

#include <string>

// The platform seam that runs a program without a window and waits for it:
// the program file and a Windows command line (the arguments quoted by the
// Windows rules, the program's name first). Natively the arguments are
// split from the command line by the same rules, and the paths among them
// stay Windows-shaped, as the program takes every path.
namespace userdic {

struct ProcessOutcome {
    bool started = false;
    unsigned exitCode = 0;      // when started: the program's exit code
    std::u16string errorText;   // when not: the system's text for the error
};

ProcessOutcome runHiddenProcess(const PathString& program, const std::u16string& commandLine);

} // namespace userdic

#endif

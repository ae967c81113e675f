#ifndef EDITOR_FORMATS_TRANSLATORPROCESS_H
#define EDITOR_FORMATS_TRANSLATORPROCESS_H

#include "editor/model/files/PathString.h"

// The platform seam that starts the outside command-line translator: one
// program with a Windows command line (its arguments quoted by the Windows
// rules) in a working folder, waited for up to a limit.
enum class ProcessResult { Finished, CannotStart, TimedOut };

// `exitCode` is set when the program finished. A program still running at
// the limit is ended and counts as timed out.
ProcessResult runTranslatorProcess(const PathString& program, const PathString& commandLine,
                                   const PathString& workFolder, unsigned timeoutMilliseconds, unsigned* exitCode);

#endif

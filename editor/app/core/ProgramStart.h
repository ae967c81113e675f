#ifndef EDITOR_APP_CORE_PROGRAMSTART_H
#define EDITOR_APP_CORE_PROGRAMSTART_H

#include "editor/model/files/PathString.h"

#include <string>
#include <vector>

class Application;
class CommandJob;
class ErrorMsg;

// What the program entry does with the application that needs no window:
// the files a start opens, a handed-over line, and the line an invalid
// command line leaves on the standard error.

// The files a start opens: those named, only when the mode is open.
std::vector<PathString> startupFilesToOpen(const CommandJob& job);

// Opens one file named on the command line with the default template (or
// the convert template when `useDefaultTemplate` is false), then lets the
// untouched blank start document go. Failures are told through the prompt
// and leave the other files to be opened.
void openStartupFile(Application& app, const PathString& path, bool useDefaultTemplate);

// The running instance's answer to a command line a later start handed
// over: opens its file, makes a blank document when none is open, and
// brings the last document forward.
void openHandedOverLine(Application& app, const std::u16string& line);

// Opens a file dropped on a document window and shows it. Throws an
// ErrorMsg (a pointer): 122 for a type the editor cannot open, or the
// opening's own.
void openDroppedFile(Application& app, const PathString& path);

// "<title> : <message>\n", the line an invalid command line writes to the
// standard error.
std::u16string standardErrorLine(const ErrorMsg& error);

#endif

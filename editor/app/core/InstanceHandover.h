#ifndef EDITOR_APP_CORE_INSTANCEHANDOVER_H
#define EDITOR_APP_CORE_INSTANCEHANDOVER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/files/PathString.h"

// The rules of the single instance that need no window: where the running
// instance publishes its message window, whether a later start hands its
// command line over, what it sends, and how the running instance checks
// what it receives. The program entry applies them with the platform's
// calls.

// The named mapping that holds the running instance's message window. It
// lives in the session's own namespace, so instances of other sessions and
// users never see each other.
extern const char16_t kInstanceMappingName[];
// The class and title of the message window a hand-over goes to.
extern const char16_t kMessageWindowClass[];
// The data word of a command line handed over, so that copy data from any
// other sender is refused.
const std::uintptr_t kCommandLineDataWord = 0x4E52'5632u; // "2VRN"
// How long a later start waits for the running instance to take its line.
const unsigned kHandoverTimeoutMs = 10000;

enum class HandoverDecision {
    StartHere, // no live instance published a window: this start runs the editor
    HandOver,  // send the command line to the running instance and end
};

// `published` is the window value found in the mapping (0 for none);
// `isMessageWindow` whether that window exists with the message window's
// class. A value left by an instance that has gone is not trusted.
HandoverDecision decideHandover(std::uintptr_t published, bool isMessageWindow);

// The exit code of a later start after its hand-over: 0 when the running
// instance took the line, -1 when the send failed or timed out.
int handoverExitCode(bool delivered);

// The line a later start sends: its program, then the first file it names
// as an absolute path (the running instance has a working folder of its
// own), each quoted. No file: the program alone.
std::u16string handoverCommandLine(const std::u16string& program, const std::vector<PathString>& files);

// Checks copy data received as a handed-over command line: the data word,
// an even byte count of at least one unit, and a terminator within it. The
// text before the terminator goes to `line`. False for anything else.
bool readHandedOverLine(std::uintptr_t dataWord, std::size_t byteCount, const void* data, std::u16string* line);

// The file a handed-over line asks to open: the value of its second pair,
// taken only when it does not depend on a working folder (a drive path, a
// UNC path or a path from the root).
bool handedOverFile(const std::u16string& line, PathString* file);

#endif

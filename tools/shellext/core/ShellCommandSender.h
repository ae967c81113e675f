#ifndef TOOLS_SHELLEXT_CORE_SHELLCOMMANDSENDER_H
#define TOOLS_SHELLEXT_CORE_SHELLCOMMANDSENDER_H

#include "editor/app/remote/Pipe.h"

#include <deque>
#include <string>

// What the sending asks of its surroundings: starting the editor, pausing,
// reporting a failure to the user.
class ShellSendSystem {
public:
    virtual ~ShellSendSystem() {}
    virtual void startEditor() = 0;
    virtual void pause(unsigned milliseconds) = 0;
    virtual void report(const char* text, const char* caption) = 0;
};

// How long the sending waits for the editor's pipe.
struct ShellSendPolicy {
    // Tries at a running editor before one is started.
    unsigned firstAttempts = 50;
    unsigned firstPauseMs = 10;
    // After the one start: tries at the new editor's pipe.
    unsigned laterAttempts = 300;
    unsigned laterPauseMs = 100;
};

extern const char kPipeErrorCaption[];

// Sends the remote command with the files to the editor on the pipe,
// starting the editor once when none answers, and closes the pipe (which
// ends the record). Failures are reported; true when all was sent.
bool sendShellCommand(Pipe& pipe, int command, std::deque<std::u16string> paths, ShellSendSystem& system,
                      const ShellSendPolicy& policy = ShellSendPolicy());

#endif

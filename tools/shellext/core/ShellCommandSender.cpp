#include "tools/shellext/core/ShellCommandSender.h"

const char kPipeErrorCaption[] = "Pipe Error";

namespace {

bool tryOpen(Pipe& pipe, unsigned attempts, unsigned pauseMs, ShellSendSystem& system) {
    for (unsigned i = 0; i < attempts; ++i) {
        if (pipe.open()) return true;
        system.pause(pauseMs);
    }
    return false;
}

} // namespace

bool sendShellCommand(Pipe& pipe, int command, std::deque<std::u16string> paths, ShellSendSystem& system,
                      const ShellSendPolicy& policy) {
    if (!tryOpen(pipe, policy.firstAttempts, policy.firstPauseMs, system)) {
        // One editor is started and given time to make its pipe; starting
        // more while the first is still coming up would only open more
        // editors.
        system.startEditor();
        if (!tryOpen(pipe, policy.laterAttempts, policy.laterPauseMs, system)) {
            system.report("Pipe.open error", kPipeErrorCaption);
            return false;
        }
    }
    bool sent = false;
    if (!pipe.sendCmd(command, std::u16string(), 0))
        system.report("Pipe.sendCmd error", kPipeErrorCaption);
    else if (!pipe.sendFileList(&paths))
        system.report("Pipe.sendFileLIst error", kPipeErrorCaption);
    else
        sent = true;
    pipe.close();
    return sent;
}

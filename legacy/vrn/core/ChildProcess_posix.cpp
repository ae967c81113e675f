#include "legacy/vrn/core/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace legacy {

int runChildAndWait(const std::string& programPath, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programPath.c_str()));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return kChildNotStarted;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return kChildNotStarted;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A program that did not start (exec failed in the child) ends by signal
    // or 127; both are failures to run.
    return kChildNotStarted;
}

int runChildWithTail(const std::string& programPath, const std::string& tail) {
    return runChildAndWait(programPath, {tail});
}

} // namespace legacy

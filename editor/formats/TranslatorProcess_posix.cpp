#include "editor/formats/TranslatorProcess.h"

#include "editor/formats/CommandLineTranslator.h"
#include "kbl/posix/PosixPath.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string utf8(const PathString& s, bool backslashSeparates) {
    return KBL::posixPath(s.data(), s.length(), backslashSeparates);
}

void pause10ms() {
    timespec t{0, 10 * 1000 * 1000};
    nanosleep(&t, nullptr);
}

} // namespace

// The arguments are split from the command line by the rules a Windows
// program's start-up code applies, so that both sides see the same
// arguments. The paths among them stay Windows-shaped: the program takes
// them like every path of ours.
ProcessResult runTranslatorProcess(const PathString& program, const PathString& commandLine,
                                   const PathString& workFolder, unsigned timeoutMilliseconds, unsigned* exitCode) {
    std::vector<PathString> args = splitWindowsCommandLine(commandLine);
    std::vector<std::string> texts;
    for (const PathString& a : args)
        texts.push_back(utf8(a, false));
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(&t[0]);
    argv.push_back(nullptr);
    std::string path = utf8(program, true);
    std::string folder = utf8(workFolder, true);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return ProcessResult::CannotStart;

    unsigned waited = 0;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // The start-up failure of posix_spawn after the fork shows as exit 127.
            if (WIFEXITED(status)) {
                *exitCode = static_cast<unsigned>(WEXITSTATUS(status));
                return WEXITSTATUS(status) == 127 ? ProcessResult::CannotStart : ProcessResult::Finished;
            }
            *exitCode = 128u + static_cast<unsigned>(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            return ProcessResult::Finished;
        }
        if (done < 0 && errno != EINTR)
            return ProcessResult::CannotStart;
        if (waited >= timeoutMilliseconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return ProcessResult::TimedOut;
        }
        pause10ms();
        waited += 10;
    }
}

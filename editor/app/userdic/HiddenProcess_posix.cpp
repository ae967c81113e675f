/*
 * Runs a program through posix_spawn and blocks until it ends. The Windows command line is first
 * split into arguments, which are turned into UTF-8 and handed over as argv, while the program
 * file is given by its own path. A failure to start or to wait leaves `started` false with a text;
 * otherwise the exit code is filled in.
 */
#include "editor/app/userdic/HiddenProcess.h"

#include "kbl/posix/PosixPath.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program. It is passed on so that the child inherits this
// process's environment.
extern char** environ;

namespace userdic {

namespace {

// The arguments of a Windows command line: blanks and tabs separate them
// outside quotes; 2n backslashes before a quote give n and the quote
// toggles quoting, 2n + 1 give n and a plain quote; other backslashes are
// plain.
std::vector<std::u16string> splitCommandLine(const std::u16string& line) {
    std::vector<std::u16string> args;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= line.size())
            return args;
        // An argument begins here even if it stays empty: a pair of quotes with nothing between
        // them yields one empty argument. A quote that is never closed runs to the end of the
        // line.
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                // Three backslashes and a quote give one backslash and a plain quote; two give one
                // backslash, and the quote opens or closes quoting.
                arg.append(slashes / 2, u'\\');
                if (slashes % 2) {
                    arg += u'"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, u'\\');
                if (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')))
                    arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

std::string utf8(const std::u16string& s, bool backslashSeparates) {
    return KBL::posixPath(s.data(), s.size(), backslashSeparates);
}

} // namespace

ProcessOutcome runHiddenProcess(const PathString& program, const std::u16string& commandLine) {
    ProcessOutcome outcome;
    std::vector<std::string> texts;
    for (const std::u16string& a : splitCommandLine(commandLine))
        texts.push_back(utf8(a, false));
    std::vector<char*> argv;
    // argv points into the strings of `texts`, so that vector must be complete before this loop
    // and stay unchanged until the spawn; growing it could move the strings.
    for (std::string& t : texts)
        argv.push_back(&t[0]);
    argv.push_back(nullptr);
    std::string path = KBL::posixPath(program.data(), program.length(), true);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawn returns the error number itself, so rc is used here and not errno.
        std::string text = std::strerror(rc);
        outcome.errorText.assign(text.begin(), text.end());
        return outcome;
    }
    int status = 0;
    // A signal caught by this process can interrupt the wait with EINTR while the child still
    // runs; the wait is then taken up again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            outcome.errorText = u"waitpid";
            return outcome;
        }
    }
    // posix_spawn may fail after the fork, which shows as exit 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        outcome.errorText = u"cannot start the program";
        return outcome;
    }
    outcome.started = true;
    // A program killed by a signal has no exit code, so it gets 128 plus the signal's number:
    // signal 9 gives 137. That is never 0, so a killed compiler cannot pass for a successful one.
    outcome.exitCode = WIFEXITED(status) ? static_cast<unsigned>(WEXITSTATUS(status))
                                         : 128u + static_cast<unsigned>(WTERMSIG(status));
    return outcome;
}

} // namespace userdic

#ifndef EDITOR_APP_REMOTE_REMOTECOMMANDJOB_H
#define EDITOR_APP_REMOTE_REMOTECOMMANDJOB_H

#include <deque>
#include <string>

// One remote command as the job runner receives it: the command's code,
// its two arguments and the files it names, in the order they were sent.
// The handlers take the paths from the front one at a time; whatever is
// left goes with the job.
struct RemoteCommandJob {
    int code = -1;
    // The template path for the opened files; empty chooses by number.
    std::u16string templateArgument;
    // Non-zero: template 9 without line synchronisation; zero: the
    // settings of the Explorer operations.
    int intArgument = 0;
    std::deque<std::u16string> paths;
};

#endif

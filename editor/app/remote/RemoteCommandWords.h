#ifndef EDITOR_APP_REMOTE_REMOTECOMMANDWORDS_H
#define EDITOR_APP_REMOTE_REMOTECOMMANDWORDS_H

#include <cstddef>

// The command words of the remote pipe with their codes. The codes are the
// modes of the command-line jobs, so a remote job and a command-line job
// name the same work with the same number.
enum RemoteCommandCode : int {
    kRemoteUnknown = -1,
    kRemoteStop = 0,
    kRemotePrint = 1,
    kRemotePrintSumiText = 2,
    kRemotePrintSumiKana = 3,
    kRemotePrintSumiBraille = 4,
    kRemoteOpen = 5,
    kRemoteConvert = 6,
    kRemoteAppend = 7,
    kRemoteClose = 8,
    kRemoteSaveClose = 9,
    kRemotePrintNoQuit = 10,
};

// The code of a word given as UTF-16 units without a terminator, compared
// exactly and case-sensitively; kRemoteUnknown for any other word.
int remoteCommandCode(const char16_t* word, std::size_t length);
// The word of a code, or null for a code outside the table.
const char16_t* remoteCommandWord(int code);

#endif

#ifndef LEGACY_VRN_CORE_JOBHOST_H
#define LEGACY_VRN_CORE_JOBHOST_H

// What a conversion job asks of the program around it: the messages to
// the window that started it, and the dialogs that report a failure.

#include <string>

namespace legacy {

enum CallerMessage { VrnStart, VrnFinish, VrnErr, VrnInWait };

class JobHost {
public:
    virtual ~JobHost() {}
    // Posted only when a caller window was given.
    virtual void postToCaller(CallerMessage message) = 0;
    // A failure's dialog by its template name ("VRNDLG_IO"); shown only
    // when confirmations are not skipped.
    virtual void showFailure(const std::string& dialog) = 0;
};

} // namespace legacy

#endif

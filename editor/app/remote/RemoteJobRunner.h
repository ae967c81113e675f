#ifndef EDITOR_APP_REMOTE_REMOTEJOBRUNNER_H
#define EDITOR_APP_REMOTE_REMOTEJOBRUNNER_H

#include "editor/app/remote/RemoteCommandJob.h"
#include "editor/app/remote/PipeCommand.h"

#include <cstdint>
#include <memory>
#include <string>

// What the job runner asks of the application: the per-command handlers
// and the few facts the quit rules need. The program's document controller
// implements it; the tests record the calls.
class RemoteJobHandlers {
public:
    virtual ~RemoteJobHandlers() {}
    // The template path of a job from its string and integer arguments.
    // Like the handlers it may throw an ErrorMsg pointer: the runner shows
    // it, drops the rest of that job and goes on with the next.
    virtual std::u16string resolveTemplate(const std::u16string& text, int number) = 0;
    // Each handler takes the job's paths from the front and reports its own
    // per-file errors, going on with the next file.
    virtual void printFiles(RemoteCommandJob& job, const std::u16string& templatePath, int number) = 0;
    virtual void openFiles(RemoteCommandJob& job, const std::u16string& templatePath, int number) = 0;
    virtual void convertFiles(RemoteCommandJob& job, const std::u16string& templatePath, int number) = 0;
    virtual void appendFiles(RemoteCommandJob& job, const std::u16string& templatePath, int number) = 0;
    // True when at least one document was closed. A document that is
    // printing or translating refuses to close.
    virtual bool closeFiles(RemoteCommandJob& job) = 0;
    virtual bool saveCloseFiles(RemoteCommandJob& job) = 0;
    // Closes the remaining documents and quits when every open document is
    // disposable (or none is open).
    virtual void quitIfOnlyDisposable() = 0;
    // For the idle quit: an application object is bound, how many documents
    // are open, and the quit itself.
    virtual bool hasApplication() = 0;
    virtual int openDocumentCount() = 0;
    virtual void postQuit() = 0;
};

// The job runner of the UI thread, called on every timer tick and every
// wake from the server. It holds no window: the program calls runPass.
class RemoteJobRunner {
public:
    static constexpr int kIdleLimit = 300;

    // `queue` may be null (no server bound); neither is owned.
    RemoteJobRunner(PipeCommand* queue, RemoteJobHandlers& handlers, int idleLimit = kIdleLimit);

    enum PassResult {
        Busy,     // a pass is already running further up this thread's stack
        Ran,      // the queue was drained (maybe of nothing)
        IdleCheck // the idle limit was passed; the queue waits for the next pass
    };
    // One pass. A handler that pumps messages lets a timer tick call this
    // again on the same thread; that nested pass does nothing, so a job
    // never starts while another is half done, and the outer pass takes
    // the jobs that came meanwhile.
    PassResult runPass();

    // The window that owns the error boxes (the platform's handle value).
    void setMessageOwner(std::uintptr_t owner) { messageOwner = owner; }

    bool busy() const { return running; }
    int idleCount() const { return idle; }
    // The quit decision of the last pass's jobs.
    bool quitDecision() const { return quit; }

private:
    void runJob(RemoteCommandJob& job);

    PipeCommand* queue;
    RemoteJobHandlers& handlers;
    int idleLimit;
    std::uintptr_t messageOwner = 0;
    int idle = 0;
    bool running = false;
    bool quit = false;
};

#endif

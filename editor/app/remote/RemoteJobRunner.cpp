/*
 * Takes remote jobs from the queue and passes each to the handler for its code. Jobs of one pass
 * share a single quit decision, which is acted on only after the queue is empty, so later files
 * are not lost to an early quit.
 */
#include "editor/app/remote/RemoteJobRunner.h"

#include "editor/app/remote/RemoteCommandWords.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/prompt/Prompt.h"

namespace {

// Clears the busy flag however the pass ends, so that an exception from a
// handler cannot leave every later pass refused.
struct BusyGuard {
    explicit BusyGuard(bool& flag) : flag(flag) { flag = true; }
    ~BusyGuard() { flag = false; }
    bool& flag;
};

} // namespace

RemoteJobRunner::RemoteJobRunner(PipeCommand* queue, RemoteJobHandlers& handlers, int idleLimit)
    : queue(queue), handlers(handlers), idleLimit(idleLimit) {}

RemoteJobRunner::PassResult RemoteJobRunner::runPass() {
    if (running) return Busy;
    BusyGuard guard(running);
    quit = false;
    // With a limit of 300, the 301st pass in a row without a job makes the check and starts the
    // count again.
    if (++idle > idleLimit) {
        if (handlers.hasApplication() && handlers.openDocumentCount() == 0) handlers.postQuit();
        idle = 0;
        return IdleCheck;
    }
    if (!queue) return Ran;
    while (std::unique_ptr<RemoteCommandJob> job = queue->popJob()) {
        idle = 0;
        try {
            runJob(*job);
        } catch (ErrorMsg* error) {
            // Caught inside the loop, so one failed job does not hold up the next.
            std::unique_ptr<ErrorMsg> owned(error);
            promptMessageW(std::u16string(reinterpret_cast<const char16_t*>(error->message.data()), error->message.length()),
                           std::u16string(reinterpret_cast<const char16_t*>(error->title.data()), error->title.length()),
                           kPromptTopmost | kPromptIconError, messageOwner);
        }
    }
    if (quit) handlers.quitIfOnlyDisposable();
    return Ran;
}

void RemoteJobRunner::runJob(RemoteCommandJob& job) {
    // Resolved for every code, so even a close job can fail here.
    std::u16string path = handlers.resolveTemplate(job.templateArgument, job.intArgument);
    switch (job.code) {
    case kRemotePrint:
        handlers.printFiles(job, path, job.intArgument);
        // Reached only if the handler returns; a job that throws leaves the earlier decision
        // standing.
        quit = true;
        break;
    case kRemotePrintNoQuit:
        handlers.printFiles(job, path, job.intArgument);
        // Withdraws an earlier job's wish to quit: print followed by printx stays open, the
        // reverse order quits.
        quit = false;
        break;
    case kRemoteOpen:
        handlers.openFiles(job, path, job.intArgument);
        break;
    case kRemoteConvert:
        handlers.convertFiles(job, path, job.intArgument);
        quit = true;
        break;
    case kRemoteAppend:
        handlers.appendFiles(job, path, job.intArgument);
        break;
    case kRemoteClose:
        // Closing nothing leaves the decision as it was.
        if (handlers.closeFiles(job)) quit = true;
        break;
    case kRemoteSaveClose:
        if (handlers.saveCloseFiles(job)) quit = true;
        break;
    default:
        // The ink-print commands are accepted and left alone.
        break;
    }
}

#ifndef EDITOR_APP_REMOTE_PIPECOMMAND_H
#define EDITOR_APP_REMOTE_PIPECOMMAND_H

#include "editor/app/remote/RemoteCommandJob.h"

#include <deque>
#include <memory>
#include <mutex>

// The jobs between the server thread and the UI thread, first in first
// out, under one mutex. The queue owns the jobs until they are popped.
class PipeCommand {
public:
    void pushJob(std::unique_ptr<RemoteCommandJob> job);
    // The first job, or null when the queue is empty.
    std::unique_ptr<RemoteCommandJob> popJob();
    void deleteAllJobs();
    std::size_t size() const;

private:
    mutable std::mutex mutex;
    std::deque<std::unique_ptr<RemoteCommandJob>> jobs;
};

#endif

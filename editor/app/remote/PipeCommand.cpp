/*
 * Hands jobs from one thread to another. Each method holds the mutex throughout, so no other
 * caller can empty the deque between popJob's test and its removal of the front job.
 */
#include "editor/app/remote/PipeCommand.h"

void PipeCommand::pushJob(std::unique_ptr<RemoteCommandJob> job) {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
}

std::unique_ptr<RemoteCommandJob> PipeCommand::popJob() {
    std::lock_guard<std::mutex> lock(mutex);
    if (jobs.empty()) return nullptr;
    std::unique_ptr<RemoteCommandJob> job = std::move(jobs.front());
    jobs.pop_front();
    return job;
}

void PipeCommand::deleteAllJobs() {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.clear();
}

std::size_t PipeCommand::size() const {
    std::lock_guard<std::mutex> lock(mutex);
    return jobs.size();
}

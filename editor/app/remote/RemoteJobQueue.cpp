/*
 * Keeps jobs in order of arrival and owns them until popJob moves one out, testing and removing
 * under one lock.
 */
#include "editor/app/remote/RemoteJobQueue.h"

void RemoteJobQueue::pushJob(std::unique_ptr<RemoteCommandJob> job) {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
}

std::unique_ptr<RemoteCommandJob> RemoteJobQueue::popJob() {
    std::lock_guard<std::mutex> lock(mutex);
    if (jobs.empty()) return nullptr;
    std::unique_ptr<RemoteCommandJob> job = std::move(jobs.front());
    jobs.pop_front();
    return job;
}

void RemoteJobQueue::deleteAllJobs() {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.clear();
}

// The count may be out of date once the lock is released.
std::size_t RemoteJobQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex);
    return jobs.size();
}

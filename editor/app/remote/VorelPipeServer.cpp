/*
 * Runs one thread that creates a pipe instance, waits for a client, reads its record and queues
 * the job, then starts over with a new instance. The thread publishes the instance it works on in
 * `current`, so that stop() can cancel a blocking call from outside; `stateMutex` guards that
 * pointer and `stopping`.
 */
#include "editor/app/remote/VorelPipeServer.h"

#include "editor/app/remote/RemoteCommandWords.h"
#include "editor/app/remote/RemoteRecord.h"

#include <algorithm>
#include <memory>
#include <vector>

VorelPipeServer::VorelPipeServer(RemoteJobNotifier* notifier, std::u16string pipeName)
    : notifier(notifier), name(std::move(pipeName)) {}

VorelPipeServer::~VorelPipeServer() {
    // The thread must be joined first, or it could still push a job after the queue was emptied.
    stop();
    deleteAllJobs();
}

void VorelPipeServer::start() {
    if (thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        stopping = false;
    }
    thread = std::thread([this] { run(); });
}

void VorelPipeServer::stop() {
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        stopping = true;
        if (current) current->cancel();
    }
    stopped.notify_all();
    // Joined with the lock released, since run() takes stateMutex on its way out.
    if (thread.joinable()) thread.join();
}

bool VorelPipeServer::backOff(unsigned failures) {
    unsigned shift = failures < 5 ? failures : 5;
    // run() passes 1 for the first failure, so the pauses are 60, 120, 240, 480 and then 960 ms;
    // capping the shift at 5 stops the growth there.
    std::chrono::milliseconds pause(std::min(1000, 30 << shift));
    std::unique_lock<std::mutex> lock(stateMutex);
    return !stopped.wait_for(lock, pause, [this] { return stopping; });
}

bool VorelPipeServer::receiveRecord(PipeLine& line, RemoteCommandJob* job) {
    RemoteRecordReader reader;
    // One buffer for every field: the largest field and one byte more, so a
    // field one byte over its limit is seen as too long.
    std::vector<unsigned char> buffer(kRemoteTextLimit + 1);
    for (;;) {
        std::size_t field = reader.fieldsRead();
        std::size_t limit = field == 0 ? kRemoteWordLimit : field == 1 ? kRemoteIntegerLimit : kRemoteTextLimit;
        std::size_t size = 0;
        PipeLine::ReadResult result = line.read(buffer.data(), limit + 1, &size);
        // The end of the connection is normal only after the required fields, which finish()
        // decides.
        if (result == PipeLine::End) return reader.finish(job);
        if (result == PipeLine::Failed) return false;
        bool cut = result == PipeLine::TooLong || size > limit;
        if (reader.addField(buffer.data(), size, cut) == RemoteRecordReader::Refused) return false;
    }
}

void VorelPipeServer::run() {
    unsigned failures = 0;
    for (;;) {
        std::unique_ptr<PipeLine> line = newSystemPipe(name);
        {
            std::lock_guard<std::mutex> lock(stateMutex);
            // Tested under the same lock that publishes the line: a stop() before this is seen
            // here, and a later one finds `current` to cancel.
            if (stopping) return;
            current = line.get();
        }
        bool created = line->create();
        bool connected = created && line->connect();
        RemoteCommandJob job;
        bool received = connected && receiveRecord(*line, &job);
        line->close();
        {
            std::lock_guard<std::mutex> lock(stateMutex);
            // Cleared before the line is destroyed at the end of this round, so stop() cannot
            // cancel a dead object.
            current = nullptr;
            if (stopping) return;
        }
        if (!connected) {
            // Another process may hold the name, or the system refuses for
            // now: wait instead of spinning on the processor.
            if (!created) ++createFailures;
            if (!backOff(++failures)) return;
            continue;
        }
        failures = 0;
        if (!received || job.code == kRemoteStop) {
            ++refused;
            continue;
        }
        // Queued before the notifier is called, so that whoever it wakes finds the job.
        pushJob(std::unique_ptr<RemoteCommandJob>(new RemoteCommandJob(std::move(job))));
        if (notifier) notifier->jobQueued();
    }
}

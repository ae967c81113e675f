#ifndef EDITOR_APP_REMOTE_VORELPIPESERVER_H
#define EDITOR_APP_REMOTE_VORELPIPESERVER_H

#include "editor/app/remote/PipeLine.h"
#include "editor/app/remote/RemoteJobNotifier.h"
#include "editor/app/remote/PipeCommand.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// The remote pipe's server: a thread that takes one command record per
// connection, queues it as a job and wakes the UI thread. The UI thread
// pops the jobs; the server thread never touches a document or a window.
//
// The server ends only through stop() (or its destructor): a "stop" record
// from a client is dropped like any other record that asks for no work,
// since any program on the machine may write to the pipe.
class VorelPipeServer : public PipeCommand {
public:
    // `notifier` (not owned) must outlive the server.
    explicit VorelPipeServer(RemoteJobNotifier* notifier, std::u16string pipeName = kVorelPipeName);
    // Stops the thread, then deletes the jobs still queued.
    ~VorelPipeServer();
    VorelPipeServer(const VorelPipeServer&) = delete;
    VorelPipeServer& operator=(const VorelPipeServer&) = delete;

    void start();
    // Ends a wait for a client or a field, and joins the thread. Safe to
    // call more than once.
    void stop();

    // Records refused so far (malformed, unknown word, too long, "stop").
    unsigned refusedRecords() const { return refused.load(); }
    // Times the creation of an instance failed.
    unsigned failedCreates() const { return createFailures.load(); }

private:
    void run();
    // Receives one record on `line`; true with a job to queue.
    bool receiveRecord(PipeLine& line, RemoteCommandJob* job);
    // Sleeps before the next try at an instance, longer after each failure
    // up to a second; false when stop() came meanwhile.
    bool backOff(unsigned failures);

    RemoteJobNotifier* notifier;
    std::u16string name;
    std::thread thread;
    std::mutex stateMutex;
    std::condition_variable stopped;
    bool stopping = false;
    // The instance the thread works on; stop() cancels it under stateMutex.
    PipeLine* current = nullptr;
    std::atomic<unsigned> refused{0};
    std::atomic<unsigned> createFailures{0};
};

#endif

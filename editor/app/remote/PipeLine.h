#ifndef EDITOR_APP_REMOTE_PIPELINE_H
#define EDITOR_APP_REMOTE_PIPELINE_H

#include <cstddef>
#include <memory>
#include <string>

// One end of the remote pipe. The pipe keeps each write of the client apart
// as one message, so that one read gives exactly one field. The system's
// pipe is a platform seam: a named pipe on Windows, a local sequenced-packet
// socket natively (same name, same messages).
class PipeLine {
public:
    enum ReadResult { Read, TooLong, End, Failed };

    virtual ~PipeLine() {}
    // Client: connects to a waiting server instance; false when none waits.
    virtual bool open() = 0;
    // Client: sends one field as one message.
    virtual bool write(const void* data, std::size_t size) = 0;
    // Server: creates the one instance, refusing clients of other machines.
    virtual bool create() = 0;
    // Server: waits for a client; false when the wait was cancelled or
    // failed.
    virtual bool connect() = 0;
    // Server: one message of at most `limit` bytes into `buffer`, which
    // holds at least `limit` bytes. TooLong when the message was longer
    // (its start is in the buffer, the rest is not read); End when the
    // client closed; Failed when cancelled or broken.
    virtual ReadResult read(void* buffer, std::size_t limit, std::size_t* size) = 0;
    // Ends a connect or read blocked on another thread, and every later one;
    // safe to call from any thread while the other works.
    virtual void cancel() = 0;
    // True when there was nothing to close or closing worked; the handle is
    // forgotten either way.
    virtual bool close() = 0;
};

// The editor's pipe name.
extern const char16_t kVorelPipeName[];

// The system's pipe of that name (not yet opened or created).
std::unique_ptr<PipeLine> newSystemPipe(const std::u16string& name);

#endif

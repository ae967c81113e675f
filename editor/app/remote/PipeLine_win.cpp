/*
 * Carries the remote pipe over a Windows named pipe in message mode. A client uses open and write
 * on an ordinary blocking handle; a server goes through create, connect and read on an overlapped
 * one. Calls that stay pending end in finish(), which waits for their completion or for cancel().
 * Connect and read share one event and one handle, so only one of them may be under way at a time.
 */
#include "editor/app/remote/PipeLine.h"

#include <windows.h>

#ifndef PIPE_REJECT_REMOTE_CLIENTS
#define PIPE_REJECT_REMOTE_CLIENTS 0x00000008
#endif

namespace {

// The named pipe. The server's instance is overlapped so that a waiting
// connect or read can be ended by the cancel event instead of leaving the
// thread blocked while its owner goes away.
class Win32Pipe : public PipeLine {
public:
    explicit Win32Pipe(const std::u16string& name)
        : name(name), cancelEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          ioEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Win32Pipe() override {
        close();
        if (cancelEvent) CloseHandle(cancelEvent);
        if (ioEvent) CloseHandle(ioEvent);
    }

    bool open() override {
        close();
        handle = CreateFileW(wide(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    }
    bool write(const void* data, std::size_t size) override {
        DWORD written = 0;
        return handle != INVALID_HANDLE_VALUE &&
               WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    }
    bool create() override {
        close();
        if (!cancelEvent || !ioEvent) return false;
        // Clients can only write to an inbound pipe, which fits the GENERIC_WRITE in open(). The 1
        // allows a single instance, so a second create of this name fails while the first is open.
        handle = CreateNamedPipeW(wide(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                  PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT |
                                      PIPE_REJECT_REMOTE_CLIENTS,
                                  1, 0, 0, 150, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    }
    bool connect() override {
        if (handle == INVALID_HANDLE_VALUE) return false;
        OVERLAPPED ov = {};
        ov.hEvent = ioEvent;
        ResetEvent(ioEvent);
        if (ConnectNamedPipe(handle, &ov)) return true;
        // On an overlapped handle a zero result is normal, and the error code tells whether the
        // client is already there, is still awaited or cannot come.
        DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED) return true; // connected before the wait: a client all the same
        if (error != ERROR_IO_PENDING) return false;
        DWORD ignored = 0;
        return finish(&ov, &ignored) == ERROR_SUCCESS;
    }
    ReadResult read(void* buffer, std::size_t limit, std::size_t* size) override {
        *size = 0;
        if (handle == INVALID_HANDLE_VALUE) return Failed;
        OVERLAPPED ov = {};
        ov.hEvent = ioEvent;
        ResetEvent(ioEvent);
        DWORD got = 0;
        DWORD error = ERROR_SUCCESS;
        // The count pointer is null because an overlapped read reports its size through
        // GetOverlappedResult.
        if (!ReadFile(handle, buffer, static_cast<DWORD>(limit), nullptr, &ov)) {
            error = GetLastError();
            if (error == ERROR_IO_PENDING) error = finish(&ov, &got);
            else if (error == ERROR_MORE_DATA) GetOverlappedResult(handle, &ov, &got, TRUE);
        } else {
            GetOverlappedResult(handle, &ov, &got, TRUE);
        }
        *size = got;
        // A message of no bytes counts as End, as it does on the socket side.
        if (error == ERROR_SUCCESS) return got ? Read : End;
        if (error == ERROR_MORE_DATA) return TooLong;
        // A client that closes its end shows up as one of these errors, which is the normal finish
        // and not a failure.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) return End;
        return Failed;
    }
    void cancel() override {
        if (cancelEvent) SetEvent(cancelEvent);
    }
    bool close() override {
        bool ok = true;
        if (handle != INVALID_HANDLE_VALUE) ok = CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    // A wchar_t has 16 bits on Windows, so the units can be passed as they are.
    const wchar_t* wide() const { return reinterpret_cast<const wchar_t*>(name.c_str()); }

    // Waits for an overlapped call or the cancel event; a cancelled call is
    // taken back before its OVERLAPPED leaves the stack.
    DWORD finish(OVERLAPPED* ov, DWORD* got) {
        // When both events are set the lower index is reported, so a call that has completed wins
        // over a cancel.
        HANDLE events[2] = {ioEvent, cancelEvent};
        DWORD which = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (which != WAIT_OBJECT_0) {
            // CancelIo only asks for the end, and only for calls started by this same thread. The
            // TRUE below then waits until the system has finished with the OVERLAPPED and the read
            // buffer, which belong to the callers.
            CancelIo(handle);
            GetOverlappedResult(handle, ov, got, TRUE);
            return ERROR_OPERATION_ABORTED;
        }
        if (GetOverlappedResult(handle, ov, got, FALSE)) return ERROR_SUCCESS;
        return GetLastError();
    }

    std::u16string name;
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE cancelEvent;
    HANDLE ioEvent;
};

} // namespace

std::unique_ptr<PipeLine> newSystemPipe(const std::u16string& name) {
    return std::unique_ptr<PipeLine>(new Win32Pipe(name));
}

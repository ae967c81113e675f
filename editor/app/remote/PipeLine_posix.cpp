/*
 * Carries the remote pipe over a Unix socket. A client calls open and then write; a server calls
 * create, connect and then read until End. The blocking server calls wait in waitFor, which polls
 * the socket together with an eventfd, so that cancel can end them from another thread.
 */
#include "editor/app/remote/PipeLine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Natively the pipe is a sequenced-packet socket in the abstract namespace:
// it keeps message boundaries as the named pipe does, and a name in the
// abstract namespace leaves no file behind.
class SocketPipe : public PipeLine {
public:
    explicit SocketPipe(const std::u16string& name) : cancelFd(eventfd(0, EFD_CLOEXEC)) {
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        // Byte 0 of sun_path stays zero, which marks a name in the abstract namespace.
        std::size_t n = 1;
        for (char16_t unit : name) {
            // A unit can take two bytes, so the loop stops while both still fit; a longer name is
            // cut.
            if (n + 2 >= sizeof address.sun_path) break;
            address.sun_path[n++] = static_cast<char>(unit & 0xFF);
            if (unit >> 8) address.sun_path[n++] = static_cast<char>(unit >> 8);
        }
        // The length decides where an abstract name ends, as zeros count as part of it. Both ends
        // must arrive at the same length to meet.
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + n);
    }
    ~SocketPipe() override {
        close();
        if (cancelFd >= 0) ::close(cancelFd);
    }

    bool open() override {
        close();
        fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            close();
            return false;
        }
        return true;
    }
    bool write(const void* data, std::size_t size) override {
        // MSG_NOSIGNAL turns a vanished reader into a failed send instead of a SIGPIPE that would
        // end the process.
        return fd >= 0 && send(fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }
    bool create() override {
        close();
        listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (listener < 0) return false;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 1) != 0) {
            close();
            return false;
        }
        return true;
    }
    bool connect() override {
        if (listener < 0 || !waitFor(listener)) return false;
        fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // One client per instance, as with the named pipe.
        ::close(listener);
        // Forgotten at once, or close() would close a number that may by then belong to another
        // descriptor.
        listener = -1;
        return fd >= 0;
    }
    ReadResult read(void* buffer, std::size_t limit, std::size_t* size) override {
        *size = 0;
        if (fd < 0 || !waitFor(fd)) return Failed;
        // With MSG_TRUNC the result is the message's full length: 10 bytes against a limit of 4
        // give n = 10, hence TooLong with a size of 4.
        ssize_t n = recv(fd, buffer, limit, MSG_TRUNC);
        if (n < 0) return Failed;
        if (n == 0) return End;
        if (static_cast<std::size_t>(n) > limit) {
            *size = limit;
            return TooLong;
        }
        *size = static_cast<std::size_t>(n);
        return Read;
    }
    void cancel() override {
        // The counter is never read back, so it stays above zero and ends later waits too.
        std::uint64_t one = 1;
        if (cancelFd >= 0 && ::write(cancelFd, &one, sizeof one) < 0) {
            // Nothing more to do: the counter cannot overflow with ones.
        }
    }
    bool close() override {
        bool ok = true;
        if (fd >= 0) ok = ::close(fd) == 0;
        if (listener >= 0) ok = ::close(listener) == 0 && ok;
        fd = listener = -1;
        return ok;
    }

private:
    // Waits until `waited` is readable; false once cancelled.
    bool waitFor(int waited) {
        pollfd fds[2] = {{waited, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        for (;;) {
            int r = poll(fds, 2, -1);
            if (r < 0 && errno == EINTR) continue;
            // Tested before the socket, so a cancel wins when both are ready.
            if (r < 0 || (fds[1].revents & POLLIN)) return false;
            // Takes a hang-up or error as well as data, and leaves the next call to report which
            // it was.
            if (fds[0].revents) return true;
        }
    }

    sockaddr_un address;
    socklen_t length = 0;
    int fd = -1;
    int listener = -1;
    int cancelFd;
};

} // namespace

std::unique_ptr<PipeLine> newSystemPipe(const std::u16string& name) {
    return std::unique_ptr<PipeLine>(new SocketPipe(name));
}

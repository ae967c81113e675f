/*
 * Implements the socket layer on POSIX calls, reporting failures as return values. Waiting goes
 * through pollOne, which serves timed connects, reads and sends, while a connect without a
 * time-out simply blocks. Sockets are handed out in blocking mode, and the caller closes what
 * connect returns. Addresses stay in network byte order from resolve to connect.
 */
#include "kbl/base/SocketPlatform.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace KBL {
namespace SocketPlatform {

namespace {

int pollMillis(int timeout) {
    // A negative value makes poll wait without limit. Above 2147483 seconds the product would
    // overflow an int, so the wait is capped at INT_MAX milliseconds.
    if (timeout <= 0)
        return -1;
    return timeout > INT_MAX / 1000 ? INT_MAX : timeout * 1000;
}

// poll, restarted after a signal; answers its result.
int pollOne(int socket, short events, int timeout) {
    pollfd p;
    p.fd = socket;
    p.events = events;
    p.revents = 0;
    int r;
    do {
        r = ::poll(&p, 1, pollMillis(timeout));
    } while (r < 0 && errno == EINTR);
    // poll counts an invalid descriptor as a ready one, so it has to be turned into a failure
    // here.
    if (r > 0 && (p.revents & POLLNVAL))
        return -1;
    return r;
}

bool setBlocking(int socket, bool blocking) {
    int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(socket, F_SETFL, flags) == 0;
}

bool connectWithin(int socket, const sockaddr_in& to, int timeout) {
    // A blocking connect could not be bounded by the time-out; in non-blocking mode it returns at
    // once and poll does the waiting.
    if (!setBlocking(socket, false))
        return false;
    bool ok = false;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        if (pollOne(socket, POLLOUT, timeout) > 0) {
            // The socket becomes writable when the attempt ends, whether it succeeded or not;
            // SO_ERROR tells which.
            int error = 0;
            socklen_t len = sizeof error;
            ok = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    // The mode is restored first so that it happens even after a failed connect; `ok && ...` would
    // skip it.
    return setBlocking(socket, true) && ok;
}

} // namespace

void startLayer() {}

bool resolve(const char* host, unsigned* address) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid. Only the
    // first address found is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

int connect(unsigned address, int port, int timeout) {
    int s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s < 0)
        return -1;
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<unsigned short>(port & 0xFFFF));
    to.sin_addr.s_addr = address;
    bool ok;
    if (timeout <= 0) {
        int r;
        do {
            r = ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        } while (r < 0 && errno == EINTR);
        ok = r == 0;
    } else {
        ok = connectWithin(s, to, timeout);
    }
    if (!ok) {
        ::close(s);
        return -1;
    }
    return s;
}

WaitResult waitReadable(int socket, int timeout) {
    if (socket < 0)
        return BROKEN;
    int r = pollOne(socket, POLLIN, timeout);
    if (r == 0)
        return TIMED_OUT;
    // READY also covers a hang-up or socket error; the receive that follows then reports the end
    // or the failure.
    return r > 0 ? READY : BROKEN;
}

int receive(int socket, char* buffer, unsigned n) {
    ssize_t r;
    do {
        r = ::recv(socket, buffer, n, 0);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? -1 : static_cast<int>(r);
}

// The socket stays blocking; each send is made non-blocking by its flag so
// that a peer that stops reading cannot hold the caller beyond the time-out.
int send(int socket, const char* bytes, unsigned n, int timeout) {
    if (socket < 0)
        return -1;
    for (;;) {
        int w = pollOne(socket, POLLOUT, timeout);
        if (w == 0)
            return SEND_TIMEOUT;
        if (w < 0)
            return -1;
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE,
        // which by default ends the process.
        ssize_t r = ::send(socket, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0)
            return static_cast<int>(r);
        // The room poll reported can be gone by the time of the send; these errors lead back to
        // another wait.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
    }
}

void close(int socket) {
    if (socket >= 0)
        ::close(socket);
}

} // namespace SocketPlatform
} // namespace KBL

#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestNet {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<unsigned short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

void startup() {}

int listenLoopback(int* port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    // Port 0 lets the system pick a free port, which getsockname can report only after bind.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(s);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return s;
}

// Waiting first keeps accept from blocking beyond the time-out when nobody connects.
int acceptWithin(int listener, int millis) {
    if (!waitReadable(listener, millis))
        return -1;
    return ::accept(listener, nullptr, nullptr);
}

int connectLoopback(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in a = loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// A closed peer or a socket error also makes poll return above 0, so the receive that follows
// reports it at once.
bool waitReadable(int socket, int millis) {
    pollfd p = {socket, POLLIN, 0};
    return ::poll(&p, 1, millis) > 0;
}

int receiveSome(int socket, char* buffer, int n) {
    return static_cast<int>(::recv(socket, buffer, static_cast<size_t>(n), 0));
}

int sendSome(int socket, const char* bytes, std::size_t n) {
    if (n > 65536)
        n = 65536;
    // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE and by default end the
    // test process; with it send returns -1.
    return static_cast<int>(::send(socket, bytes, n, MSG_NOSIGNAL));
}

void shrinkReceiveBuffer(int socket) {
    int size = 4096;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void closeSocket(int socket) {
    if (socket >= 0)
        ::close(socket);
}

} // namespace TestNet

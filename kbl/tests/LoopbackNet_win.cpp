/*
 * Implements the raw socket calls on Winsock. Handles cross the interface as int, with -1 for
 * none, and native() turns them back into SOCKET for the system calls. startup() has to run before
 * the other functions.
 */
#include "LoopbackServer.h"

#include <winsock2.h>

namespace TestNet {

namespace {

// A negative int becomes INVALID_SOCKET instead of being widened into some other handle value.
SOCKET native(int s) { return s < 0 ? INVALID_SOCKET : static_cast<SOCKET>(static_cast<unsigned>(s)); }

sockaddr_in loopback(int port) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

// Winsock refuses socket calls until WSAStartup has run. Repeated calls are allowed, so each
// server can make its own.
void startup() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
}

int listenLoopback(int* port) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return -1;
    sockaddr_in a = loopback(0);
    int len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::closesocket(s);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return static_cast<int>(s);
}

int acceptWithin(int listener, int millis) {
    if (!waitReadable(listener, millis))
        return -1;
    SOCKET s = ::accept(native(listener), nullptr, nullptr);
    return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}

int connectLoopback(int port) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return -1;
    sockaddr_in a = loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::closesocket(s);
        return -1;
    }
    return static_cast<int>(s);
}

bool waitReadable(int socket, int millis) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(native(socket), &set);
    timeval t;
    // select takes seconds and microseconds apart: 1500 ms becomes 1 s and 500000 us. Winsock
    // ignores its first argument.
    t.tv_sec = millis / 1000;
    t.tv_usec = (millis % 1000) * 1000;
    return ::select(0, &set, nullptr, nullptr, &t) > 0;
}

int receiveSome(int socket, char* buffer, int n) {
    int r = ::recv(native(socket), buffer, n, 0);
    return r == SOCKET_ERROR ? -1 : r;
}

int sendSome(int socket, const char* bytes, std::size_t n) {
    // Capping before the cast keeps a large size_t from becoming a negative int.
    int chunk = n > 65536 ? 65536 : static_cast<int>(n);
    return ::send(native(socket), bytes, chunk, 0);
}

void shrinkReceiveBuffer(int socket) {
    int size = 4096;
    ::setsockopt(native(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
}

void closeSocket(int socket) {
    if (socket >= 0)
        ::closesocket(native(socket));
}

} // namespace TestNet

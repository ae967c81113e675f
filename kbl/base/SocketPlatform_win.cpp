#include "kbl/base/SocketPlatform.h"

#include <winsock2.h>

#include <climits>

namespace KBL {
namespace SocketPlatform {

namespace {

// Socket handles fit in 32 bits on every Windows; INVALID_SOCKET becomes -1.
SOCKET native(int socket) { return socket < 0 ? INVALID_SOCKET : static_cast<SOCKET>(static_cast<unsigned>(socket)); }

DWORD waitMillis(int timeout) {
    return timeout > INT_MAX / 1000 ? static_cast<DWORD>(INT_MAX) : static_cast<DWORD>(timeout) * 1000;
}

// select on one socket; a null time-out waits without limit.
int selectOne(SOCKET s, bool forWrite, int timeout) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval limit;
    limit.tv_sec = timeout > 0 ? timeout : 0;
    limit.tv_usec = 0;
    return ::select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, nullptr,
                    timeout > 0 ? &limit : nullptr);
}

// The event tells when the connect has finished; binding it makes the socket
// non-blocking, so the clean-up puts it back into blocking mode in every case.
bool connectWithin(SOCKET s, const sockaddr_in& to, int timeout) {
    WSAEVENT event = ::WSACreateEvent();
    if (event == WSA_INVALID_EVENT)
        return false;
    if (::WSAEventSelect(s, event, FD_CONNECT) != 0) {
        ::WSACloseEvent(event);
        return false;
    }
    bool ok = false;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 ||
        ::WSAGetLastError() == WSAEWOULDBLOCK) {
        DWORD r = ::WSAWaitForMultipleEvents(1, &event, FALSE, waitMillis(timeout), FALSE);
        if (r == WSA_WAIT_EVENT_0) {
            WSANETWORKEVENTS events;
            ok = ::WSAEnumNetworkEvents(s, event, &events) == 0 && (events.lNetworkEvents & FD_CONNECT) &&
                 events.iErrorCode[FD_CONNECT_BIT] == 0;
        }
    }
    ::WSAEventSelect(s, nullptr, 0);
    ::WSACloseEvent(event);
    u_long blocking = 0;
    ::ioctlsocket(s, FIONBIO, &blocking);
    return ok;
}

} // namespace

void startLayer() {
    WSADATA data;
    ::WSAStartup(0x0002, &data);
}

bool resolve(const char* host, unsigned* address) {
    hostent* entry = ::gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0])
        return false;
    const unsigned char* a = reinterpret_cast<const unsigned char*>(entry->h_addr_list[0]);
    // Kept in network byte order, as the address structure wants it.
    unsigned char* out = reinterpret_cast<unsigned char*>(address);
    for (int i = 0; i < 4; ++i)
        out[i] = a[i];
    return true;
}

int connect(unsigned address, int port, int timeout) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return -1;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = ::htons(static_cast<u_short>(port & 0xFFFF));
    to.sin_addr.s_addr = address;
    bool ok = timeout <= 0 ? ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0
                           : connectWithin(s, to, timeout);
    if (!ok) {
        ::closesocket(s);
        return -1;
    }
    return static_cast<int>(s);
}

WaitResult waitReadable(int socket, int timeout) {
    if (socket < 0)
        return BROKEN;
    int r = selectOne(native(socket), false, timeout);
    if (r == 0)
        return TIMED_OUT;
    return r > 0 ? READY : BROKEN;
}

int receive(int socket, char* buffer, unsigned n) {
    int r = ::recv(native(socket), buffer, n > INT_MAX ? INT_MAX : static_cast<int>(n), 0);
    return r == SOCKET_ERROR ? -1 : r;
}

// With a time-out the socket is non-blocking during the send, so that a peer
// that stops reading cannot hold the caller beyond the wait for room.
int send(int socket, const char* bytes, unsigned n, int timeout) {
    if (socket < 0)
        return -1;
    SOCKET s = native(socket);
    int len = n > INT_MAX ? INT_MAX : static_cast<int>(n);
    if (timeout <= 0) {
        int r = ::send(s, bytes, len, 0);
        return r == SOCKET_ERROR ? -1 : r;
    }
    u_long mode = 1;
    if (::ioctlsocket(s, FIONBIO, &mode) != 0)
        return -1;
    int result;
    for (;;) {
        int w = selectOne(s, true, timeout);
        if (w == 0) {
            result = SEND_TIMEOUT;
            break;
        }
        if (w < 0) {
            result = -1;
            break;
        }
        int r = ::send(s, bytes, len, 0);
        if (r != SOCKET_ERROR) {
            result = r;
            break;
        }
        if (::WSAGetLastError() != WSAEWOULDBLOCK) {
            result = -1;
            break;
        }
    }
    mode = 0;
    ::ioctlsocket(s, FIONBIO, &mode);
    return result;
}

void close(int socket) {
    if (socket >= 0)
        ::closesocket(native(socket));
}

} // namespace SocketPlatform
} // namespace KBL

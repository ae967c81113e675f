#ifndef KBL_BASE_SOCKETPLATFORM_H
#define KBL_BASE_SOCKETPLATFORM_H

// The platform seam of the socket flow: Windows Sockets on one side, POSIX
// sockets on the other. Handles are plain ints, -1 meaning none; time-outs
// are whole seconds, 0 meaning no limit.

namespace KBL {
namespace SocketPlatform {

enum WaitResult { READY = 1, TIMED_OUT = 0, BROKEN = -1 };
enum { SEND_TIMEOUT = -2 };

// Starts the platform's socket layer; the callers make sure it runs once.
void startLayer();

// The first IPv4 address of the host, in network byte order. False when the
// name does not resolve or has no address.
bool resolve(const char* host, unsigned* address);

// A connected TCP socket in blocking mode, or -1. With a time-out above 0
// the connect waits at most that many seconds.
int connect(unsigned address, int port, int timeout);

// Waits until the socket has data or the peer closed.
WaitResult waitReadable(int socket, int timeout);

// One receive of at most n bytes: the count (0 when the peer closed) or -1.
int receive(int socket, char* buffer, unsigned n);

// Sends some of the n bytes, waiting at most `timeout` seconds for room:
// the count sent, SEND_TIMEOUT, or -1 on failure (also when the peer is gone;
// that never raises a signal).
int send(int socket, const char* bytes, unsigned n, int timeout);

void close(int socket);

} // namespace SocketPlatform
} // namespace KBL

#endif

#ifndef KBL_TESTS_LOOPBACKSERVER_H
#define KBL_TESTS_LOOPBACKSERVER_H

// A small TCP server on 127.0.0.1 for the network tests. It listens on a
// free port, serves a bounded number of connections one after the other on
// its own thread with the test's handler, and stops by itself: when the
// test stops it, when it has served its connections, or after 30 seconds.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace TestNet {

// Raw sockets of the platform, as plain ints (-1 = none).
void startup();
int listenLoopback(int* port);
int acceptWithin(int listener, int millis); // -1 on time-out or failure
int connectLoopback(int port);              // -1 on failure
bool waitReadable(int socket, int millis);
int receiveSome(int socket, char* buffer, int n); // 0 when closed, -1 on failure
int sendSome(int socket, const char* bytes, std::size_t n); // at most 64 KiB; <= 0 on failure
bool sendAll(int socket, const char* bytes, std::size_t n);
void shrinkReceiveBuffer(int socket);
void closeSocket(int socket);
// Reads until the peer closes, at most `millis` milliseconds.
std::string receiveToEnd(int socket, int millis);

class LoopbackServer {
public:
    class Connection {
    public:
        Connection(LoopbackServer& server, int socket) : server_(server), socket_(socket) {}
        // Reads a request: up to the blank line that ends its header and then
        // the body its Content-Length announces. Gives up after 5 seconds.
        std::string readRequest();
        // Reads until the peer closes, at most `millis` milliseconds.
        std::string readToEnd(int millis);
        void send(const std::string& bytes);
        // Waits until the server is stopped, at most `millis` milliseconds.
        void waitForStop(int millis);
        int socket() const { return socket_; }

    private:
        LoopbackServer& server_;
        int socket_;
    };

    typedef std::function<void(Connection&)> Handler;

    explicit LoopbackServer(Handler handler, int connections = 1);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // Asks the thread to end and waits for it.
    void stop();
    // Waits until the thread has served its connections (bounded by the
    // server's own deadline and the handlers' waits).
    void finish();
    int accepted() const { return accepted_; }

private:
    void serve(int connections);

    Handler handler_;
    int listener_;
    int port_;
    std::atomic<bool> stopping_;
    std::atomic<int> accepted_;
    std::thread thread_;
};

// A handler that acts as an HTTP proxy: it takes a request whose target is
// an absolute http URI on 127.0.0.1, passes it unchanged to that port and
// relays the answer. The request as received goes to *seen.
LoopbackServer::Handler forwardingProxy(std::string* seen);

// A handler that reads the request, answers with `answer` and closes; the
// request as received goes to *seen when that is given.
LoopbackServer::Handler answering(const std::string& answer, std::string* seen = nullptr);

// "http://127.0.0.1:<port><path>".
std::string loopbackUri(int port, const char* path);

// A port that nobody listens on: a server is started and stopped again.
int closedPort();

} // namespace TestNet

#endif

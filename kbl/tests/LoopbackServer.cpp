/*
 * Runs a test's handler on TCP connections to 127.0.0.1. The constructor opens the listener and
 * starts a thread that accepts a connection, hands it to the handler and closes it before taking
 * the next. Waits for connections and requests are cut into slices of at most 100 ms, so the
 * stopping_ flag set by stop() is noticed soon. Handlers fill their strings on that thread, so a
 * test reads them after stop() or finish().
 */
#include "LoopbackServer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace TestNet {

namespace {

typedef std::chrono::steady_clock Clock;

// Clamped at 0 because a negative time-out would make poll wait without limit.
int millisLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The Content-Length of a header, matched without regard to case; 0 when absent.
std::size_t announcedLength(const std::string& header) {
    std::string lower(header);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::size_t at = lower.find("\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // The lowercase copy keeps the length, so its index fits header. The search text has 16
    // characters, newline included, and strtoul skips the space: Content-Length: 42 gives 42.
    return static_cast<std::size_t>(std::strtoul(header.c_str() + at + 16, nullptr, 10));
}

} // namespace

std::string LoopbackServer::Connection::readRequest() {
    std::string got;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    std::size_t end = std::string::npos;
    char buf[4096];
    while (millisLeft(deadline) > 0 && !server_.stopping_) {
        // Searches all data so far, since the blank line may be split between two receives. Adding
        // 4 moves end past it, so a 60-byte header announcing 42 bytes is complete at 102.
        if (end == std::string::npos) {
            end = got.find("\r\n\r\n");
            if (end != std::string::npos)
                end += 4;
        }
        if (end != std::string::npos && got.size() >= end + announcedLength(got.substr(0, end)))
            break;
        if (!waitReadable(socket_, millisLeft(deadline) < 100 ? millisLeft(deadline) : 100))
            continue;
        int n = receiveSome(socket_, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

bool sendAll(int socket, const char* bytes, std::size_t n) {
    // One sendSome call may take fewer bytes than asked, so the loop goes on where it stopped.
    while (n > 0) {
        int r = sendSome(socket, bytes, n);
        if (r <= 0)
            return false;
        bytes += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

std::string receiveToEnd(int socket, int millis) {
    std::string got;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(millis);
    char buf[4096];
    while (millisLeft(deadline) > 0) {
        if (!waitReadable(socket, millisLeft(deadline) < 100 ? millisLeft(deadline) : 100))
            continue;
        int n = receiveSome(socket, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

std::string LoopbackServer::Connection::readToEnd(int millis) { return receiveToEnd(socket_, millis); }

LoopbackServer::Handler forwardingProxy(std::string* seen) {
    return [seen](LoopbackServer::Connection& c) {
        std::string request = c.readRequest();
        *seen = request;
        const std::string prefix = "http://127.0.0.1:";
        // The target must stand in the request line, not in a later header. atoi stops at the
        // slash, so 8080/a gives 8080.
        std::size_t at = request.find(prefix);
        std::size_t lineEnd = request.find("\r\n");
        if (at == std::string::npos || at > lineEnd)
            return;
        int port = std::atoi(request.c_str() + at + prefix.size());
        int origin = connectLoopback(port);
        if (origin < 0)
            return;
        sendAll(origin, request.data(), request.size());
        // Ends when the origin closes; one that stays open costs the full 5 seconds.
        std::string answer = receiveToEnd(origin, 5000);
        closeSocket(origin);
        c.send(answer);
    };
}

LoopbackServer::Handler answering(const std::string& answer, std::string* seen) {
    return [answer, seen](LoopbackServer::Connection& c) {
        std::string request = c.readRequest();
        if (seen)
            *seen = request;
        c.send(answer);
    };
}

std::string loopbackUri(int port, const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

int closedPort() {
    // With 0 connections the thread ends without accepting.
    LoopbackServer gone([](LoopbackServer::Connection&) {}, 0);
    int port = gone.port();
    gone.stop();
    return port;
}

void LoopbackServer::Connection::send(const std::string& bytes) { sendAll(socket_, bytes.data(), bytes.size()); }

void LoopbackServer::Connection::waitForStop(int millis) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(millis);
    while (!server_.stopping_ && millisLeft(deadline) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

LoopbackServer::LoopbackServer(Handler handler, int connections)
    : handler_(handler), listener_(-1), port_(0), stopping_(false), accepted_(0) {
    startup();
    // Listening begins before the thread starts, so a client can connect as soon as the
    // constructor returns. On failure port_ stays 0 and no thread runs.
    listener_ = listenLoopback(&port_);
    if (listener_ >= 0)
        thread_ = std::thread(&LoopbackServer::serve, this, connections);
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    // Closed only after the join, as the thread uses the listener until then. The -1 lets a second
    // stop(), such as the destructor's, do nothing here.
    closeSocket(listener_);
    listener_ = -1;
}

void LoopbackServer::finish() {
    if (thread_.joinable())
        thread_.join();
}

void LoopbackServer::serve(int connections) {
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (!stopping_ && accepted_ < connections && millisLeft(deadline) > 0) {
        int s = acceptWithin(listener_, 100);
        if (s < 0)
            continue;
        // Counted before the handler runs, so accepted() includes the connection being served.
        ++accepted_;
        Connection c(*this, s);
        handler_(c);
        closeSocket(s);
    }
}

} // namespace TestNet

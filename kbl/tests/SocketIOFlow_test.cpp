/*
 * Runs a flow over a real TCP connection on the loopback interface, where a lambda plays the peer.
 * A test connects with a time-out, drives the flow and compares bytes, unit counts or the code of
 * the exception. Input and output parts share one object but keep separate start flags, so methods
 * that both have are called through an IFlow or OFlow reference. Where the order between the two
 * sides matters, an atomic flag holds the server back until the test has got far enough.
 */
#include "kbl/base/Modules.h"
#include "kbl/posix/SocketIOFlow.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace KBL;
using TestNet::LoopbackServer;
using TestNet::closedPort;

namespace {

typedef LoopbackServer::Connection Conn;

class SocketIOFlowTest : public ::testing::Test {
protected:
    void SetUp() override { socketModuleHook(true); }

    // Connects a new flow to the server with the given time-out.
    void connect(SocketIOFlow& flow, const LoopbackServer& server, int timeout) {
        // Set before connecting, because the time-out governs the connect too.
        flow.timeout = timeout;
        // An ASSERT in a helper leaves only the helper, so after a failed connect the calling test
        // still runs on.
        ASSERT_TRUE(flow.connect(server.port(), "127.0.0.1"));
        ASSERT_GE(flow.socket, 0);
    }
};

// An answer of 0 means nothing was thrown; an exception of another type passes through to the
// test.
int ioCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const IOException& e) {
        EXPECT_STREQ(e.sourceFile, "kbl/posix/SocketIOFlow");
        return e.code;
    }
    return 0;
}

// Waits until the test sets the flag, at most ten seconds.
void waitFor(const std::atomic<bool>& flag) {
    // When the time runs out this returns just as if the flag were set; the limit keeps a failed
    // test from holding the server's handler for ever.
    for (int i = 0; i < 1000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

TEST_F(SocketIOFlowTest, ConnectFailuresAnswerFalse) {
    // A label longer than 63 bytes is refused by the resolver itself, so
    // no query leaves the machine.
    std::string unresolvable(70, 'a');
    unresolvable += ".invalid";
    int port = closedPort();
    // host may point into unresolvable, so that string must stay unchanged while the cases are
    // used.
    struct Case {
        const char* host;
        int port;
        int timeout;
        const char* note;
    } cases[] = {
        {unresolvable.c_str(), 80, 0, "host does not resolve"},
        {"127.0.0.1", port, 0, "nobody listens, blocking connect"},
        {"127.0.0.1", port, 2, "nobody listens, connect with a time-out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        SocketIOFlow flow;
        flow.timeout = c.timeout;
        EXPECT_FALSE(flow.connect(c.port, c.host));
        EXPECT_EQ(flow.socket, -1);
    }
}

TEST_F(SocketIOFlowTest, ReadsUntilThePeerCloses) {
    LoopbackServer peer([](Conn& c) { c.send("ab"); });
    SocketIOFlow flow;
    IFlow& in = flow;
    EXPECT_TRUE(in.isAtStart());
    connect(flow, peer, 5);
    char buf[10] = {};
    unsigned got = 99;
    flow.read(10, buf, &got);
    ASSERT_EQ(got, 2u);
    EXPECT_EQ(std::string(buf, 2), "ab");
    EXPECT_FALSE(in.isAtStart()) << "a read clears the input part's flag";
    EXPECT_TRUE(static_cast<OFlow&>(flow).isAtStart()) << "the output part keeps its own";
    flow.read(10, buf, &got);
    EXPECT_EQ(got, 0u) << "the end of the connection is no exception in a block read";
    EXPECT_EQ(ioCode([&] { flow.readChar(); }), IO_END_OF_INPUT);
}

TEST_F(SocketIOFlowTest, LinesArriveThroughTheInputPart) {
    LoopbackServer server([](Conn& c) { c.send("HTTP/1.0 200 OK\r\nX: y\r\n"); });
    SocketIOFlow flow;
    connect(flow, server, 5);
    IFlow& in = flow;
    TString<char> line;
    // readLine answers false while it delivers a line, with its CR and LF kept, and true once the
    // input ends with nothing left.
    EXPECT_FALSE(in.readLine(line, false));
    EXPECT_TRUE(line.equals("HTTP/1.0 200 OK\r\n"));
    EXPECT_FALSE(in.readLine(line, false));
    EXPECT_TRUE(line.equals("X: y\r\n"));
    EXPECT_TRUE(in.readLine(line, false));
    EXPECT_EQ(line.length(), 0u);
}

TEST_F(SocketIOFlowTest, WaitsForDataAtMostTheTimeOut) {
    std::atomic<bool> go(false);
    LoopbackServer server([&](Conn& c) {
        waitFor(go);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c.send("x");
    });
    SocketIOFlow flow;
    connect(flow, server, 1);
    char c = 0;
    unsigned got = 0;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ioCode([&] { flow.read(1, &c, &got); }), IO_TIMEOUT);
    EXPECT_GE(secondsSince(started), 0.9);
    EXPECT_EQ(got, 0u);
    // The connection stays usable; without a time-out the read waits for
    // the late answer.
    go = true;
    flow.timeout = 0;
    EXPECT_EQ(flow.readChar(), 'x');
}

TEST_F(SocketIOFlowTest, WritesEveryWidthAsLittleEndianBytes) {
    // Declared before the server, whose lambda refers to it, so it is destroyed after the server.
    std::string received;
    LoopbackServer server([&](Conn& c) { received = c.readToEnd(5000); });
    SocketIOFlow flow;
    connect(flow, server, 5);
    OFlow& out = flow;
    const unsigned short wide[] = {0x4241, 0x4443, 0x4645};
    unsigned written = 0;
    out.write(3, wide, &written);
    EXPECT_EQ(written, 3u) << "written counts units, not bytes";
    EXPECT_FALSE(out.isAtStart());
    // Goes out as 47 48 49 4A, the letters GHIJ; likewise 0x4241 above became AB.
    out.put(static_cast<unsigned int>(0x4A494847));
    out.put('K');
    EXPECT_TRUE(out.write("LM"));
    TString<char> s("NO");
    EXPECT_TRUE(out.write(s));
    out.flush();
    flow.close();
    // The handler fills received, so it is compared only after finish; the close before it ends
    // the stream that readToEnd reads.
    server.finish();
    EXPECT_EQ(received, "ABCDEFGHIJKLMNO");
}

TEST_F(SocketIOFlowTest, WideReadsKeepTheBytesOfASplitUnit) {
    std::atomic<bool> more(false);
    LoopbackServer server([&](Conn& c) {
        c.send(std::string("\x01\x02\x03", 3));
        waitFor(more);
        c.send(std::string("\x04\x05", 2));
    });
    SocketIOFlow flow;
    connect(flow, server, 5);
    unsigned short units[8] = {};
    unsigned got = 0;
    // Only three bytes are sent before the flag is set, so the read returns one unit, 01 02 as
    // 0x0201, without waiting for eight.
    flow.read(8, units, &got);
    // Set before the assertion, which may leave the test, so that the server is not kept waiting.
    more = true;
    ASSERT_EQ(got, 1u);
    EXPECT_EQ(units[0], 0x0201);
    EXPECT_EQ(flow.readUShort(), 0x0403) << "the third byte leads the next unit";
    flow.read(8, units, &got);
    EXPECT_EQ(got, 0u) << "a broken unit at the end of the connection is dropped";
    EXPECT_EQ(ioCode([&] { flow.readUShort(); }), IO_END_OF_INPUT);
}

TEST_F(SocketIOFlowTest, StateWithoutAndAfterAConnection) {
    SocketIOFlow flow;
    IFlow& in = flow;
    OFlow& out = flow;
    EXPECT_EQ(flow.socket, -1);
    EXPECT_EQ(flow.timeout, 0);
    EXPECT_EQ(in.unitMask(), 1u);
    EXPECT_EQ(out.unitMask(), 1u);
    // isOpen answers true with no socket at all, so it tells nothing about a connection.
    EXPECT_TRUE(in.isOpen());
    EXPECT_FALSE(in.rewind());

    // Without a connection the socket layer refuses (code 8).
    char c = 0;
    unsigned n = 0;
    flow.timeout = 1;
    EXPECT_EQ(ioCode([&] { flow.read(1, &c, &n); }), IO_ERROR);
    EXPECT_EQ(ioCode([&] { flow.readChar(); }), IO_ERROR);
    EXPECT_EQ(ioCode([&] { out.put('a'); }), IO_ERROR);

    LoopbackServer server([](Conn& c) { c.send("z"); });
    connect(flow, server, 5);
    EXPECT_TRUE(in.isAtStart());
    EXPECT_TRUE(flow.close());
    EXPECT_EQ(flow.socket, -1);
    EXPECT_TRUE(flow.close()) << "closing again answers true as well";
    EXPECT_TRUE(out.isOpen());
    EXPECT_FALSE(out.rewind());
    EXPECT_EQ(ioCode([&] { flow.readChar(); }), IO_ERROR);
}

TEST_F(SocketIOFlowTest, SendGivesUpWhenThePeerStopsReading) {
    LoopbackServer server([](Conn& c) { c.waitForStop(20000); });
    SocketIOFlow flow;
    connect(flow, server, 1);
    std::vector<char> block(1 << 20, 'x');
    unsigned written = 0;
    int code = 0;
    unsigned long long total = 0;
    // The socket buffers hold a few megabytes at most; the loop is bounded
    // far beyond that.
    for (int i = 0; i < 512 && code == 0; ++i) {
        // written must be updated by the call that times out too, since a full block left over
        // from the turn before, 1048576 bytes, would fail the check below.
        code = ioCode([&] { flow.write(static_cast<unsigned>(block.size()), block.data(), &written); });
        total += written;
    }
    EXPECT_EQ(code, IO_TIMEOUT);
    EXPECT_LT(written, block.size());
    EXPECT_LT(total, 512ull << 20);
}

TEST_F(SocketIOFlowTest, SendToAClosedPeerFails) {
    LoopbackServer server([](Conn&) {});
    SocketIOFlow flow;
    connect(flow, server, 2);
    server.stop();
    int code = 0;
    // The first sends after the peer has gone can still succeed, because TCP buffers them until
    // the peer's reset arrives; so the loop tries up to 200 times, 10 ms apart.
    for (int i = 0; i < 200 && code == 0; ++i) {
        code = ioCode([&] { static_cast<OFlow&>(flow).write("ping"); });
        if (code == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(code, IO_ERROR);
}

// The count belongs to the whole process: the fixture's SetUp may have called the hook for every
// earlier test, and it still has to be 1.
TEST(SocketModuleHook, StartsTheLayerOnce) {
    EXPECT_EQ(moduleHooks[4], &socketModuleHook) << "slot 4 holds the socket hook";
    EXPECT_TRUE(socketModuleHook(true));
    EXPECT_TRUE(socketModuleHook(true));
    EXPECT_TRUE(socketModuleHook(false));
    EXPECT_EQ(socketLayerStarts, 1);
}

/*
 * Runs HTTP fetches against small loopback servers and checks what comes back and what went out.
 * `Collector` overrides the `onData` callback through which the fetch hands on the body, recording
 * every block and able to stop the transfer at a chosen call. Each table row starts its own server
 * with a canned answer, sets up a fresh fetch and compares the blocks, error code, log text or
 * recorded request. Two further tests put a proxy between the fetch and its target. A recorded
 * request is compared only after the server's `finish()` was called.
 */
#include "kbl/base/HttpFetch2.h"
#include "kbl/base/StringOFlow.h"
#include "kbl/posix/SocketIOFlow.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KBL;
using namespace TestNet;

namespace {

typedef LoopbackServer::Connection Conn;

// Collects every block handed on; answers false from the call numbered
// stopAt (1-based) when that is set.
class Collector : public HttpFetch2 {
public:
    // The size is recorded before the decision, so the number of calls includes this one. With
    // `stopAt` 1 the first call already answers false; with 3 the first two answer true.
    bool onData(const unsigned char* bytes, unsigned count) override {
        calls.push_back(count);
        data.append(reinterpret_cast<const char*>(bytes), count);
        return stopAt == 0 || static_cast<int>(calls.size()) < stopAt;
    }
    // Block sizes in the order of arrival, with calls of zero bytes included.
    std::vector<unsigned> calls;
    std::string data;
    int stopAt = 0;
};

// Uses the stored length, not a terminating zero.
std::string str(const TString<char>& s) { return std::string(s.data(), s.length()); }

class HttpFetch2Test : public ::testing::Test {
protected:
    void SetUp() override { socketModuleHook(true); }
};

} // namespace

TEST_F(HttpFetch2Test, HandsTheBodyOnInBlocks) {
    // Exactly 2 × 65536 bytes, to see what happens when a body ends on a block boundary.
    const std::string twoBlocks(131072, 'b');
    // `calls` lists the expected block sizes. Blocks hold up to 65536 bytes, and a body without a
    // usable length ends with the first block that is shorter: "hello" gives one call of 5, two
    // full blocks are followed by a call of 0. A counted body ends with its last byte and needs no
    // such call, so 70000 bytes give 65536 and 4464.
    struct Case {
        std::string answer;
        bool ok;
        std::vector<unsigned> calls;
        const char* note;
    } cases[] = {
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 5\r\n\r\nhello", true, {5}, "counted body, any status"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", true, {5}, "nothing beyond the count"},
        {"HTTP/1.0 200 OK\r\n\r\nhello", true, {5}, "no length: read to the end"},
        {"HTTP/1.0 200 OK\r\n\r\n", true, {0}, "no length, no body"},
        {"HTTP/1.0 200 OK\r\n\r\n" + twoBlocks, true, {65536, 65536, 0}, "two full blocks, then the end"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 70000\r\n\r\n" + std::string(70000, 'c'), true, {65536, 4464},
         "counted body over a block"},
        {"HTTP/1.0 200 OK\r\ncontent-length: 3\r\n\r\nabcdef", true, {6}, "the field name is compared with case"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\nwhole", true, {5},
         "a length beyond 32 bits reads to the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        LoopbackServer server(answering(c.answer));
        // The port is known only once the server exists, so the URI is built after it.
        URI uri(loopbackUri(server.port(), "/pkg").c_str());
        Collector fetch;
        fetch.setURI(&uri);
        TString<char> header;
        EXPECT_EQ(fetch.fetch(&header), c.ok);
        EXPECT_EQ(fetch.errorCode, 0);
        EXPECT_EQ(fetch.calls, c.calls);
        // The 4 steps over the line ends that close the header, because the header text handed
        // back includes the blank line.
        std::string::size_type bodyAt = c.answer.find("\r\n\r\n") + 4;
        EXPECT_EQ(str(header), c.answer.substr(0, bodyAt));
        std::string expected = c.answer.substr(bodyAt);
        unsigned total = 0;
        for (unsigned n : c.calls)
            total += n;
        // The expected body is cut to the sum of the expected calls: for "hello and more" with a
        // count of 5 only "hello" may arrive.
        EXPECT_EQ(fetch.data, expected.substr(0, total));
    }
}

TEST_F(HttpFetch2Test, ErrorTable) {
    // A port to which connections fail; the rows for an unreachable server and an unreachable
    // proxy share it.
    int closed = closedPort();
    struct Case {
        // Error codes in these rows: 1 for the proxy connection, 2 for the server connection, 3
        // for a stop by `onData`, 4 for a URI that is not http, 5 for a header that does not
        // arrive whole. A counted body cut short leaves the code at 0 and shows only in the false
        // result and the log, so a code of 0 does not by itself mean success.
        std::string answer; // empty: the server only waits
        std::string uri;    // empty: the server's own
        int proxyPort;      // -1: none
        int method;
        int stopAt;
        int errorCode;
        std::string log;
        const char* note;
    } cases[] = {
        {"", "file:///C|/x.xml", -1, 0, 0, 4, "ERROR: URI isn't for the HTTP.\n", "not an http URI"},
        {"", loopbackUri(closed, "/"), -1, 0, 0, 2,
         "ERROR: can't connect http server. host:127.0.0.1 port:" + std::to_string(closed) + "\n", "no server"},
        {"", "", closed, 0, 0, 1, "ERROR: can't open proxy. host:127.0.0.1 port:" + std::to_string(closed) + "\n",
         "no proxy, and no fallback to the server"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 1\r\n", "", -1, 0, 0, 5, "", "connection ends inside the header"},
        {"HTTP/1.0 200 OK\r\nX-Long: " + std::string(20000, 'x') + "\r\n\r\n", "", -1, 0, 0, 5, "",
         "endless header line"},
        {"", "", -1, 0, 0, 5, "", "time-out while the header is read"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhello", "", -1, 0, 0, 0,
         "ERROR: I/O error. IOException: Read beyond the end of the flow\n", "counted body cut short"},
        {"HTTP/1.0 200 OK\r\n\r\n" + std::string(70000, 's'), "", -1, 0, 1, 3, "", "onData stops the fetch"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n", "", -1, 2, 0, 0, "", "HEAD reads no body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // With no answer text, the handler holds the connection without sending, which is what the
        // time-out row needs.
        LoopbackServer server(c.answer.empty() ? LoopbackServer::Handler([](Conn& k) { k.waitForStop(10000); })
                                               : answering(c.answer));
        URI uri((c.uri.empty() ? loopbackUri(server.port(), "/") : c.uri).c_str());
        Collector fetch;
        fetch.setURI(&uri);
        // Keeps the time-out row short; the other rows fail or finish without waiting for it.
        fetch.timeout = 1;
        fetch.method = c.method;
        fetch.stopAt = c.stopAt;
        if (c.proxyPort >= 0) {
            fetch.setProxyHost("127.0.0.1");
            fetch.setProxyPort(c.proxyPort);
        }
        TString<char> log;
        StringOFlow<char> logFlow(&log);
        fetch.logFlow = &logFlow;
        // The header string is optional; null means that the caller does not want it.
        bool ok = fetch.fetch(nullptr);
        // The HEAD row, method 2, is the only one that succeeds. Its server announces 5 bytes and
        // sends none, so an attempt to read the body would fail.
        EXPECT_EQ(ok, c.method == 2);
        EXPECT_EQ(fetch.errorCode, c.errorCode);
        // An empty expected text matters as well: header errors, the time-out and a stop by
        // `onData` must write nothing to the log.
        EXPECT_EQ(str(log), c.log);
        server.stop();
        if (c.proxyPort >= 0) {
            // With an unreachable proxy the server must not have seen a connection, which shows
            // that the fetch did not go around the proxy.
            EXPECT_EQ(server.accepted(), 0);
        }
    }
}

TEST_F(HttpFetch2Test, SendsItsOwnRequest) {
    struct Case {
        // The numbers choose the request word: 0 GET, 1 POST, 3 OPTIONS, 4 PUT, 5 DELETE, 6 TRACE.
        // Only POST with a body gets Content-Length and Content-Type; the PUT row sets a body too,
        // and none of it is sent.
        int method;
        bool withBody;
        const char* expected; // %P: the server's port
    } cases[] = {
        {0, false, "GET http://127.0.0.1:%P/p?q HTTP/1.0\r\nAccept: */*\r\nUser-Agent: kbl-httpfetch\r\nX-A: 1\r\n\r\n"},
        {1, true,
         "POST http://127.0.0.1:%P/p?q HTTP/1.0\r\nAccept: */*\r\nUser-Agent: kbl-httpfetch\r\nX-A: 1\r\n"
         "Content-Length: 6\r\nContent-Type: text/plain\r\n\r\na%d=1\n"},
        {1, false, "POST http://127.0.0.1:%P/p?q HTTP/1.0\r\nAccept: */*\r\nUser-Agent: kbl-httpfetch\r\nX-A: 1\r\n\r\n"},
        {4, true, "PUT http://127.0.0.1:%P/p?q HTTP/1.0\r\nAccept: */*\r\nUser-Agent: kbl-httpfetch\r\nX-A: 1\r\n\r\n"},
        {3, false, "OPTIONS http://127.0.0.1:%P/p?q HTTP/1.0\r\nAccept: */*\r\nUser-Agent: kbl-httpfetch\r\nX-A: 1\r\n\r\n"},
        {5, false, "DELETE http://127.0.0.1:%P/p?q HTTP/1.0\r\nAccept: */*\r\nUser-Agent: kbl-httpfetch\r\nX-A: 1\r\n\r\n"},
        {6, false, "TRACE http://127.0.0.1:%P/p?q HTTP/1.0\r\nAccept: */*\r\nUser-Agent: kbl-httpfetch\r\nX-A: 1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string seen;
        LoopbackServer server(answering("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", &seen));
        std::string expected(c.expected);
        // The port differs from run to run, so it is put in for the mark once the server is up.
        expected.replace(expected.find("%P"), 2, std::to_string(server.port()));
        URI uri(loopbackUri(server.port(), "/p?q").c_str());
        // The added lines bring their own line end and are sent after the fixed fields.
        TString<char> added("X-A: 1\r\n");
        // The %d in the body has to arrive unchanged, which shows that the body is not used as a
        // format. Its six bytes, the line feed included, give the Content-Length of 6.
        TString<char> body("a%d=1\n");
        TString<char> echo;
        Collector fetch;
        fetch.setURI(&uri);
        fetch.method = c.method;
        fetch.addedHeaders = &added;
        fetch.echoString = &echo;
        if (c.withBody)
            fetch.postBody = &body;
        EXPECT_TRUE(fetch.fetch(nullptr));
        server.finish();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(str(echo), expected) << "the echo is the request as sent";
        EXPECT_EQ(fetch.data, "ok");
    }
}

TEST_F(HttpFetch2Test, PortEightyIsLeftOutOfTheRequestLine) {
    // The proxy only records: the host is never looked up or contacted.
    std::string seen;
    // The answer is one counted byte, so the fetch ends normally although no origin server takes
    // part.
    LoopbackServer proxy(answering("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n!", &seen));
    URI uri("http://updates.example/pkg.zip");
    Collector fetch;
    fetch.setURI(&uri);
    fetch.setProxyHost("127.0.0.1");
    fetch.setProxyPort(proxy.port());
    EXPECT_TRUE(fetch.fetch(nullptr));
    proxy.finish();
    // Compares the request line with its line end. The URI names no port, so http's default of 80
    // applies, and neither ":80" nor another port may appear.
    EXPECT_EQ(seen.substr(0, seen.find("\r\n") + 2), "GET http://updates.example/pkg.zip HTTP/1.0\r\n");
    EXPECT_EQ(fetch.data, "!");
}

TEST_F(HttpFetch2Test, FetchesThroughAForwardingProxy) {
    std::string atOrigin, atProxy;
    // No Content-Length here, so the body runs until the connection is closed, and this has to
    // work through the proxy as well.
    LoopbackServer origin(answering("HTTP/1.0 200 OK\r\n\r\nfrom the origin", &atOrigin));
    LoopbackServer proxy(forwardingProxy(&atProxy));
    URI uri(loopbackUri(origin.port(), "/x").c_str());
    Collector fetch;
    fetch.setURI(&uri);
    fetch.setProxyHost("127.0.0.1");
    fetch.setProxyPort(proxy.port());
    TString<char> header;
    EXPECT_TRUE(fetch.fetch(&header));
    EXPECT_EQ(fetch.data, "from the origin");
    EXPECT_EQ(str(header), "HTTP/1.0 200 OK\r\n\r\n");
    proxy.finish();
    origin.finish();
    // The origin must get the request just as the proxy received it.
    EXPECT_EQ(atOrigin, atProxy);
    EXPECT_EQ(atProxy.substr(0, atProxy.find("\r\n")), "GET " + loopbackUri(origin.port(), "/x") + " HTTP/1.0");
}

TEST(HttpFetch2Texts, IOExceptionCodes) {
    EXPECT_STREQ(HttpFetch2::ioCodeText(0), "IOException: No error");
    EXPECT_STREQ(HttpFetch2::ioCodeText(8), "IOException: File I/O error");
    EXPECT_STREQ(HttpFetch2::ioCodeText(11), "IOException: Timeout");
    // 12 and -1 lie just outside the codes with a text, 0 to 11; such codes give null, which
    // callers must expect.
    EXPECT_EQ(HttpFetch2::ioCodeText(12), nullptr);
    EXPECT_EQ(HttpFetch2::ioCodeText(-1), nullptr);
}

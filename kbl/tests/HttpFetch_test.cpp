/*
 * Tests the fetch that returns a whole response object, again with loopback servers that send
 * canned answers. Most tests go through `fetchBare`, which sends nothing but a request line and
 * gives back the response, or null together with an error code. The large table covers how the end
 * of a body is found, by count, by chunks or by the end of the connection, and which damaged
 * answers are refused. The other tests look at the parsed header lines, the bytes sent, failures
 * before any answer, the time-out and the proxy settings.
 */
#include "kbl/base/HttpFetch.h"
#include "kbl/posix/SocketIOFlow.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace KBL;
using namespace TestNet;

namespace {

typedef LoopbackServer::Connection Conn;

// Built from pointer and length, so zero bytes within a body would be kept.
std::string body(const HttpResponse& r) { return std::string(reinterpret_cast<const char*>(r.getBody()), r.getBodyLength()); }

// A request as the editor builds one: the request line with the absolute URI.
void fillRequest(HttpRequest& request, const std::string& method, const std::string& uri) {
    // The request line carries its own line end; the fetch adds only the blank line that closes
    // the header.
    request.setRequestLine(TString<char>((method + " " + uri + " HTTP/1.0\r\n").c_str()));
}

// Fetches `uri` with such a request and nothing more; the error goes to *error.
std::unique_ptr<HttpResponse> fetchBare(HttpFetch& fetch, URI& uri, const char* method, int* error) {
    HttpRequest request;
    fillRequest(request, method, uri.text);
    *error = -1;
    // The -1 set beforehand is none of the codes the tests expect, so a fetch that forgets to
    // store its result is noticed. The caller owns the response; the request is gone once this
    // returns.
    return std::unique_ptr<HttpResponse>(fetch.fetch(&uri, &request, error));
}

class HttpFetchTest : public ::testing::Test {
protected:
    void SetUp() override { socketModuleHook(true); }
};

} // namespace

TEST_F(HttpFetchTest, AnswersTableOfServers) {
    // One byte more than 16 KiB; as a field line or as the reason of a status line it must be
    // refused.
    const std::string big = std::string(16385, 'h');
    // Error 3 stands for a connection that ends where another line is due: the status line, a
    // header line or the next chunk size. Error 4 covers malformed lines, sizes that are too large
    // and bodies cut short. Chunk sizes are hexadecimal, so "A ; x" announces ten bytes. The
    // overflow rows are picked so that wrapping would look harmless: the low 32 bits of 4294967296
    // are 0, and those of the long chunk size are 1.
    struct Case {
        std::string answer;
        const char* method;
        int error;
        const char* body; // expected with error 0
        const char* note;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nhello", "GET", 0, "hello", "any status, counted body"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", "GET", 0, "hello", "nothing beyond the count"},
        {"HTTP/1.0 200 OK\r\n\r\nhello", "GET", 0, "hello", "no length, no chunks: body to the end"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nhello", "GET", 0, "", "length 0: nothing read"},
        {"HTTP/1.0 204 No Content\r\n\r\nhello", "GET", 0, "", "204 never has a body"},
        {"HTTP/1.0 304 Not Modified\r\n\r\nhello", "GET", 0, "", "304 never has a body"},
        {"HTTP/1.0 200 OK\r\n\r\nhello", "HEAD", 0, "", "HEAD: nothing read to the end"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", "GET", 0, "abcde",
         "chunked body"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;name=v\r\nabc\r\nA ; x\r\n0123456789\r\n0\r\n\r\n",
         "GET", 0, "abc0123456789", "chunk extensions are skipped"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-Trailer: t\r\n\r\n", "GET", 0, "abc",
         "trailer lines are not read"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", "HEAD", 0, "", "HEAD: no body"},
        {"HTTP/1.0 200 OK\r\nX-A: 1\r\n 2\r\nContent-Length: 2\r\n\r\nok", "GET", 0, "ok", "continuation line"},
        {"", "GET", 3, nullptr, "no status line"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n", "GET", 3, nullptr, "connection ends inside the header"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "GET", 3, nullptr,
         "connection ends before the next chunk"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhello", "GET", 4, nullptr, "counted body cut short"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", "GET", 4, nullptr, "chunk cut short"},
        {"HTTP/1.0 200 OK\r\nBogus line\r\n\r\n", "GET", 4, nullptr, "field line without a colon"},
        {"HTTP/1.0 200\r\n\r\n", "GET", 4, nullptr, "status line without a reason"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3 x\r\nabc\r\n0\r\n\r\n", "GET", 4, nullptr,
         "garbage after a chunk size"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "GET", 4, nullptr, "chunk size without digits"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n", "GET", 4, nullptr,
         "chunk data longer than its size"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000001\r\nab", "GET", 4, nullptr,
         "chunk size that overflows"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nab", "GET", 4, nullptr, "absurd chunk size"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8000000\r\nab", "GET", 4, nullptr,
         "large chunk announced but not sent"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 4294967296\r\n\r\nab", "GET", 4, nullptr, "length that overflows"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 4000000000\r\n\r\nab", "GET", 4, nullptr, "absurd length"},
        {"HTTP/1.0 200 OK\r\nX-Long: " + big + "\r\n\r\n", "GET", 4, nullptr, "endless header line"},
        {"HTTP/1.0 200 " + big + "\r\n\r\n", "GET", 4, nullptr, "endless status line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        LoopbackServer server(answering(c.answer));
        URI uri(loopbackUri(server.port(), "/doc").c_str());
        HttpFetch fetch;
        // Needs no start value, because `fetchBare` sets it before the fetch.
        int error;
        std::unique_ptr<HttpResponse> response(fetchBare(fetch, uri, c.method, &error));
        EXPECT_EQ(error, c.error);
        if (c.error == 0) {
            // An ASSERT, because the next line dereferences the response.
            ASSERT_NE(response, nullptr);
            EXPECT_EQ(body(*response), c.body);
        } else {
            // On failure no partial response is handed out, even when the header and part of the
            // body had arrived.
            EXPECT_EQ(response, nullptr);
        }
    }
}

// HTTP/1.0 servers mark the end of a body without a length by closing the
// connection; bodies larger than one receive and one read piece arrive whole.
TEST_F(HttpFetchTest, BodyWithoutLengthRunsToTheEndOfTheConnection) {
    // 102400 and 3145745 bytes; the odd 17 keeps the second size off any round block boundary.
    const size_t sizes[] = {100 * 1024, (3u << 20) + 17};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string payload(size, 'x');
        // The step of 7 runs through all 26 letters, and i / 251 shifts the sequence by one letter
        // every 251 bytes. The pattern therefore repeats only after 13 × 251 = 3263 bytes, so
        // losing or doubling a piece of, say, 4096 bytes changes the text that follows.
        for (size_t i = 0; i < size; ++i)
            payload[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
        LoopbackServer server(answering("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + payload));
        URI uri(loopbackUri(server.port(), "/big").c_str());
        HttpFetch fetch;
        int error;
        std::unique_ptr<HttpResponse> response(fetchBare(fetch, uri, "GET", &error));
        EXPECT_EQ(error, 0);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->getBodyLength(), size);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of payload.
        EXPECT_TRUE(body(*response) == payload);
    }
}

TEST_F(HttpFetchTest, ResponseHoldsTheStatusAndFieldLines) {
    LoopbackServer server(answering("HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\nX-A: 1\r\n\tmore\r\n\r\nno"));
    URI uri(loopbackUri(server.port(), "/").c_str());
    HttpFetch fetch;
    int error;
    std::unique_ptr<HttpResponse> response(fetchBare(fetch, uri, "GET", &error));
    ASSERT_EQ(error, 0);
    // An ASSERT, since the entries are read by index below.
    ASSERT_EQ(response->headers.size(), 4u);
    // The status line is the first entry, with its code as a number and the reason as its value.
    HttpHeaderLine* status = response->headers.getAt(0);
    EXPECT_EQ(status->kind, 5);
    EXPECT_EQ(status->status, 404);
    EXPECT_TRUE(status->value->equals("Not Found"));
    EXPECT_EQ(response->headers.getAt(1)->kind, 46);
    // The continuation line is joined to the field before it without its leading tab or a space:
    // "1" and "more" give "1more".
    EXPECT_TRUE(response->headers.getAt(2)->value->equals("1more"));
    EXPECT_EQ(response->headers.getAt(3)->kind, 3);
}

TEST_F(HttpFetchTest, SendsTheRequestLinesBlankLineAndBody) {
    std::string seen;
    LoopbackServer server(answering("HTTP/1.0 200 OK\r\n\r\n", &seen));
    URI uri(loopbackUri(server.port(), "/post").c_str());
    HttpRequest request;
    fillRequest(request, "POST", uri.text);
    // The caller states the length itself; the expected text below holds no second Content-Length
    // from the fetch.
    request.addHeader(TString<char>("Content-Length: 4\r\n"));
    request.addHeader(TString<char>("X-Folded: a\r\n"));
    // A folded line is added as an entry of its own and goes out unchanged, with its leading
    // spaces.
    request.addHeader(TString<char>("  b\r\n"));
    // Has to come before `getBody()`, so that the buffer has room for the four bytes copied into
    // it.
    request.setBodyLength(4);
    std::memcpy(request.getBody(), "data", 4);
    HttpFetch fetch;
    int error = -1;
    std::unique_ptr<HttpResponse> response(fetch.fetch(&uri, &request, &error));
    EXPECT_EQ(error, 0);
    server.finish();
    // Lines go out in the order they were added, then the blank line, then the body with nothing
    // after it.
    EXPECT_EQ(seen, "POST " + loopbackUri(server.port(), "/post") +
                        " HTTP/1.0\r\nContent-Length: 4\r\nX-Folded: a\r\n  b\r\n\r\ndata");
}

TEST_F(HttpFetchTest, ErrorsBeforeAnyAnswer) {
    HttpRequest request;
    // The host in this line is never contacted: the fetch connects by the URI passed to it, and
    // the one request serves all three attempts.
    request.setRequestLine(TString<char>("GET http://h/ HTTP/1.0\r\n"));
    int error = -1;
    HttpFetch fetch;

    URI file("file:///C|/x.xml");
    EXPECT_EQ(fetch.fetch(&file, &request, &error), nullptr);
    // 1 means that the URI is not an http one; 2, below, that no connection could be made, whether
    // to the server or to the proxy.
    EXPECT_EQ(error, 1);

    URI closed(loopbackUri(closedPort(), "/").c_str());
    EXPECT_EQ(fetch.fetch(&closed, &request, &error), nullptr);
    EXPECT_EQ(error, 2);

    // A proxy that cannot be reached gives no direct connection either.
    LoopbackServer server(answering("HTTP/1.0 200 OK\r\n\r\n"));
    URI open(loopbackUri(server.port(), "/").c_str());
    // Set only now, because the same fetch object made the direct attempt above and keeps its
    // proxy for later calls.
    fetch.setProxyHost("127.0.0.1");
    fetch.setProxyPort(closedPort());
    EXPECT_EQ(fetch.fetch(&open, &request, &error), nullptr);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(server.accepted(), 0);
}

TEST_F(HttpFetchTest, TimeOutWhileWaitingForTheAnswer) {
    // Accepts the connection but sends nothing, so the fetch is left waiting for the status line.
    LoopbackServer server([](Conn& c) { c.waitForStop(10000); });
    URI uri(loopbackUri(server.port(), "/").c_str());
    HttpFetch fetch;
    fetch.setTimeout(1);
    int error;
    EXPECT_EQ(fetchBare(fetch, uri, "GET", &error), nullptr);
    // A time-out gives 4, not the 3 of a connection that ends early.
    EXPECT_EQ(error, 4);
}

TEST_F(HttpFetchTest, FetchesThroughAProxy) {
    std::string atOrigin, atProxy;
    // The body is counted, so the fetch knows its end without waiting for the proxy to close the
    // connection.
    LoopbackServer origin(answering("HTTP/1.0 200 OK\r\nContent-Length: 7\r\n\r\nproxied", &atOrigin));
    LoopbackServer proxy(forwardingProxy(&atProxy));
    URI uri(loopbackUri(origin.port(), "/via?q=1").c_str());
    HttpFetch fetch;
    fetch.setProxyHost("127.0.0.1");
    fetch.setProxyPort(proxy.port());
    int error;
    std::unique_ptr<HttpResponse> response(fetchBare(fetch, uri, "GET", &error));
    ASSERT_EQ(error, 0);
    EXPECT_EQ(body(*response), "proxied");
    proxy.finish();
    origin.finish();
    std::string requestLine = "GET " + loopbackUri(origin.port(), "/via?q=1") + " HTTP/1.0\r\n";
    // `fetchBare` adds no fields, so the whole request is its line and the blank line. The line
    // keeps the absolute URI with its query, and the origin receives the same bytes.
    EXPECT_EQ(atProxy, requestLine + "\r\n");
    EXPECT_EQ(atOrigin, atProxy);
}

TEST_F(HttpFetchTest, ProxyPortZeroConnectsDirectly) {
    LoopbackServer server(answering("HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\ndirect"));
    URI uri(loopbackUri(server.port(), "/").c_str());
    HttpFetch fetch;
    fetch.setProxyHost("127.0.0.1");
    // Port 0 switches the proxy off even though a host is set; the server's own answer shows that
    // the connection was direct.
    fetch.setProxyPort(0);
    int error;
    std::unique_ptr<HttpResponse> response(fetchBare(fetch, uri, "GET", &error));
    ASSERT_EQ(error, 0);
    EXPECT_EQ(body(*response), "direct");

    // Null is a valid argument and clears the stored host.
    fetch.setProxyHost(nullptr);
    EXPECT_EQ(fetch.proxyHost, nullptr);
    // The value a fetch starts with, since `setTimeout` was not called on this object.
    EXPECT_EQ(fetch.timeout, 10);
}

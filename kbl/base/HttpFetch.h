#ifndef KBL_BASE_HTTPFETCH_H
#define KBL_BASE_HTTPFETCH_H

#include "kbl/base/HttpMessage.h"
#include "kbl/base/URI.h"

namespace KBL {

// An HTTP/1.0-style client for one request and one response on its own
// connection, directly or through a proxy. The whole body is kept in memory;
// a Content-Length and the chunked transfer coding are understood, and a body
// that neither delimits runs to the end of the connection. Redirections are
// not followed and the status is only consulted for the answers that never
// carry a body (1xx, 204, 304).
class HttpFetch {
public:
    // Error codes of fetch.
    enum Error {
        FETCHED = 0,
        NOT_HTTP = 1,      // the URI's scheme is not http
        NO_CONNECTION = 2, // neither the server nor the proxy could be reached
        NO_HEADER = 3,     // no status line, or the connection ended inside the header
        IO_FAILURE = 4     // time-out, transfer failure, malformed or oversized answer
    };

    // Limits on what a server may make the client hold: one header line,
    // the whole header, and the body.
    static const unsigned MAX_LINE = 16384;
    static const unsigned MAX_HEADER = 1u << 20;
    static const unsigned MAX_BODY = 256u << 20;

    HttpFetch();
    ~HttpFetch();
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // Stores a copy of the name, or none for null.
    void setProxyHost(const char* host);
    void setProxyPort(int port) { proxyPort = port; }
    void setTimeout(int seconds) { timeout = seconds; }

    // Sends the request's lines in list order (they hold their CR LF, the
    // request line first), a blank line and the body; answers a new
    // response that the caller deletes, or null with the reason in *error.
    HttpResponse* fetch(URI* uri, HttpRequest* request, int* error);

    char* proxyHost; // null: connect directly
    int proxyPort;   // 0: connect directly
    int timeout;     // seconds for connecting and for each wait for data; 0: no limit
};

} // namespace KBL

#endif

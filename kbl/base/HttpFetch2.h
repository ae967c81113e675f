#ifndef KBL_BASE_HTTPFETCH2_H
#define KBL_BASE_HTTPFETCH2_H

#include "kbl/base/Flow.h"
#include "kbl/base/TString.h"
#include "kbl/base/URI.h"

namespace KBL {

class SocketIOFlow;
template <class T> class TextReader;
template <class T> class TextWriter;
template <class T> class StringOFlow;

// An HTTP/1.0-style client that builds a fixed request from a URI and a
// method and hands the body on to onData in blocks of at most BLOCK bytes as
// it arrives, so a large download never sits in memory. Errors go to an
// optional log as English lines and to `errorCode`.
//
// One object serves one fetch: the connection, the reader and the writers a
// fetch makes live until the destructor, which deletes the writers and the
// reader before the connection. The class has no virtual destructor: a
// derived object is destroyed through its own type.
class HttpFetch2 {
public:
    enum Method {
        METHOD_GET = 0,
        METHOD_POST = 1,
        METHOD_HEAD = 2,
        METHOD_OPTIONS = 3,
        METHOD_PUT = 4,
        METHOD_DELETE = 5,
        METHOD_TRACE = 6
    };
    enum Error {
        NO_PROXY = 1,  // no connection to the proxy
        NO_SERVER = 2, // no connection to the server
        STOPPED = 3,   // onData answered false
        NOT_HTTP = 4,  // the URI is not an http URI
        IO_FAILURE = 5 // failure while sending or reading the header
    };

    static const unsigned BLOCK = 65536;
    // Limits on one header line and on the whole header.
    static const unsigned MAX_LINE = 16384;
    static const unsigned MAX_HEADER = 1u << 20;

    HttpFetch2();
    ~HttpFetch2();
    HttpFetch2(const HttpFetch2&) = delete;
    HttpFetch2& operator=(const HttpFetch2&) = delete;

    void setProxyHost(const char* host);
    void setProxyPort(int port) { proxyPort = port; }
    // The URI must outlive the fetch.
    void setURI(URI* u) { uri = u; }

    // Appends the response's header lines to *header (when not null) and
    // answers true when the whole body went to onData.
    bool fetch(TString<char>* header);

    // Takes each block of the body; false stops the fetch.
    virtual bool onData(const unsigned char* bytes, unsigned count) = 0;

    // The text of an IOException code as the log writes it; null for an
    // unknown code.
    static const char* ioCodeText(int code);

    char* proxyHost;
    int proxyPort;
    int timeout;
    NullOFlow discardLog;  // the log goes here when logFlow is null
    NullOFlow discardEcho; // the request copy goes here when echoString is null
    TextWriter<char>* logWriter;
    TextWriter<char>* echoWriter;
    StringOFlow<char>* echoFlow;
    SocketIOFlow* connection;
    TextReader<char>* reader;
    TextWriter<char>* requestWriter;
    unsigned contentLength;   // 0 when the response has none
    OFlow* logFlow;           // borrowed; null: no log
    TString<char>* echoString; // borrowed; receives a copy of the request text
    TString<char>* addedHeaders; // borrowed; further lines, each with its CR LF
    URI* uri;                 // borrowed
    TString<char>* postBody;  // borrowed; the body of a POST
    int method;
    int errorCode;

private:
    bool connect();
    void sendRequest();
    bool readHeader(TString<char>* header);
    bool readBody();
    void sendPiece(const char* format, ...);
};

} // namespace KBL

#endif

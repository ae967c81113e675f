/*
 * Sends one HTTP/1.0 request per fetch() and passes the body of the answer to onData() block by
 * block instead of storing it. fetch() first sets up the log and echo writers, then connects
 * directly or through a proxy, sends the request, reads the header and finally streams the body.
 * The steps share state and depend on this order: connect() creates the reader and writer that the
 * later steps use, and readHeader() sets the contentLength by which readBody() decides where to
 * stop. What is sent also goes to the echo, and several failures leave a line in the log.
 */
#include "kbl/base/HttpFetch2.h"

#include "kbl/base/Exception.h"
#include "kbl/base/HttpLineReader.h"
#include "kbl/base/StringOFlow.h"
#include "kbl/base/TextReader.h"
#include "kbl/base/TextWriter.h"
#include "kbl/posix/SocketIOFlow.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace KBL {

const unsigned HttpFetch2::BLOCK;
const unsigned HttpFetch2::MAX_LINE;
const unsigned HttpFetch2::MAX_HEADER;

namespace {

// Indexed by the method number, so the order has to match the METHOD_ constants.
const char* const kMethodNames[] = {"GET", "POST", "HEAD", "OPTIONS", "PUT", "DELETE", "TRACE"};

// Indexed by the code of an IOException; a text inserted in the middle would shift all that
// follow.
const char* const kIOCodeTexts[] = {
    "IOException: No error",
    "IOException: Read beyond the end of the flow",
    "IOException: Write beyond the end of the flow",
    "IOException: The flow is not opened",
    "IOException: Not implemented",
    "IOException: Not supported",
    "IOException: Empty filter source",
    "IOException: Empty filter destination",
    "IOException: File I/O error",
    "IOException: I/O type mismatch",
    "IOException: Invalid argument",
    "IOException: Timeout",
};

// A method outside the table is sent as GET rather than read out of bounds.
const char* methodName(int method) {
    return method >= 0 && method < static_cast<int>(sizeof kMethodNames / sizeof kMethodNames[0])
               ? kMethodNames[method]
               : kMethodNames[0];
}

bool startsWith(const TString<char>& s, const char* prefix) {
    unsigned n = static_cast<unsigned>(std::strlen(prefix));
    // The length is compared first, which keeps memcmp inside the line.
    return s.length() >= n && std::memcmp(s.data(), prefix, n) == 0;
}

// The decimal number after "Content-Length:" and any spaces. A length that
// is negative, not a number or beyond 32 bits counts as absent, so the body
// is then read to the end of the connection instead of being cut short.
unsigned lengthAfterColon(const TString<char>& line, unsigned prefixLength) {
    // For "Content-Length: 512" the scan starts behind the colon, skips the blank and stops at the
    // carriage return with 512.
    const char* p = line.data() + prefixLength;
    const char* end = line.data() + line.length();
    while (p < end && *p == ' ')
        ++p;
    unsigned long long v = 0;
    const char* digits = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Tested after every digit, so v is at most 32 bits wide before the next multiplication
        // and the 64-bit sum cannot overflow.
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    return p == digits ? 0 : static_cast<unsigned>(v);
}

// The copy comes from malloc, so it has to be released with free, as the destructor and
// setProxyHost() do.
char* copyText(const char* s) {
    size_t n = std::strlen(s) + 1;
    char* c = static_cast<char*>(std::malloc(n));
    if (!c)
        throw std::bad_alloc();
    std::memcpy(c, s, n);
    return c;
}

} // namespace

// Answers null for a code outside the table; callers must supply a text of their own.
const char* HttpFetch2::ioCodeText(int code) {
    return code >= 0 && code < static_cast<int>(sizeof kIOCodeTexts / sizeof kIOCodeTexts[0]) ? kIOCodeTexts[code]
                                                                                              : nullptr;
}

HttpFetch2::HttpFetch2()
    : proxyHost(nullptr), proxyPort(0), timeout(10), logWriter(nullptr), echoWriter(nullptr), echoFlow(nullptr),
      connection(nullptr), reader(nullptr), requestWriter(nullptr), contentLength(0), logFlow(nullptr),
      echoString(nullptr), addedHeaders(nullptr), uri(nullptr), postBody(nullptr), method(METHOD_GET),
      errorCode(0) {}

HttpFetch2::~HttpFetch2() {
    std::free(proxyHost);
    // Writers and reader go before the flows they were built on. logFlow, echoString,
    // addedHeaders, uri and postBody are not deleted here and must be released by their owner.
    delete logWriter;
    delete echoWriter;
    delete requestWriter;
    delete reader;
    delete echoFlow;
    delete connection;
}

void HttpFetch2::setProxyHost(const char* host) {
    std::free(proxyHost);
    proxyHost = host ? copyText(host) : nullptr;
}

// A true result means the body was passed on completely, or that the method was HEAD. If header is
// not null, the status line and the header lines are appended to it.
bool HttpFetch2::fetch(TString<char>* header) {
    // A second fetch on the same object replaces what the first one made.
    delete logWriter;
    delete echoWriter;
    delete echoFlow;
    // Cleared at once, so that the destructor does not delete them a second time if an allocation
    // below throws.
    logWriter = echoWriter = nullptr;
    echoFlow = nullptr;
    // Without a log flow or an echo string, the writers go to discarding flows, so later code can
    // print without testing for null.
    logWriter = new TextWriter<char>(logFlow ? logFlow : &discardLog);
    if (echoString) {
        echoFlow = new StringOFlow<char>(echoString);
        echoWriter = new TextWriter<char>(echoFlow);
    } else {
        echoWriter = new TextWriter<char>(&discardEcho);
    }

    // Comes before connect(), which uses uri without a test of its own.
    if (!uri || uri->scheme != URI::SCHEME_HTTP) {
        logWriter->printf("ERROR: URI isn't for the HTTP.\n");
        errorCode = NOT_HTTP;
        return false;
    }
    if (!connect())
        return false;
    try {
        sendRequest();
        if (!readHeader(header)) {
            errorCode = IO_FAILURE;
            return false;
        }
    } catch (const IOException&) {
        errorCode = IO_FAILURE;
        return false;
    }
    try {
        return readBody();
    } catch (const IOException& e) {
        const char* text = ioCodeText(e.code);
        logWriter->printf("ERROR: I/O error. %s\n", text ? text : "IOException");
        return false;
    }
}

bool HttpFetch2::connect() {
    // The old reader and writer refer to the old connection, so all three are replaced together,
    // with the connection deleted last.
    delete requestWriter;
    delete reader;
    delete connection;
    requestWriter = nullptr;
    reader = nullptr;
    connection = new SocketIOFlow;
    connection->timeout = timeout;
    // The proxy is used only when both host and port are set; otherwise the connection goes
    // straight to the URI's host.
    if (proxyHost && proxyPort != 0) {
        if (!connection->connect(proxyPort, proxyHost)) {
            logWriter->printf("ERROR: can't open proxy. host:%s port:%d\n", proxyHost, proxyPort);
            errorCode = NO_PROXY;
            return false;
        }
    } else if (!connection->connect(uri->port, uri->host)) {
        logWriter->printf("ERROR: can't connect http server. host:%s port:%d\n", uri->host, uri->port);
        errorCode = NO_SERVER;
        return false;
    }
    // One socket object serves both directions; the casts select its output and input sides.
    requestWriter = new TextWriter<char>(static_cast<OFlow*>(connection));
    reader = new TextReader<char>(static_cast<IFlow*>(connection));
    return true;
}

// Each piece goes to the connection and, the same, to the echo.
void HttpFetch2::sendPiece(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vprintf uses up its va_list, so the echo needs a copy made beforehand. Both lists
    // must be ended on the normal and on the exception path.
    va_copy(copy, args);
    try {
        requestWriter->vprintf(format, args);
        echoWriter->vprintf(format, copy);
    } catch (...) {
        va_end(copy);
        va_end(args);
        throw;
    }
    va_end(copy);
    va_end(args);
}

void HttpFetch2::sendRequest() {
    const char* name = methodName(method);
    // The request line carries the full URI, whether or not a proxy is used, and names the port
    // only if it isn't 80. Nothing is put between host and path, so the path has to bring its
    // leading slash.
    if (uri->port == 80)
        sendPiece("%s http://%s%s HTTP/1.0\r\n", name, uri->host, uri->path);
    else
        sendPiece("%s http://%s:%d%s HTTP/1.0\r\n", name, uri->host, uri->port, uri->path);
    sendPiece("Accept: */*\r\n");
    sendPiece("User-Agent: kbl-httpfetch\r\n");
    // Added headers are passed on without a line end, so every line in them must hold its own CR
    // LF; otherwise the next field would run into it.
    if (addedHeaders && addedHeaders->length() != 0) {
        requestWriter->print(*addedHeaders);
        echoWriter->print(*addedHeaders);
    }
    // Only POST with a postBody sends one. An empty postBody still gets its fields, with length 0.
    bool withBody = method == METHOD_POST && postBody;
    if (withBody) {
        sendPiece("Content-Length: %u\r\n", postBody->length());
        sendPiece("Content-Type: text/plain\r\n");
    }
    sendPiece("\r\n");
    if (withBody) {
        requestWriter->print(*postBody);
        echoWriter->print(*postBody);
    }
}

// False when the connection ends before the blank line.
bool HttpFetch2::readHeader(TString<char>* header) {
    static const char kLengthField[] = "Content-Length:";
    HttpLineReader lines(*reader, MAX_LINE, MAX_HEADER);
    std::unique_ptr<TString<char>> line(lines.next());
    if (!line)
        return false;
    // The status line is copied but not examined, so the body of an error answer reaches onData()
    // like any other.
    if (header)
        header->append(*line);
    // Clears the value left by an earlier fetch on this object.
    contentLength = 0;
    for (;;) {
        line.reset(lines.next());
        if (!line)
            return false;
        if (header)
            header->append(*line);
        if (line->equals("\r\n"))
            return true;
        // If the field occurs more than once, the last one counts. The sizeof includes the
        // terminator, hence the minus one.
        if (startsWith(*line, kLengthField))
            contentLength = lengthAfterColon(*line, sizeof kLengthField - 1);
    }
}

bool HttpFetch2::readBody() {
    // The answer to HEAD has no body, whatever length its header announces.
    if (method == METHOD_HEAD)
        return true;
    std::vector<unsigned char> block(BLOCK);
    char* units = reinterpret_cast<char*>(block.data());
    // Zero stands for both an absent length and an announced 0; either way the body is read to the
    // end of the connection.
    if (contentLength > 0) {
        unsigned remaining = contentLength;
        while (remaining > 0) {
            // A length of two blocks and 10 bytes leads to three onData() calls, the last with 10.
            unsigned n = remaining < BLOCK ? remaining : BLOCK;
            unsigned got = 0;
            // The loop relies on readUnits() to deliver all n units or throw, so a connection that
            // ends early leaves through the handler in fetch().
            reader->readUnits(n, units, &got);
            if (!onData(block.data(), n)) {
                errorCode = STOPPED;
                return false;
            }
            remaining -= n;
        }
        return true;
    }
    for (;;) {
        unsigned got = 0;
        bool atEnd = false;
        try {
            reader->readUnits(BLOCK, units, &got);
        } catch (const IOException& e) {
            if (e.code != IO_END_OF_INPUT)
                throw;
            atEnd = true;
        }
        // The units read before the end are still delivered. If the body fills its last block
        // exactly, a final call with a count of 0 follows, so onData() must accept that.
        if (!onData(block.data(), got)) {
            errorCode = STOPPED;
            return false;
        }
        if (atEnd)
            return true;
    }
}

} // namespace KBL

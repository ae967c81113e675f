#include "kbl/base/HttpFetch.h"

#include "kbl/base/Exception.h"
#include "kbl/base/HttpLineReader.h"
#include "kbl/base/TextReader.h"
#include "kbl/posix/SocketIOFlow.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace KBL {

static const char kUnit[] = "kbl/base/HttpFetch";

const unsigned HttpFetch::MAX_LINE;
const unsigned HttpFetch::MAX_HEADER;
const unsigned HttpFetch::MAX_BODY;

namespace {

typedef std::unique_ptr<TString<char>> OwnedString;

[[noreturn]] void malformed(int line) { throw IOException(kUnit, line, IO_ERROR); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The size at the start of a chunk-size line. A chunk extension (after a
// semicolon, possibly behind blanks) is skipped; anything else after the
// digits, a line without digits, or a size beyond the body limit makes the
// answer malformed.
unsigned chunkSize(const TString<char>& line) {
    const char* p = line.data();
    const char* end = p + line.length();
    unsigned long long size = 0;
    const char* digits = p;
    for (; p < end && hexDigit(*p) >= 0; ++p) {
        size = size * 16 + static_cast<unsigned>(hexDigit(*p));
        if (size > HttpFetch::MAX_BODY)
            malformed(__LINE__);
    }
    if (p == digits)
        malformed(__LINE__);
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p != ';' && *p != '\r' && *p != '\n')
        malformed(__LINE__);
    return static_cast<unsigned>(size);
}

void send(OFlow& out, const char* bytes, unsigned n) {
    unsigned written = 0;
    out.write(n, bytes, &written);
}

// Makes the body `length` bytes long. Its block grows in doubling steps up
// to `limit`, so that a body read piece by piece costs linear time.
void setBodyLength(HttpResponse& response, unsigned length, unsigned limit) {
    Buffer& body = response.body;
    if (body.blockSize < length) {
        unsigned want = body.blockSize > limit / 2 ? limit : body.blockSize * 2;
        body.reserve(want > length ? want : length);
    }
    response.setBodyLength(length);
}

const unsigned kPiece = 1u << 20;

// Reads count bytes into the body behind its first `offset` bytes. The body
// grows piece by piece as the bytes arrive, so a length that a server
// announces but never sends costs no more memory than what it did send.
void readBodyBytes(TextReader<char>& reader, HttpResponse& response, unsigned offset, unsigned count,
                   unsigned limit) {
    while (count > 0) {
        unsigned n = count < kPiece ? count : kPiece;
        setBodyLength(response, offset + n, limit);
        unsigned got = 0;
        reader.readUnits(n, reinterpret_cast<char*>(response.getBody() + offset), &got);
        offset += n;
        count -= n;
    }
}

// A body that neither a length nor chunks delimit runs to the end of the
// connection, as in HTTP/1.0; beyond the body limit the answer is refused.
void readBodyToEnd(TextReader<char>& reader, HttpResponse& response) {
    unsigned total = 0;
    for (;;) {
        if (total == HttpFetch::MAX_BODY) {
            try {
                reader.readUnit();
            } catch (const IOException& e) {
                if (e.code == IO_END_OF_INPUT)
                    return;
                throw;
            }
            malformed(__LINE__);
        }
        unsigned n = HttpFetch::MAX_BODY - total < kPiece ? HttpFetch::MAX_BODY - total : kPiece;
        setBodyLength(response, total + n, HttpFetch::MAX_BODY);
        unsigned got = 0;
        try {
            reader.readUnits(n, reinterpret_cast<char*>(response.getBody() + total), &got);
        } catch (const IOException& e) {
            if (e.code != IO_END_OF_INPUT)
                throw;
            response.setBodyLength(total + got);
            return;
        }
        total += n;
    }
}

// Answers that never carry a body, whatever follows them on the connection.
bool hasNoBody(int status) { return (status >= 100 && status < 200) || status == 204 || status == 304; }

// Reads the body of a response into it; false when the connection ended
// where a chunk-size line was due.
bool readChunkedBody(HttpLineReader& lines, TextReader<char>& reader, HttpResponse& response) {
    unsigned total = 0;
    for (;;) {
        OwnedString line(lines.next());
        if (line && line->equals("\r\n"))
            line.reset(lines.next());
        if (!line)
            return false;
        unsigned size = chunkSize(*line);
        if (size == 0)
            return true; // trailer lines are not read
        if (size > HttpFetch::MAX_BODY - total)
            malformed(__LINE__);
        readBodyBytes(reader, response, total, size, HttpFetch::MAX_BODY);
        total += size;
    }
}

} // namespace

HttpFetch::HttpFetch() : proxyHost(nullptr), proxyPort(0), timeout(10) {}

HttpFetch::~HttpFetch() { std::free(proxyHost); }

void HttpFetch::setProxyHost(const char* host) {
    std::free(proxyHost);
    proxyHost = nullptr;
    if (host) {
        size_t n = std::strlen(host) + 1;
        proxyHost = static_cast<char*>(std::malloc(n));
        if (!proxyHost)
            throw std::bad_alloc();
        std::memcpy(proxyHost, host, n);
    }
}

HttpResponse* HttpFetch::fetch(URI* uri, HttpRequest* request, int* error) {
    if (uri->scheme != URI::SCHEME_HTTP) {
        *error = NOT_HTTP;
        return nullptr;
    }
    SocketIOFlow connection;
    connection.timeout = timeout;
    bool viaProxy = proxyHost && proxyPort != 0;
    if (!(viaProxy ? connection.connect(proxyPort, proxyHost) : connection.connect(uri->port, uri->host))) {
        *error = NO_CONNECTION;
        return nullptr;
    }
    std::unique_ptr<HttpResponse> response;
    try {
        OFlow& out = connection;
        std::unique_ptr<Iterator<HttpHeaderLine>> it(request->headers.iterator());
        while (it->isValid()) {
            HttpHeaderLine* line = it->next();
            send(out, line->text->data(), line->text->length());
        }
        send(out, "\r\n", 2);
        send(out, reinterpret_cast<const char*>(request->getBody()), request->getBodyLength());

        TextReader<char> reader(static_cast<IFlow*>(&connection));
        HttpLineReader lines(reader, MAX_LINE, MAX_HEADER);
        OwnedString line(lines.next());
        if (!line) {
            *error = NO_HEADER;
            return nullptr;
        }
        response.reset(new HttpResponse);
        HttpHeaderLine* statusLine = new HttpHeaderLine(*line, HttpHeaderLine::STATUS_LINE);
        response->addHeaderLine(statusLine);
        for (;;) {
            line.reset(lines.next());
            if (!line) {
                *error = NO_HEADER;
                return nullptr;
            }
            if (line->equals("\r\n"))
                break;
            std::unique_ptr<HttpHeaderLine> field(new HttpHeaderLine(*line, HttpHeaderLine::UNPARSED));
            field->parseField();
            response->addHeaderLine(field.release());
        }

        bool found = false;
        unsigned length = response->getContentLength(&found);
        bool head = request->requestLine && request->requestLine->method == HttpHeaderLine::METHOD_HEAD;
        if (head)
            length = 0;
        if (found && length != 0) {
            if (length > MAX_BODY)
                malformed(__LINE__);
            readBodyBytes(reader, *response, 0, length, length);
        } else if (response->isChunked()) {
            // Each chunk-size line gets the line limit; every chunk carries
            // at least one byte, so the body limit bounds their number.
            HttpLineReader chunkLines(reader, MAX_LINE, 0);
            if (!readChunkedBody(chunkLines, reader, *response)) {
                *error = NO_HEADER;
                return nullptr;
            }
        } else if (!found && !head && !hasNoBody(statusLine->status)) {
            readBodyToEnd(reader, *response);
        }
    } catch (const IOException&) {
        *error = IO_FAILURE;
        return nullptr;
    }
    *error = FETCHED;
    return response.release();
}

} // namespace KBL

#ifndef KBL_BASE_HTTPMESSAGE_H
#define KBL_BASE_HTTPMESSAGE_H

#include "kbl/base/Buffer.h"
#include "kbl/base/LinkList.h"
#include "kbl/base/TString.h"

namespace KBL {

// One line of an HTTP message: the text exactly as written or received, CR LF
// included, and the parts parsed out of it. The line owns its three strings.
class HttpHeaderLine {
public:
    enum Kind {
        UNPARSED = 0,
        OTHER_FIELD = 2,
        CONTINUATION = 3,
        REQUEST_LINE = 4,
        STATUS_LINE = 5,
        FIRST_KNOWN_FIELD = 6,
        TRANSFER_ENCODING = 11,
        CONTENT_LENGTH = 46,
        LAST_KNOWN_FIELD = 52
    };
    enum Method {
        METHOD_OPTIONS = 0,
        METHOD_GET = 1,
        METHOD_HEAD = 2,
        METHOD_POST = 3,
        METHOD_PUT = 4,
        METHOD_DELETE = 5,
        METHOD_TRACE = 6,
        METHOD_CONNECT = 7,
        METHOD_NONE = 8
    };

    // Copies the line and parses it as a request line (kind 4) or a status
    // line (kind 5); any other kind leaves it unparsed. A line that does not
    // parse raises IOException code 1.
    HttpHeaderLine(const TSubString<char>& line, int firstLineKind);
    ~HttpHeaderLine();
    HttpHeaderLine(const HttpHeaderLine&) = delete;
    HttpHeaderLine& operator=(const HttpHeaderLine&) = delete;

    // Each parser sets the parts only when the whole line parsed; otherwise
    // it raises IOException code 1 and leaves the line as it was.
    void parseFirstLine(int firstLineKind);
    void parseField();
    void parseRequestLine();
    void parseStatusLine();

    // The known field names, for kinds 6 to 52 in order, and the method
    // words, for codes 0 to 7.
    static const char* const fieldNames[LAST_KNOWN_FIELD - FIRST_KNOWN_FIELD + 1];
    static const char* const methodNames[METHOD_NONE];
    static bool isKnownStatus(int code);

    TString<char>* text;  // the whole line
    TString<char>* name;  // field name; request target; protocol version; leading blanks
    TString<char>* value; // field value; protocol version; reason phrase; text after the blanks
    int kind;
    int method; // request line: the method code; METHOD_NONE in every other line
    int status; // status line: the code when it is a known one; otherwise 0
};

// A list of header lines plus a body of bytes. The message owns its lines.
class HttpMessage {
public:
    HttpMessage();
    virtual ~HttpMessage();
    HttpMessage(const HttpMessage&) = delete;
    HttpMessage& operator=(const HttpMessage&) = delete;

    // The first Content-Length line with a value, as an unsigned decimal
    // number: 0 when it holds anything but digits, the largest unsigned
    // value when the digits do not fit. found tells whether such a line exists.
    virtual unsigned getContentLength(bool* found);

    // Copies the line (it must end with CR LF) and adds it as a field line.
    // A line that does not parse raises IOException code 1 and is not added.
    void addHeader(const TSubString<char>& line);
    // Takes over the line. A continuation line's value is appended to the
    // value of the last field line before it is added itself.
    void addHeaderLine(HttpHeaderLine* line);

    // True when the first Transfer-Encoding line says exactly "chunked".
    bool isChunked();

    // The bytes beyond the old length are not initialised.
    void setBodyLength(unsigned n);
    unsigned getBodyLength() const { return body.used; }
    // Valid until the body grows or the message is deleted.
    unsigned char* getBody() const { return body.block; }

    LinkList<HttpHeaderLine> headers;
    Buffer body; // `used` is the body length
};

class HttpRequest : public HttpMessage {
public:
    HttpRequest() : requestLine(nullptr) {}
    ~HttpRequest() override {}

    // Without a request line: not found. OPTIONS: the message's length, but
    // always found; POST and PUT: the message's length; any other method:
    // found and 0.
    unsigned getContentLength(bool* found) override;

    // Copies the line (it must end with CR LF), parses it as a request line
    // and appends it to the lines, so it must come before any field.
    void setRequestLine(const TSubString<char>& line);

    HttpHeaderLine* requestLine; // one of `headers`
};

// Made by HttpFetch::fetch from what a server sends back; the caller deletes it.
class HttpResponse : public HttpMessage {
public:
    ~HttpResponse() override {}
};

} // namespace KBL

#endif

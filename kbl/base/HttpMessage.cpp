/*
 * Splits the lines of an HTTP message into parts and keeps them, with a body, in a message that
 * owns them. A line copies its text first; a parser then reads that copy through a LineParser and
 * stores the parts together at the end, so that a throw leaves the line as it was. A message walks
 * its list in order to find its length or chunking, and a continuation line extends an earlier
 * field before it joins the list. A request also points at its request line, which must be set
 * before the request can report a length.
 */
#include "kbl/base/HttpMessage.h"

#include "kbl/base/Exception.h"
#include "kbl/base/StringIFlow.h"
#include "kbl/base/TextReader.h"

#include <climits>
#include <memory>

namespace KBL {

typedef std::unique_ptr<TString<char>> OwnedString;
typedef std::unique_ptr<Iterator<HttpHeaderLine>> LineIterator;

// The order is part of the code: parseField turns index i into kind 6 + i, so Transfer-Encoding at
// index 5 must give 11 and Content-Length at index 40 must give 46. Inserting a name shifts the
// kinds after it.
const char* const HttpHeaderLine::fieldNames[] = {
    "Cache-Control", "Connection", "Date", "Pragma", "Trailer", "Transfer-Encoding", "Upgrade", "Via",
    "Warning", "Accept", "Accept-Charset", "Accept-Encoding", "Accept-Language", "Authorization", "Expect",
    "From", "Host", "If-Match", "If-Modified-Since", "If-None-Match", "If-Range", "If-Unmodified-Since",
    "Max-Forwards", "Proxy-Authorization", "Range", "Referer", "TE", "User-Agent", "Accept-Ranges", "Age",
    "ETag", "Location", "Proxy-Authenticate", "Retry-After", "Server", "Vary", "WWW-Authenticate", "Allow",
    "Content-Encoding", "Content-Language", "Content-Length", "Content-Location", "Content-MD5",
    "Content-Range", "Content-Type", "Expires", "Last-Modified",
};

// The index is the method code that parseRequestLine stores, so the order must match the Method
// enum.
const char* const HttpHeaderLine::methodNames[] = {
    "OPTIONS", "GET", "HEAD", "POST", "PUT", "DELETE", "TRACE", "CONNECT",
};

namespace {

// Known status codes as ranges of consecutive codes.
struct StatusRange {
    int first, last;
};
// Gaps count as unknown: 306 lies between two ranges, so a status line with it gets status 0.
const StatusRange kKnownStatus[] = {{100, 101}, {200, 206}, {300, 305}, {307, 307}, {400, 417}, {500, 505}};

// The parts of one line, read through a text reader over the line's text.
class LineParser {
public:
    explicit LineParser(const TString<char>& text) : flow(&text), reader(&flow) {}
    TString<char>* blanks() { return reader.readWhileIn(" \t"); }
    TString<char>* spaces() { return reader.readWhile(' '); }
    TString<char>* upTo(const char* delimiter) { return reader.readUntil(delimiter); }
    bool readIf(const char* word) { return reader.readIf(word); }

private:
    // Must stay declared before the reader, which is constructed with this member's address.
    StringIFlow<char> flow;
    TextReader<char> reader;
};

// The C library's decimal conversion of the leading digits (blanks and a
// sign first), saturating instead of overflowing.
int leadingDecimal(const TSubString<char>& s) {
    const char* p = s.data();
    const char* end = p + s.length();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long long v = 0;
    // Digits past the limit are still consumed but no longer added, so v stays below ten times
    // INT_MAX plus ten and cannot overflow a long long.
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (v <= INT_MAX)
            v = v * 10 + (*p - '0');
    if (v > INT_MAX)
        v = INT_MAX;
    return static_cast<int>(negative ? -v : v);
}

// An unsigned decimal length: 0 when empty or when anything but digits
// appears; a number beyond the unsigned range becomes the largest value,
// so that no caller mistakes a huge length for a small one.
unsigned decimalLength(const TSubString<char>& s) {
    const char* p = s.data();
    unsigned n = s.length();
    unsigned long long v = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return 0;
        // Same guard as in leadingDecimal, but the loop goes on so that a later non-digit still
        // gives 0. With a 32-bit unsigned, "4294967296" leaves v one above the maximum and returns
        // 4294967295.
        if (v <= UINT_MAX)
            v = v * 10 + static_cast<unsigned>(p[i] - '0');
    }
    return v > UINT_MAX ? UINT_MAX : static_cast<unsigned>(v);
}

// Gives a line's name and value the parts just read, dropping the old ones.
void replaceParts(TString<char>*& name, TString<char>*& value, OwnedString& newName, OwnedString& newValue) {
    // Nothing from here on can throw, so a line never ends up with a new name beside an old value.
    // The parsers call this only after their last read.
    delete name;
    delete value;
    name = newName.release();
    value = newValue.release();
}

} // namespace

bool HttpHeaderLine::isKnownStatus(int code) {
    for (const StatusRange& r : kKnownStatus)
        if (code >= r.first && code <= r.last)
            return true;
    return false;
}

HttpHeaderLine::HttpHeaderLine(const TSubString<char>& line, int firstLineKind)
    : text(new TString<char>(line)), name(nullptr), value(nullptr), kind(UNPARSED), method(METHOD_NONE),
      status(0) {
    try {
        parseFirstLine(firstLineKind);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the copy is freed here. Name
        // and value are still null then, because the parsers set them last.
        delete text;
        throw;
    }
}

HttpHeaderLine::~HttpHeaderLine() {
    delete text;
    delete name;
    delete value;
}

void HttpHeaderLine::parseFirstLine(int firstLineKind) {
    if (firstLineKind == REQUEST_LINE)
        parseRequestLine();
    else if (firstLineKind == STATUS_LINE)
        parseStatusLine();
}

// Leading blanks decide the kind: with them the line is a continuation and the blanks become its
// name; without them the name runs up to the colon and is looked up regardless of case. A name not
// in the table keeps OTHER_FIELD.
void HttpHeaderLine::parseField() {
    LineParser p(*text);
    OwnedString n(p.blanks());
    int k = CONTINUATION;
    if (n->length() == 0) {
        n.reset(p.upTo(":"));
        k = OTHER_FIELD;
        for (int i = 0; i <= LAST_KNOWN_FIELD - FIRST_KNOWN_FIELD; ++i) {
            if (n->compareNoCase(fieldNames[i]) == 0) {
                k = FIRST_KNOWN_FIELD + i;
                break;
            }
        }
        // Only the skipping matters, but the string that comes back is owned by the caller, so a
        // temporary deletes it at once.
        OwnedString(p.blanks());
    }
    OwnedString v(p.upTo("\r\n"));
    replaceParts(name, value, n, v);
    kind = k;
}

void HttpHeaderLine::parseRequestLine() {
    LineParser p(*text);
    int m = METHOD_NONE;
    // A longer word that begins with a listed one counts as that one; the
    // rest of it stays in front of the target.
    for (int i = 0; i < METHOD_NONE; ++i) {
        if (p.readIf(methodNames[i])) {
            m = i;
            break;
        }
    }
    OwnedString(p.spaces());
    OwnedString target(p.upTo(" "));
    OwnedString(p.spaces());
    OwnedString version(p.upTo("\r\n"));
    replaceParts(name, value, target, version);
    method = m;
    kind = REQUEST_LINE;
}

void HttpHeaderLine::parseStatusLine() {
    LineParser p(*text);
    OwnedString version(p.upTo(" "));
    OwnedString code(p.upTo(" "));
    OwnedString reason(p.upTo("\r\n"));
    // Converted while the code string is at hand; it is not kept as a part, and only the number
    // survives in status.
    int number = leadingDecimal(*code);
    replaceParts(name, value, version, reason);
    status = isKnownStatus(number) ? number : 0;
    kind = STATUS_LINE;
}

HttpMessage::HttpMessage() : body(16) {}

HttpMessage::~HttpMessage() {
    // Also frees the line that an HttpRequest's requestLine points to, so that pointer must not be
    // deleted separately.
    while (HttpHeaderLine* line = headers.removeFirst())
        delete line;
}

unsigned HttpMessage::getContentLength(bool* found) {
    LineIterator it(headers.iterator());
    while (it->isValid()) {
        HttpHeaderLine* line = it->next();
        // A line without a value is passed over; the first one with a value settles the answer,
        // and later duplicates are not compared with it.
        if (line->kind == HttpHeaderLine::CONTENT_LENGTH && line->value) {
            *found = true;
            return decimalLength(*line->value);
        }
    }
    *found = false;
    return 0;
}

void HttpMessage::addHeader(const TSubString<char>& line) {
    HttpHeaderLine* h = new HttpHeaderLine(line, HttpHeaderLine::UNPARSED);
    try {
        h->parseField();
    } catch (...) {
        // The line belongs to this method until addHeaderLine takes it over, so a failed parse
        // must delete it here.
        delete h;
        throw;
    }
    addHeaderLine(h);
}

void HttpMessage::addHeaderLine(HttpHeaderLine* line) {
    if (line->kind == HttpHeaderLine::CONTINUATION) {
        HttpHeaderLine* target = nullptr;
        LineIterator it(headers.iterator());
        // The walk runs to the end to keep the last match. Skipping continuation lines lets
        // several in a row all extend the same field, and skipping first lines keeps a reason
        // phrase or protocol version from growing.
        while (it->isValid()) {
            HttpHeaderLine* h = it->next();
            if (h->kind != HttpHeaderLine::CONTINUATION && h->kind != HttpHeaderLine::REQUEST_LINE &&
                h->kind != HttpHeaderLine::STATUS_LINE)
                target = h;
        }
        if (target && target->value && line->value)
            target->value->append(*line->value);
    }
    // A continuation is stored as well, so the list still holds the text of each line as received.
    headers.append(line);
}

bool HttpMessage::isChunked() {
    LineIterator it(headers.iterator());
    while (it->isValid()) {
        HttpHeaderLine* line = it->next();
        if (line->kind == HttpHeaderLine::TRANSFER_ENCODING)
            return line->value && line->value->equals("chunked");
    }
    return false;
}

void HttpMessage::setBodyLength(unsigned n) {
    // Room comes first: used must not pass what the block can hold.
    body.reserve(n);
    body.used = n;
}

unsigned HttpRequest::getContentLength(bool* found) {
    if (!requestLine) {
        *found = false;
        return 0;
    }
    // The calls below name the base class because an unqualified call would be virtual and enter
    // this override again without end.
    switch (requestLine->method) {
    case HttpHeaderLine::METHOD_OPTIONS: {
        unsigned n = HttpMessage::getContentLength(found);
        *found = true;
        return n;
    }
    case HttpHeaderLine::METHOD_POST:
    case HttpHeaderLine::METHOD_PUT:
        return HttpMessage::getContentLength(found);
    default:
        *found = true;
        return 0;
    }
}

void HttpRequest::setRequestLine(const TSubString<char>& line) {
    // Parsing happens in the constructor, so a line that does not parse raises before the list or
    // requestLine changes. A second call appends another line and moves the pointer to it.
    HttpHeaderLine* h = new HttpHeaderLine(line, HttpHeaderLine::REQUEST_LINE);
    addHeaderLine(h);
    requestLine = h;
}

} // namespace KBL

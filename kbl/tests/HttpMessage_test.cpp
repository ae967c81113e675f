/*
 * Pins how HTTP header lines are taken apart and how messages and requests answer questions from
 * them. Tables of raw lines are fed to a fresh HttpHeaderLine, whose kind, method, status, name
 * and value are compared with the row. The later tests add lines to an HttpMessage, HttpResponse
 * or HttpRequest and then ask it for lengths, chunking or the body. A line has to end in \r\n; one
 * that does not parse raises an IOException, which ioCode turns into a number that can be
 * compared. In the table loops SCOPED_TRACE names the row that failed.
 */
#include "kbl/base/Exception.h"
#include "kbl/base/HttpMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace KBL;

namespace {

// The length is passed along, so a zero byte inside the text would not cut it short. A null
// pointer becomes "<null>", which lets a failed check print instead of crash.
std::string str(const TString<char>* s) { return s ? std::string(s->data(), s->length()) : std::string("<null>"); }

// Runs f and answers the code of the IOException it raised, or -1.
template <class F> int ioCode(F f) {
    // Only IOException is caught; another exception leaves the helper and fails the calling test.
    try {
        f();
    } catch (const IOException& e) {
        return e.code;
    }
    return -1;
}

struct FieldCase {
    const char* line;
    // Known names count up from 6 in the order of HttpHeaderLine::fieldNames. 2 is a name not in
    // that list, 3 a line that starts with a blank or a tab.
    int kind;
    const char* name;
    const char* value;
};

// Blanks are skipped before the value but kept after it, hence "12 ". The first colon divides the
// line, so "Date: \t a:b" gives "a:b". A name has to match in full: Content-Length-X is kind 2,
// not 46. When the line starts with blanks, these become the name: "\t x y" gives "\t " and "x y".
const FieldCase kFields[] = {
    {"content-length: 12\r\n", 46, "content-length", "12"},
    {"Content-Length: 12 \r\n", 46, "Content-Length", "12 "},
    {"Cache-Control: no-cache\r\n", 6, "Cache-Control", "no-cache"},
    {"transfer-encoding: chunked\r\n", 11, "transfer-encoding", "chunked"},
    {"TE: trailers\r\n", 32, "TE", "trailers"},
    {"Last-Modified: x\r\n", 52, "Last-Modified", "x"},
    {"Host:\r\n", 22, "Host", ""},
    {"Date: \t a:b\r\n", 8, "Date", "a:b"},
    {"X-Mine:v a\r\n", 2, "X-Mine", "v a"},
    {"Content-Length-X: 1\r\n", 2, "Content-Length-X", "1"},
    {"\t x y\r\n", 3, "\t ", "x y"},
    {" \r\n", 3, " ", ""},
};

struct RequestCase {
    const char* line;
    // 0 to 7 stand for OPTIONS, GET, HEAD, POST, PUT, DELETE, TRACE and CONNECT in that order; 8
    // means that no known method was found.
    int method;
    const char* name;
    const char* value;
};

// Runs of blanks between the parts count as one. The method is matched as a prefix, so "GETS /a
// HTTP/1.0" is method 1 with "S" as name and the rest as value. With an unknown method the word
// itself becomes the name: PATCH gives 8, "PATCH" and "/a HTTP/1.1".
const RequestCase kRequests[] = {
    {"HEAD /a HTTP/1.0\r\n", 2, "/a", "HTTP/1.0"},
    {"GET http://h/x?y HTTP/1.1\r\n", 1, "http://h/x?y", "HTTP/1.1"},
    {"OPTIONS * HTTP/1.1\r\n", 0, "*", "HTTP/1.1"},
    {"POST  /p  HTTP/1.0\r\n", 3, "/p", "HTTP/1.0"},
    {"PUT /u HTTP/1.0\r\n", 4, "/u", "HTTP/1.0"},
    {"DELETE /d HTTP/1.0\r\n", 5, "/d", "HTTP/1.0"},
    {"TRACE /t HTTP/1.0\r\n", 6, "/t", "HTTP/1.0"},
    {"CONNECT h:443 HTTP/1.1\r\n", 7, "h:443", "HTTP/1.1"},
    {"GETS /a HTTP/1.0\r\n", 1, "S", "/a HTTP/1.0"},
    {"PATCH /a HTTP/1.1\r\n", 8, "PATCH", "/a HTTP/1.1"},
};

struct StatusCase {
    const char* line;
    // 0 when the number is not one of the known status codes; name and value are filled in all the
    // same.
    int status;
    const char* name;
    const char* value;
};

// The rows sit on both sides of the range ends: 206 is known and 207 is not, likewise 305 and 306,
// 417 and 418, 505 and 506. In "404x y z" the digits count and the rest of that word is dropped.
// Just one blank is skipped after the version, so with two blanks the number is empty, the status
// is 0 and "200 x" becomes the value.
const StatusCase kStatuses[] = {
    {"HTTP/1.1 404 Not Found\r\n", 404, "HTTP/1.1", "Not Found"},
    {"HTTP/1.0 200 OK\r\n", 200, "HTTP/1.0", "OK"},
    {"HTTP/1.0 299 Odd\r\n", 0, "HTTP/1.0", "Odd"},
    {"HTTP/1.0 100 Continue\r\n", 100, "HTTP/1.0", "Continue"},
    {"HTTP/1.0 102 x\r\n", 0, "HTTP/1.0", "x"},
    {"HTTP/1.0 206 x\r\n", 206, "HTTP/1.0", "x"},
    {"HTTP/1.0 207 x\r\n", 0, "HTTP/1.0", "x"},
    {"HTTP/1.0 305 x\r\n", 305, "HTTP/1.0", "x"},
    {"HTTP/1.0 306 x\r\n", 0, "HTTP/1.0", "x"},
    {"HTTP/1.0 307 x\r\n", 307, "HTTP/1.0", "x"},
    {"HTTP/1.0 417 x\r\n", 417, "HTTP/1.0", "x"},
    {"HTTP/1.0 418 x\r\n", 0, "HTTP/1.0", "x"},
    {"HTTP/1.0 505 x\r\n", 505, "HTTP/1.0", "x"},
    {"HTTP/1.0 506 x\r\n", 0, "HTTP/1.0", "x"},
    {"HTTP/1.0 404x y z\r\n", 404, "HTTP/1.0", "y z"},
    {"HTTP/1.0 99999999999 x\r\n", 0, "HTTP/1.0", "x"},
    {"HTTP/1.0  200 x\r\n", 0, "HTTP/1.0", "200 x"},
};

} // namespace

TEST(HttpHeaderLine, ParsesFieldLines) {
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.line);
        // UNPARSED makes the constructor leave the line alone, so kind is 0 until parseField()
        // runs.
        HttpHeaderLine line(TString<char>(c.line), HttpHeaderLine::UNPARSED);
        EXPECT_EQ(line.kind, 0);
        line.parseField();
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(str(line.name), c.name);
        EXPECT_EQ(str(line.value), c.value);
        EXPECT_EQ(str(line.text), c.line) << "the text stays as written";
        // A field line leaves method and status at their "none" values, 8 and 0.
        EXPECT_EQ(line.method, 8);
        EXPECT_EQ(line.status, 0);
    }
}

TEST(HttpHeaderLine, KnownFieldNamesAreMatchedWithoutCase) {
    // Ties the order of fieldNames to the kind numbers: entry 0 is kind 6 and entry 46 is kind 52.
    // Moving or inserting a name shifts the kinds behind it.
    for (int i = 0; i <= 46; ++i) {
        std::string lower(HttpHeaderLine::fieldNames[i]);
        for (char& ch : lower)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch + 32);
        HttpHeaderLine line(TString<char>((lower + ": v\r\n").c_str()), 0);
        line.parseField();
        EXPECT_EQ(line.kind, 6 + i) << lower;
    }
}

TEST(HttpHeaderLine, ParsesRequestLines) {
    for (const RequestCase& c : kRequests) {
        SCOPED_TRACE(c.line);
        // Given REQUEST_LINE, the constructor parses at once; no parseField() call follows.
        HttpHeaderLine line(TString<char>(c.line), HttpHeaderLine::REQUEST_LINE);
        EXPECT_EQ(line.kind, 4);
        EXPECT_EQ(line.method, c.method);
        EXPECT_EQ(str(line.name), c.name);
        EXPECT_EQ(str(line.value), c.value);
    }
}

TEST(HttpHeaderLine, ParsesStatusLines) {
    for (const StatusCase& c : kStatuses) {
        SCOPED_TRACE(c.line);
        HttpHeaderLine line(TString<char>(c.line), HttpHeaderLine::STATUS_LINE);
        EXPECT_EQ(line.kind, 5);
        EXPECT_EQ(line.status, c.status);
        EXPECT_EQ(str(line.name), c.name);
        EXPECT_EQ(str(line.value), c.value);
        // A status line does not touch method, which keeps 8.
        EXPECT_EQ(line.method, 8);
    }
}

TEST(HttpHeaderLine, LinesThatDoNotParseRaiseTheEndOfInput) {
    struct Case {
        const char* line;
        // 4 and 5 are handed to the constructor as the kind of first line to parse.
        int kind; // 0: parsed as a field
    } cases[] = {
        {"NoColon\r\n", 0}, {"Host: x", 0}, {"Host: x\n", 0}, {"", 0},
        {"GET /a\r\n", 4}, {"GET /a HTTP/1.0\n", 4}, {"GET", 4},
        {"HTTP/1.1 200\r\n", 5}, {"HTTP/1.1\r\n", 5}, {"HTTP/1.1 200 OK\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.kind == 0) {
            HttpMessage m;
            // Adding a line parses it, so the exception comes out of addHeader() and the list has
            // to be as it was before.
            EXPECT_EQ(ioCode([&] { m.addHeader(TString<char>(c.line)); }), IO_END_OF_INPUT);
            EXPECT_EQ(m.headers.size(), 0u) << "the line is not added";
        } else {
            EXPECT_EQ(ioCode([&] { HttpHeaderLine line(TString<char>(c.line), c.kind); }), IO_END_OF_INPUT);
        }
    }
    HttpRequest r;
    EXPECT_EQ(ioCode([&] { r.setRequestLine(TString<char>("GET /x\r\n")); }), IO_END_OF_INPUT);
    // A failed request line leaves neither a pointer nor a list entry behind.
    EXPECT_EQ(r.requestLine, nullptr);
    EXPECT_EQ(r.headers.size(), 0u);
}

TEST(HttpHeaderLine, OtherFirstLineKindsStayUnparsed) {
    // 3 is neither the request nor the status kind, so nothing is parsed and name and value stay
    // null.
    HttpHeaderLine line(TString<char>("GET / HTTP/1.0\r\n"), 3);
    EXPECT_EQ(line.kind, 0);
    EXPECT_EQ(line.name, nullptr);
    EXPECT_EQ(line.value, nullptr);
    EXPECT_EQ(line.method, 8);
}

TEST(HttpMessage, ContentLengthOfTheFirstLengthLine) {
    struct Case {
        // Entries not given are null, and the loop below skips them.
        const char* lines[3];
        bool found;
        unsigned length;
    } cases[] = {
        {{"content-length: 12\r\n"}, true, 12},
        {{"Content-Length: 12 \r\n"}, true, 0},
        {{"Content-Length:\r\n"}, true, 0},
        {{"Content-Length: -5\r\n"}, true, 0},
        {{"Content-Length: 4294967295\r\n"}, true, 4294967295u},
        {{"Content-Length: 4294967296\r\n"}, true, 4294967295u},
        {{"Content-Length: 99999999999999999999999\r\n"}, true, 4294967295u},
        {{"Content-Length: 7\r\n", "Content-Length: 9\r\n"}, true, 7},
        {{"Host: h\r\n"}, false, 0},
        {{}, false, 0},
    };
    // The value has to be digits to its end: "12 " and "-5" count as found with length 0. Numbers
    // above 32 bits stop at 4294967295, and the first of two length lines decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0] ? c.lines[0] : "no lines");
        HttpResponse m;
        for (const char* l : c.lines)
            if (l)
                m.addHeader(TString<char>(l));
        // Starts as the opposite of the expected answer, so the check fails if the call does not
        // write the flag.
        bool found = !c.found;
        EXPECT_EQ(m.getContentLength(&found), c.length);
        EXPECT_EQ(found, c.found);
    }
}

TEST(HttpMessage, ContinuationLinesFoldIntoTheFieldBefore) {
    HttpRequest r;
    r.setRequestLine(TString<char>("GET / HTTP/1.0\r\n"));
    r.addHeader(TString<char>("\tlost\r\n")); // nothing but the request line before it
    r.addHeader(TString<char>("X-A: one\r\n"));
    r.addHeader(TString<char>("\tx\r\n"));
    r.addHeader(TString<char>(" y z\r\n"));
    ASSERT_EQ(r.headers.size(), 5u) << "continuation lines stay in the list";
    // A request line is no field to fold into, so its value is unchanged.
    EXPECT_EQ(str(r.headers.getAt(0)->value), "HTTP/1.0");
    EXPECT_EQ(r.headers.getAt(1)->kind, 3);
    // The pieces are joined without a blank: "one", "x" and "y z" make "onexy z". The second
    // continuation skips the first one and still reaches the X-A line.
    EXPECT_EQ(str(r.headers.getAt(2)->value), "onexy z");
    EXPECT_EQ(str(r.headers.getAt(2)->text), "X-A: one\r\n");
    EXPECT_EQ(r.headers.getAt(3)->kind, 3);
    EXPECT_EQ(str(r.headers.getAt(3)->value), "x");
}

TEST(HttpMessage, ChunkedOnlyWhenTheFirstTransferEncodingSaysSo) {
    struct Case {
        const char* lines[2];
        bool chunked;
    } cases[] = {
        {{"Transfer-Encoding: chunked\r\n"}, true},
        {{"transfer-encoding: chunked\r\n"}, true},
        {{"Transfer-Encoding: Chunked\r\n"}, false},
        {{"Transfer-Encoding: chunked \r\n"}, false},
        {{"Transfer-Encoding: gzip\r\n", "Transfer-Encoding: chunked\r\n"}, false},
        {{"Host: chunked\r\n"}, false},
    };
    // The value is compared exactly, so another case or a trailing blank makes it not chunked.
    // Only the first Transfer-Encoding line counts: gzip before chunked answers false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        HttpResponse m;
        for (const char* l : c.lines)
            if (l)
                m.addHeader(TString<char>(l));
        EXPECT_EQ(m.isChunked(), c.chunked);
    }
}

TEST(HttpMessage, BodyGrowsToTheLengthSet) {
    HttpResponse m;
    EXPECT_EQ(m.getBodyLength(), 0u);
    EXPECT_EQ(m.body.blockSize, 16u);
    m.setBodyLength(5);
    EXPECT_EQ(m.body.blockSize, 16u) << "a length within the block keeps it";
    std::memcpy(m.getBody(), "hello", 5);
    m.setBodyLength(40);
    EXPECT_EQ(m.body.blockSize, 40u) << "exactly the length when it grows";
    EXPECT_EQ(m.getBodyLength(), 40u);
    // Growing from 5 to 40 moves past the 16-byte block, and the bytes already written have to
    // survive that.
    EXPECT_EQ(std::memcmp(m.getBody(), "hello", 5), 0);
    m.setBodyLength(3);
    EXPECT_EQ(m.getBodyLength(), 3u);
}

TEST(HttpRequest, ContentLengthByMethod) {
    struct Case {
        const char* requestLine; // null: none
        const char* field;       // null: none
        bool found;
        unsigned length;
    } cases[] = {
        {nullptr, "Content-Length: 5\r\n", false, 0},
        {"HEAD /a HTTP/1.0\r\n", "Content-Length: 5\r\n", true, 0},
        {"GET /a HTTP/1.0\r\n", "Content-Length: 5\r\n", true, 0},
        {"DELETE /a HTTP/1.0\r\n", nullptr, true, 0},
        {"BREW /a HTTP/1.0\r\n", "Content-Length: 5\r\n", true, 0},
        {"POST /a HTTP/1.0\r\n", nullptr, false, 0},
        {"POST /a HTTP/1.0\r\n", "Content-Length: 5\r\n", true, 5},
        {"PUT /a HTTP/1.0\r\n", "Content-Length: 6\r\n", true, 6},
        {"OPTIONS * HTTP/1.0\r\n", nullptr, true, 0},
        {"OPTIONS * HTTP/1.0\r\n", "Content-Length: 7\r\n", true, 7},
    };
    // Without a request line nothing is found, even with a length field. HEAD, GET, DELETE and
    // unknown methods answer a found 0 and ignore the field. POST without a field is not found,
    // while OPTIONS without one is a found 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestLine ? c.requestLine : "no request line");
        HttpRequest r;
        if (c.requestLine)
            r.setRequestLine(TString<char>(c.requestLine));
        if (c.field)
            r.addHeader(TString<char>(c.field));
        bool found = !c.found;
        EXPECT_EQ(r.getContentLength(&found), c.length);
        EXPECT_EQ(found, c.found);
    }
}

TEST(HttpRequest, RequestLineGoesToTheEndOfTheList) {
    HttpRequest r;
    r.setRequestLine(TString<char>("GET /1 HTTP/1.0\r\n"));
    HttpHeaderLine* first = r.requestLine;
    r.addHeader(TString<char>("Accept: */*\r\n"));
    r.setRequestLine(TString<char>("HEAD /2 HTTP/1.0\r\n"));
    ASSERT_EQ(r.headers.size(), 3u);
    // The replaced request line stays in the list; requestLine just points at the newest one,
    // which the list holds too.
    EXPECT_EQ(r.headers.getAt(0), first);
    EXPECT_EQ(r.headers.getAt(2), r.requestLine);
    EXPECT_EQ(r.requestLine->method, 2);
    // Deleting the request deletes all three lines (ASan reports a leak).
}

/*
 * Parses a table of URI texts and compares scheme number, host, port and path with the expected
 * parts. The table is walked twice, once with a new object for each row and once with a single
 * object parsed again and again, so that leftovers from an earlier row would show. Further tests
 * cover null text and check that the object keeps its own copies.
 */
#include "kbl/base/URI.h"

#include <gtest/gtest.h>

#include <cstring>

using KBL::URI;

namespace {

struct Case {
    const char* in;
    int scheme;
    const char* host; // null: no host expected
    int port;
    const char* path;
    const char* note;
};

const Case kCases[] = {
    {"http://h/a/b?x", 3, "h", 80, "/a/b?x", "host and path with query"},
    {"http://h:8080/a/b?x", 3, "h", 8080, "/a/b?x", "explicit port"},
    {"http://h:8080", 3, "h", 8080, "", "port and nothing after it"},
    {"http://h:x/y", 3, "h", 80, "x/y", "colon without a digit keeps port 80"},
    {"http://h/a:9/b", 3, "h", 80, "/a:9/b", "colon inside the path is no port"},
    {"http://h", 3, "h", 80, "", "host alone"},
    {"http://", 3, "", 80, "", "empty host"},
    {"http://:81/p", 3, "", 81, "/p", "empty host with a port"},
    {"http://h:12ab/c", 3, "h", 12, "ab/c", "the digits end the port"},
    {"http://h:99999999999999/", 3, "h", 2147483647, "/", "huge port saturates"},
    {"http://h/p#frag", 3, "h", 80, "/p#frag", "fragment stays in the path"},
    {"HTTP://h/a", 0, nullptr, 0, "HTTP://h/a", "prefixes are case-sensitive"},
    {"xhttp://h/a", 0, nullptr, 0, "xhttp://h/a", "prefix must start the text"},
    {"file:///C|/d/e.xml", 10, nullptr, 0, "C:\\d\\e.xml", "file URI with a bar drive"},
    {"file:a/b", 10, nullptr, 0, "a\\b", "file URI without slashes"},
    {"file:", 10, nullptr, 0, "", "file prefix alone"},
    {"debug:x.xml", 1, nullptr, 0, "x.xml", "debug URI"},
    {"debug://x|/y", 1, nullptr, 0, "x:\\y", "debug URI with slashes"},
    {"file:///\x95\x7c/\x83\x2f", 10, nullptr, 0, "\x95:\\\x83\\", "conversion works on bytes"},
    {"javascript:alert(1)", 15, nullptr, 0, "alert(1)", "javascript URI"},
    {"javascript:", 15, nullptr, 0, "", "javascript prefix alone"},
    {"a.dtd", 0, nullptr, 0, "a.dtd", "relative name"},
    {"", 0, nullptr, 0, "", "empty text"},
    {"ftp://h/x", 0, nullptr, 0, "ftp://h/x", "unknown scheme"},
};

// A failed ASSERT leaves just this function, so the caller still goes on to the next row.
void expectCase(const URI& u, const Case& c) {
    EXPECT_EQ(u.scheme, c.scheme);
    EXPECT_EQ(u.port, c.port);
    ASSERT_NE(u.text, nullptr);
    EXPECT_STREQ(u.text, c.in);
    if (c.host) {
        ASSERT_NE(u.host, nullptr);
        EXPECT_STREQ(u.host, c.host);
    } else {
        EXPECT_EQ(u.host, nullptr);
    }
    ASSERT_NE(u.path, nullptr);
    EXPECT_STREQ(u.path, c.path);
}

} // namespace

TEST(URI, SplitsTheTableOfCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.note);
        URI u(c.in);
        expectCase(u, c);
    }
}

TEST(URI, ReparsingReplacesEveryPart) {
    // One structure walks the whole table, so each parse must drop every
    // part of the one before (ASan reports anything that leaks).
    URI u(nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.note);
        u.parse(c.in);
        expectCase(u, c);
    }
}

TEST(URI, NullTextLeavesNothing) {
    URI u(nullptr);
    EXPECT_EQ(u.scheme, 0);
    EXPECT_EQ(u.port, 0);
    EXPECT_EQ(u.text, nullptr);
    EXPECT_EQ(u.host, nullptr);
    EXPECT_EQ(u.path, nullptr);

    // Fills every part first, so the null parse below has something to clear.
    u.parse("http://h:81/x");
    ASSERT_NE(u.host, nullptr);
    u.parse(nullptr);
    EXPECT_EQ(u.scheme, 0);
    EXPECT_EQ(u.port, 0);
    EXPECT_EQ(u.text, nullptr);
    EXPECT_EQ(u.host, nullptr);
    EXPECT_EQ(u.path, nullptr);
}

TEST(URI, OwnsCopiesOfTheText) {
    char buf[] = "http://h/p";
    URI u(buf);
    // Overwrites the caller's buffer; the new text is shorter and fits. Pointers into buf would
    // now show "file:q".
    std::strcpy(buf, "file:q");
    EXPECT_EQ(u.scheme, 3);
    EXPECT_STREQ(u.text, "http://h/p");
    EXPECT_STREQ(u.path, "/p");
}

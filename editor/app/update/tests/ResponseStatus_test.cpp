/*
 * Checks that responseStatus reads a three-digit code from the first line of an HTTP header and
 * gives 0 for anything else.
 */
#include "editor/app/update/ResponseStatus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct StatusCase {
    const char* header;
    int status;
};

// The name HTTP is matched with its case, and "2000" gives 0 rather than its first three digits,
// 200.
const StatusCase kStatusCases[] = {
    {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n", 200},
    {"HTTP/1.1 404 Not Found\r\n\r\n", 404},
    {"HTTP/1.0 200\r\n\r\n", 200},           // no reason phrase
    {"HTTP/1.0 2000 OK\r\n", 0},             // four digits
    {"HTTP/1.0 20 OK\r\n", 0},
    {"HTTP/1.0\r\n200 OK\r\n", 0},           // the code on the next line
    {"ICY 200 OK\r\n", 0},
    {"http/1.0 200 OK\r\n", 0},
    {"", 0},
};

TEST(ResponseStatus, ReadsTheStatusLineOnly) {
    for (const StatusCase& c : kStatusCases)
        EXPECT_EQ(c.status, responseStatus(c.header, static_cast<unsigned>(std::strlen(c.header)))) << c.header;
}

} // namespace

/*
 * Checks how splitUrl cuts a URL into scheme, host, port and path, and which outputs it leaves
 * alone. A table drives the full split; a second test passes null for the parts it does not want.
 */
#include "editor/app/update/SplitUrl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path; // "(kept)" when the path is left as it was
};

const SplitCase kSplitCases[] = {
    {"http://proxy.example:8080", "http", "proxy.example", 8080, "(kept)"},
    {"http://proxy.example", "http", "proxy.example", 0, "(kept)"},
    {"http://h:81/a/b?c", "http", "h", 81, "/a/b?c"},
    {"http://h/a:b", "http", "h", 0, "/a:b"},        // a colon in the path is not a port
    {"h:8080", "", "h", 8080, "(kept)"},             // no scheme: cleared
    {"ftp://a://b/c", "ftp", "a", 0, "//b/c"},       // the first "://" splits
    {"http://h:x/", "http", "h", 0, "/"},
    {"http://h:99999/", "http", "h", 0, "/"},        // no such port
    {"http://h:-1/", "http", "h", 0, "/"},
    {"http://", "http", "", 0, "(kept)"},
};

TEST(SplitUrl, SplitsSchemeHostPortAndPath) {
    for (const SplitCase& c : kSplitCases) {
        // The old values show what is written: scheme, host and port are replaced even when the
        // URL lacks them, while a missing path leaves the caller's text.
        KBL::TString<char> scheme("old");
        KBL::TString<char> host("old");
        KBL::TString<char> path("(kept)");
        int port = -7;
        splitUrl(c.url, &scheme, &port, &host, &path);
        EXPECT_EQ(c.scheme, std::string(scheme.cStr())) << c.url;
        EXPECT_EQ(c.host, std::string(host.cStr())) << c.url;
        EXPECT_EQ(c.port, port) << c.url;
        EXPECT_EQ(c.path, std::string(path.cStr())) << c.url;
    }
}

TEST(SplitUrl, TakesNoneForPartsNotWanted) {
    KBL::TString<char> host;
    int port = 0;
    splitUrl("http://proxy:3128", nullptr, &port, &host, nullptr);
    EXPECT_STREQ("proxy", host.cStr());
    EXPECT_EQ(3128, port);
}

} // namespace

#include "kbl/base/URI.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace KBL {

namespace {

char* copyBytes(const char* p, size_t n) {
    char* s = static_cast<char*>(std::malloc(n + 1));
    if (!s)
        throw std::bad_alloc();
    std::memcpy(s, p, n);
    s[n] = 0;
    return s;
}

char* copyText(const char* p) { return copyBytes(p, std::strlen(p)); }

bool startsWith(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the leading decimal digits. A number too large for a port cannot
// connect anyway; it saturates instead of overflowing.
int readDecimal(const char*& p) {
    long long v = 0;
    while (isDigit(*p)) {
        if (v <= INT_MAX)
            v = v * 10 + (*p - '0');
        ++p;
    }
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

} // namespace

URI::URI(const char* s) : scheme(SCHEME_NONE), text(nullptr), port(0), host(nullptr), path(nullptr) {
    parse(s);
}

URI::~URI() { clear(); }

void URI::clear() {
    std::free(text);
    std::free(host);
    std::free(path);
    text = host = path = nullptr;
    scheme = SCHEME_NONE;
    port = 0;
}

void URI::parse(const char* s) {
    clear();
    if (!s)
        return;
    text = copyText(s);
    if (startsWith(text, "javascript:")) {
        scheme = SCHEME_JAVASCRIPT;
        path = copyText(text + 11);
    } else if (startsWith(text, "http://")) {
        scheme = SCHEME_HTTP;
        parseHttp(text + 7);
    } else if (startsWith(text, "debug:")) {
        scheme = SCHEME_DEBUG;
        parseWindowsPath(text + 6);
    } else if (startsWith(text, "file:")) {
        scheme = SCHEME_FILE;
        parseWindowsPath(text + 5);
    } else {
        path = copyText(text);
    }
}

// p is the text behind "http://": host, optional ":port", then the path.
void URI::parseHttp(const char* p) {
    port = 80;
    const char* slash = std::strchr(p, '/');
    const char* colon = std::strchr(p, ':');
    if (colon && (!slash || colon < slash)) {
        host = copyBytes(p, static_cast<size_t>(colon - p));
        const char* rest = colon + 1;
        if (isDigit(*rest))
            port = readDecimal(rest);
        path = copyText(rest);
    } else if (slash) {
        host = copyBytes(p, static_cast<size_t>(slash - p));
        path = copyText(slash);
    } else {
        host = copyText(p);
        path = copyText("");
    }
}

// Works on bytes, so a 0x7C or 0x2F trail byte of a double-byte character
// is converted too; the callers pass ASCII paths.
void URI::parseWindowsPath(const char* p) {
    while (*p == '/')
        ++p;
    path = copyText(p);
    for (char* q = path; *q; ++q) {
        if (*q == '|')
            *q = ':';
        else if (*q == '/')
            *q = '\\';
    }
}

} // namespace KBL

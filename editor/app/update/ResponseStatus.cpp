/*
 * Walks the status line once from the left, checking the end before each character, so the text
 * needs no terminator.
 */
#include "editor/app/update/ResponseStatus.h"

#include <cstring>

int responseStatus(const char* header, unsigned length) {
    static const char kVersion[] = "HTTP/";
    const unsigned kVersionLength = sizeof kVersion - 1;
    const char* end = header + length;
    if (length < kVersionLength || std::memcmp(header, kVersion, kVersionLength) != 0)
        return 0;
    const char* p = header + kVersionLength;
    while (p < end && *p != ' ' && *p != '\r' && *p != '\n')
        ++p;
    if (p == end || *p != ' ')
        return 0;
    ++p;
    int status = 0;
    for (int i = 0; i < 3; ++i, ++p) {
        if (p == end || *p < '0' || *p > '9')
            return 0;
        status = status * 10 + (*p - '0');
    }
    // A fourth digit is refused, so "HTTP/1.1 2000" gives 0, while a text ending right after "200"
    // is accepted.
    if (p != end && *p != ' ' && *p != '\r' && *p != '\n')
        return 0;
    return status;
}

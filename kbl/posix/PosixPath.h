#pragma once

#include <cstddef>
#include <string>

namespace KBL {

// A UTF-16 path as UTF-8 for the POSIX calls; a lone surrogate cannot name a
// file here and becomes U+FFFD. Windows-shaped paths, whose separator is the
// backslash, ask for each backslash to become a slash.
template <class Char>
std::string posixPath(const Char* s, std::size_t n, bool backslashSeparates) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c == '\\' && backslashSeparates) {
            out += '/';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The same for a zero-terminated path; a null path is empty.
inline std::string posixPath(const unsigned short* s, bool backslashSeparates) {
    std::size_t n = 0;
    while (s && s[n])
        ++n;
    return posixPath(s, n, backslashSeparates);
}

} // namespace KBL

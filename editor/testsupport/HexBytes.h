#ifndef EDITOR_TESTSUPPORT_HEXBYTES_H
#define EDITOR_TESTSUPPORT_HEXBYTES_H

#include <string>

// Bytes spelt in hex in test tables ("82 A0"), so that no source encoding
// can blur them, and bytes shown back that way to compare and to report.

// The bytes of a text written as hexadecimal pairs; anything but a hex
// digit (the blanks between pairs) is passed over.
inline std::string fromHex(const char* hex) {
    std::string out;
    int high = -1;
    for (const char* p = hex; *p != 0; ++p) {
        const char c = *p;
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return out;
}

// The bytes as upper-case hexadecimal pairs separated by blanks ("82 A0").
inline std::string hexBytes(const char* data, unsigned length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (i != 0)
            out += ' ';
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

inline std::string hexBytes(const std::string& bytes) {
    return hexBytes(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// A lone character pointer would be shown as the bytes before its first
// zero, where hex to read (fromHex) was mostly meant: bytes to show come
// with their length or as a string.
std::string hexBytes(const char*) = delete;

#endif

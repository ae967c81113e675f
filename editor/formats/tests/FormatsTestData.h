#ifndef EDITOR_FORMATS_TESTS_FORMATSTESTDATA_H
#define EDITOR_FORMATS_TESTS_FORMATSTESTDATA_H

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// Fixture files beside the tests; the test command names their folder.
inline std::string formatsDataPath(const std::string& file) {
    const char* root = std::getenv("VOREL_TEST_DATA");
    return std::string(root != nullptr ? root : ".") + "/tests/data/" + file;
}

inline std::string formatsDataBytes(const std::string& file) {
    std::ifstream in(formatsDataPath(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes written as hex in test tables.
inline std::string hexBytes(const char* hex) {
    std::string out;
    unsigned value = 0;
    int digits = 0;
    for (const char* p = hex; *p != 0; ++p) {
        char c = *p;
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            continue;
        value = value * 16 + static_cast<unsigned>(v);
        if (++digits == 2) {
            out += static_cast<char>(value);
            value = 0;
            digits = 0;
        }
    }
    return out;
}

#endif

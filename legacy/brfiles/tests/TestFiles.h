#ifndef LEGACY_BRFILES_TESTS_TESTFILES_H
#define LEGACY_BRFILES_TESTS_TESTFILES_H

// What the legacy library's tests share: bytes spelt in hex, whole files
// read and written, and a fresh folder of a test's own.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace testfiles {

// The bytes of hexadecimal pairs; anything but a hex digit is passed over.
inline std::string hex(const char* text) {
    std::string out;
    int high = -1;
    for (const char* p = text; *p; ++p) {
        int v = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10 : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10 : -1;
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

// Bytes shown as hex pairs, for messages.
inline std::string show(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

inline std::string read(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            bytes.append(block, n);
        std::fclose(f);
    }
    return bytes;
}

inline void write(const std::string& path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The fixture files beside the tests (the test command names their folder).
inline std::string dataPath(const std::string& file) {
    const char* root = std::getenv("VOREL_TEST_DATA");
    return std::string(root ? root : ".") + "/tests/data/" + file;
}

// A folder of the test's own in the temporary folder, removed with its
// contents at the end.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path p =
                std::filesystem::temp_directory_path() / ("legacy-test-" + std::to_string(random() % 1000000000u));
            std::error_code error;
            if (std::filesystem::create_directory(p, error)) {
                path = p;
                return;
            }
        }
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    // A file in the folder, with the separator of the platform.
    std::string file(const std::string& name) const { return (path / name).string(); }
};

} // namespace testfiles

#endif

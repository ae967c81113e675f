#ifndef TOOLS_USERDIC_TESTS_COMPILERTESTFILES_H
#define TOOLS_USERDIC_TESTS_COMPILERTESTFILES_H

// Files of the compiler's tests: a fresh folder of the test's own, and
// bytes written to and read from it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<unsigned> serial{0};
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // A blank in the name, as users' folders have.
        path = fs::temp_directory_path() /
               ("udic test " + std::to_string(stamp) + "-" + std::to_string(serial++));
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path file(const std::string& name) const { return path / name; }
    // The path as the compiler takes it.
    std::u16string u16(const std::string& name) const { return file(name).u16string(); }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return fs::exists(file(name)); }

    fs::path path;
};

#endif

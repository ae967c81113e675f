#ifndef EDITOR_TESTSUPPORT_TESTDATA_H
#define EDITOR_TESTSUPPORT_TESTDATA_H

#include "editor/model/files/PathString.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The fixture files of tests/data. The test command names their folder;
// without it they are looked for from the working folder, the library's
// source folder, where ctest starts the tests.
inline std::string testDataPath(const std::string& file) {
    const char* root = std::getenv("VOREL_TEST_DATA");
    return std::string(root != nullptr ? root : ".") + "/tests/data/" + file;
}

// The bytes of a fixture file; none when it cannot be read.
inline std::string testDataBytes(const std::string& file) {
    std::ifstream in(testDataPath(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A slash-separated path as a path of the file seam, with backslashes.
inline PathString pathOf(const std::string& s) {
    PathString out;
    for (char c : s)
        out.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return out;
}

// A fixture file as a path of the file seam.
inline PathString testDataFile(const std::string& file) { return pathOf(testDataPath(file)); }

#endif

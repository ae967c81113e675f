/*
 * Finds fixture files under the folder named by the environment variable VOREL_TEST_DATA, or under
 * the current directory if it is unset, and loads them as raw bytes.
 */
#ifndef EDITOR_FORMATS_TESTS_FORMATSTESTDATA_H
#define EDITOR_FORMATS_TESTS_FORMATSTESTDATA_H

#include "editor/testsupport/HexBytes.h"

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
    // Binary mode keeps line endings unchanged; a file that cannot be opened yields an empty
    // string.
    std::ifstream in(formatsDataPath(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif

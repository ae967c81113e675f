/*
 * Redirects TMPDIR for the tests, keeping its first value in file-level variables that both
 * functions share.
 */
#include "editor/testsupport/TempFolderOverride.h"

#include <cstdlib>
#include <string>

namespace {

bool saved = false;
bool had = false;
std::string original;

} // namespace

void setTempFolderForTest(const PathString& folder) {
    if (!saved) {
        const char* v = std::getenv("TMPDIR");
        // An unset variable and an empty one differ: the first is removed again on reset, the
        // second is set back to empty.
        had = v != nullptr;
        original = v ? v : "";
        saved = true;
    }
    std::string path;
    for (unsigned i = 0; i < folder.length(); ++i) {
        unsigned short c = folder.data()[i];
        path.push_back(c == '\\' ? '/' : static_cast<char>(c)); // the tests' folders are ASCII here
    }
    setenv("TMPDIR", path.c_str(), 1);
}

void resetTempFolderForTest() {
    if (!saved)
        return;
    if (had)
        setenv("TMPDIR", original.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

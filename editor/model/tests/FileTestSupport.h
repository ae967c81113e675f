#ifndef EDITOR_MODEL_TESTS_FILETESTSUPPORT_H
#define EDITOR_MODEL_TESTS_FILETESTSUPPORT_H

#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"

#include "editor/model/tests/ServicesTestSupport.h"

#include "editor/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// Sets or clears the read-only mark of a file (one file per platform).
bool setReadOnly(const PathString& path, bool readOnly);
// Whether a read-only file refuses deletion here: it does on Windows; on
// POSIX the folder decides, and the tests run with rights over it.
bool readOnlyBlocksDeletion();

inline PathString child(const PathString& folder, const char16_t* name) {
    PathString out;
    out.assign(folder);
    out.append(static_cast<unsigned short>('\\'));
    out.append(wide(name));
    return out;
}

inline bool writeFile(const PathString& p, const std::string& bytes) {
    FileSystem::File f;
    return f.createForWriting(p) && f.write(bytes.data(), static_cast<unsigned>(bytes.size())) && f.close();
}

inline std::string readFile(const PathString& p) {
    FileSystem::File f;
    if (!f.openForReading(p))
        return "(cannot open)";
    std::string out;
    char block[700];
    unsigned got = 0;
    while (f.read(block, sizeof block, &got) && got)
        out.append(block, got);
    return out;
}

// A fresh folder of its own in the temporary folder, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.make(wide(u"testdir").cStr()));
    }
    void TearDown() override { temp.remove(); }

    PathString at(const char16_t* name) const { return child(folder, name); }

    TempFolder temp;
    // The folder the test works in (temp's own, by another name).
    const PathString& folder = temp.folder;
};

#endif

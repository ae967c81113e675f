#ifndef TOOLS_UPDATE_TESTS_IMAGEREMOVERTESTSUPPORT_H
#define TOOLS_UPDATE_TESTS_IMAGEREMOVERTESTSUPPORT_H

#include "editor/model/files/FileSystem.h"
#include "editor/testsupport/TempFolder.h"
#include "editor/testsupport/TempFolderOverride.h"

#include <gtest/gtest.h>

#include <string>

// A temporary folder of the test's own, put in the place of the user's, so
// that image folders can be made in it.
class TempRoot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.make(nullptr));
        setTempFolderForTest(root.folder);
        rootText = narrow(root.folder);
    }
    void TearDown() override {
        resetTempFolderForTest();
        root.remove();
    }

    static std::string narrow(const PathString& p) {
        std::string s;
        for (unsigned i = 0; i < p.length(); ++i)
            s.push_back(static_cast<char>(p.data()[i])); // the tests' paths are ASCII
        return s;
    }
    static PathString wide(const std::string& s) {
        PathString p;
        for (char c : s)
            p.append(static_cast<unsigned short>(static_cast<unsigned char>(c)));
        return p;
    }
    void makeFolder(const std::string& path) { ASSERT_TRUE(FileSystem::createDirectory(wide(path))) << path; }
    void makeFile(const std::string& path) {
        FileSystem::File f;
        ASSERT_TRUE(f.createForWriting(wide(path))) << path;
        ASSERT_TRUE(f.write("x", 1));
    }
    bool exists(const std::string& path) { return FileSystem::status(wide(path)).exists; }

    TempFolder root;
    std::string rootText;
};

#endif

#ifndef EDITOR_ENGINE_TESTS_TESTFOLDER_H
#define EDITOR_ENGINE_TESTS_TESTFOLDER_H

// Test-side platform helpers: scratch folders named by UTF-16 text, and
// registering the corpus package the way its installer does.

#include "editor/model/files/PathString.h"

#include <string>

// A new empty folder under the temporary folder whose name ends in `name`;
// it and the files in it are removed with the object.
class TestFolder {
public:
    explicit TestFolder(const std::u16string& name);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const PathString& path() const { return folder; }
    // A subfolder, created; removed with this folder.
    PathString makeSubfolder(const char* name);

private:
    PathString folder;
};

// Registers the corpus package for the lifetime of the object.
class CorpusRegistration {
public:
    CorpusRegistration();
    ~CorpusRegistration();
};

PathString toPath(const std::u16string& s);

#endif

#ifndef EDITOR_APP_USERDIC_TESTS_MANAGERTESTSUPPORT_H
#define EDITOR_APP_USERDIC_TESTS_MANAGERTESTSUPPORT_H

// What the manager's tests share: a dictionary folder of the test's own
// with the compiler of this build as the program folder, its files, and a
// list view that records what the dialog would show.

#include "editor/app/userdic/UserDicFolders.h"
#include "editor/app/userdic/UserDicManager.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/testsupport/TempFolder.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A folder of the build, as the file seam takes it.
inline PathString buildFolder(const std::string& sub) { return pathOf(std::string(VOREL_BUILD_ROOT) + "/" + sub); }

inline PathString inFolder(const PathString& folder, const char* name) {
    PathString p;
    p.assign(folder);
    p.append(static_cast<unsigned short>('\\'));
    for (const char* c = name; *c; ++c)
        p.append(static_cast<unsigned short>(*c));
    return p;
}

inline std::u16string u16Of(const PathString& p) { return std::u16string(p.data(), p.data() + p.length()); }

inline void writeBytes(const PathString& path, const std::string& bytes) {
    FileSystem::File f;
    ASSERT_TRUE(f.createForWriting(path));
    ASSERT_TRUE(f.write(bytes.data(), static_cast<unsigned>(bytes.size())));
}

inline std::string readBytes(const PathString& path) {
    FileSystem::File f;
    std::string out;
    if (!f.openForReading(path))
        return out;
    char buf[4096];
    unsigned got = 0;
    while (f.read(buf, sizeof buf, &got) && got > 0)
        out.append(buf, got);
    return out;
}

// The dictionary folder of each test, the manager's folders set to it and
// to the folder of this build's compiler; both forgotten afterwards.
class DictionaryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.make(nullptr));
        userdic::UserDicFolders& f = userdic::userDicFolders();
        f.dictionaryFolder.assign(temp.folder);
        f.programFolder.assign(buildFolder("tools/userdic"));
    }
    void TearDown() override {
        userdic::UserDicFolders& f = userdic::userDicFolders();
        f.dictionaryFolder.assign(PathString());
        f.programFolder.assign(PathString());
        temp.remove();
    }
    PathString file(const char* name) const { return inFolder(temp.folder, name); }
    void write(const char* name, const std::string& bytes) { writeBytes(file(name), bytes); }
    std::string read(const char* name) const { return readBytes(file(name)); }
    bool exists(const char* name) const { return FileSystem::status(file(name)).exists; }
    std::vector<std::string> names() const {
        std::vector<FileSystem::Entry> entries;
        FileSystem::listFolder(temp.folder, &entries);
        std::vector<std::string> out;
        for (const FileSystem::Entry& e : entries) {
            std::string n;
            for (unsigned i = 0; i < e.name.length(); ++i)
                n += static_cast<char>(e.name.data()[i]);
            out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    TempFolder temp;
};

// The list box of the manager's dialog.
class RecordingListView : public userdic::UserDicListView {
public:
    void clearLines() override { lines.clear(); }
    void insertLine(unsigned position, const std::string& line) override {
        ASSERT_LE(position, lines.size());
        lines.insert(lines.begin() + position, line);
    }
    void removeLine(unsigned position) override {
        ASSERT_LT(position, lines.size());
        lines.erase(lines.begin() + position);
    }
    void selectLine(unsigned position) override {
        ASSERT_LT(position, lines.size());
        selected = static_cast<int>(position);
    }
    void enableRecordCommands(bool on) override { enabled = on; }

    std::vector<std::string> lines;
    int selected = -1;
    bool enabled = false;
};

#endif

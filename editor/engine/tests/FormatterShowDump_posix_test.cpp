#include "editor/engine/layout/Formatter.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileUtil.h"
#include "editor/testsupport/ModelFixture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// Points the temporary folder at a fresh folder of the test's own for as
// long as it lives.
class OwnTempFolder {
public:
    OwnTempFolder() {
        char pattern[] = "/tmp/vorel-showdump-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
        const char* old = std::getenv("TMPDIR");
        hadOld = old != nullptr;
        if (old)
            oldValue = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~OwnTempFolder() {
        if (hadOld)
            setenv("TMPDIR", oldValue.c_str(), 1);
        else
            unsetenv("TMPDIR");
        for (const std::string& name : entriesOf(path))
            unlink((path + "/" + name).c_str());
        rmdir(path.c_str());
    }
    std::string path;

private:
    bool hadOld = false;
    std::string oldValue;
};

// Without a shell to show it in, the dump is refused and its file does not
// stay behind in the temporary folder, while a plain dump still writes.
TEST(FormatterShowDump, WithoutAShellLeavesNoFileBehind) {
    auto m = makeLaidOutModel("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><doc ver=\"3.0\"><info/><body>"
                              "<para><k>A</k><h>A</h><b>ABC</b></para></body></doc>");
    const Formatter* f = dynamic_cast<const Formatter*>(m->formatter(2));
    ASSERT_NE(f, nullptr);
    OwnTempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    EXPECT_FALSE(f->showDump("T"));
    EXPECT_TRUE(entriesOf(temp.path).empty());

    PathString written;
    ASSERT_TRUE(makeTempFileName(&written, nullptr));
    EXPECT_TRUE(f->dump(written, "T"));
    EXPECT_EQ(entriesOf(temp.path).size(), 1u) << "the same folder takes a plain dump";
}

} // namespace

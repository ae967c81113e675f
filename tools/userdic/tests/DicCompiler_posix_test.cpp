#include "tools/userdic/compiler/DicCompiler.h"

#include "CompilerTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace userdic;

TEST(DicCompilerPosix, AWriteErrorFailsAndLeavesNoHalfDictionary) {
    // The result is a link to a device that takes no byte: the blocks
    // cannot be written.
    ScratchFolder dir;
    dir.write("user.org", "a b c\n");
    fs::create_symlink("/dev/full", dir.file("user.dic"));
    EXPECT_EQ(compilerMain({u"vrnudic", dir.u16("user")}), -1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("user.dic"))));
}

TEST(DicCompilerPosix, ABasePathLongerThanTheOldLimit) {
    // The old fixed buffers took 995 characters of base path.
    ScratchFolder dir;
    fs::path deep = dir.path;
    while (deep.u16string().size() < 1100)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    std::ofstream(deep / "user.org", std::ios::binary) << "a b c\n";
    std::u16string base = (deep / "user").u16string();
    ASSERT_GT(base.size(), 995u);
    EXPECT_EQ(compilerMain({u"vrnudic", base}), 0);
    EXPECT_EQ(fs::file_size(deep / "user.dic"), 69u + 16384u);
}

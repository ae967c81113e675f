/*
 * Checks that packDicBlocks answers 1 when its output stream refuses the bytes, here with no
 * message stream.
 */
#include "tools/userdic/compiler/DicBlockPacker.h"

#include "CompilerTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace userdic;

TEST(DicBlockPacker, AWriteErrorStopsThePacking) {
    // A stream open for reading takes no byte.
    ScratchFolder dir;
    dir.write("user.org", "a b c\nd e f\n");
    // The result must exist beforehand, because opening with "rb" creates no file and the
    // assertion below needs both streams.
    dir.write("user.dic", "");
    std::FILE* in = std::fopen(dir.file("user.org").string().c_str(), "rb");
    std::FILE* out = std::fopen(dir.file("user.dic").string().c_str(), "rb");
    ASSERT_TRUE(in && out);
    OrgSource source(in);
    EXPECT_EQ(packDicBlocks(nullptr, source, out), 1);
    std::fclose(in);
    std::fclose(out);
}

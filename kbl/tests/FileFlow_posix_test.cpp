#include "kbl/base/FileFlow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KBL;

// A device that refuses every byte shows the failures that a full disk gives.
TEST(FileFlowPosix, AFullDeviceFailsTheFlushAndLongWrites) {
    std::FILE* f = std::fopen("/dev/full", "wb");
    ASSERT_NE(f, nullptr);
    FileOFlow out;
    out.attach(f);
    out.put('a'); // buffered by the C library
    try {
        out.flush();
        FAIL() << "flush succeeded";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 8);
        EXPECT_STREQ(e.sourceFile, "kbl/base/FileOFlow");
    }
    std::vector<unsigned int> big(1 << 16, 7u);
    unsigned written = 99;
    try {
        out.write(static_cast<unsigned>(big.size()), big.data(), &written);
        FAIL() << "write succeeded";
    } catch (const IOException& e) {
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_LT(written, big.size());
    std::fclose(f);
}

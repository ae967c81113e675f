#include "kbl/base/Exception.h"
#include "kbl/base/Modules.h"
#include "kbl/base/Units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KBL;

namespace {

std::vector<std::string> calls;
bool failSlot2 = false;

bool hook0(bool start) { calls.push_back(std::string("0") + (start ? "+" : "-")); return true; }
bool hook2(bool start) {
    calls.push_back(std::string("2") + (start ? "+" : "-"));
    return !failSlot2;
}
bool hook4(bool start) { calls.push_back(std::string("4") + (start ? "+" : "-")); return true; }

// The module state is global and runs one way; each test starts from the
// state as a fresh program has it, with our own hooks in the slots.
class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < MODULE_HOOK_SLOTS; ++i) {
            saved[i] = moduleHooks[i];
            moduleHooks[i] = nullptr;
        }
        savedStarted = modulesStarted;
        savedStopped = modulesStopped;
        modulesStarted = modulesStopped = false;
        moduleHooks[0] = hook0;
        moduleHooks[2] = hook2;
        moduleHooks[4] = hook4;
        calls.clear();
        failSlot2 = false;
    }
    void TearDown() override {
        for (int i = 0; i < MODULE_HOOK_SLOTS; ++i)
            moduleHooks[i] = saved[i];
        modulesStarted = savedStarted;
        modulesStopped = savedStopped;
    }
    ModuleHook saved[MODULE_HOOK_SLOTS];
    bool savedStarted, savedStopped;
};

} // namespace

TEST_F(ModulesTest, StartAndStopRunOnceInAscendingSlotOrder) {
    EXPECT_FALSE(terminateModules()) << "stop before any start";
    EXPECT_TRUE(calls.empty());

    EXPECT_TRUE(initializeModules());
    EXPECT_EQ(calls, (std::vector<std::string>{"0+", "2+", "4+"}));
    EXPECT_TRUE(modulesStarted);

    calls.clear();
    EXPECT_TRUE(initializeModules()) << "second start";
    EXPECT_TRUE(calls.empty());

    EXPECT_TRUE(terminateModules());
    EXPECT_EQ(calls, (std::vector<std::string>{"0-", "2-", "4-"})) << "stop is not reversed";
    EXPECT_TRUE(modulesStopped);

    calls.clear();
    EXPECT_TRUE(terminateModules()) << "second stop";
    EXPECT_TRUE(initializeModules()) << "start after stop";
    EXPECT_TRUE(calls.empty());
}

TEST_F(ModulesTest, FailedHookEndsStartAndLeavesFlagClear) {
    failSlot2 = true;
    EXPECT_FALSE(initializeModules());
    EXPECT_EQ(calls, (std::vector<std::string>{"0+", "2+"}));
    EXPECT_FALSE(modulesStarted);

    failSlot2 = false;
    calls.clear();
    EXPECT_TRUE(initializeModules()) << "a later start begins at slot 0 again";
    EXPECT_EQ(calls, (std::vector<std::string>{"0+", "2+", "4+"}));

    failSlot2 = true;
    calls.clear();
    EXPECT_FALSE(terminateModules());
    EXPECT_EQ(calls, (std::vector<std::string>{"0-", "2-"}));
    EXPECT_FALSE(modulesStopped);
}

TEST(Exceptions, BaseHandlerCatchesBothKindsWithTheirPlace) {
    static const char kUnit[] = "kbl/base/FileIFlow";
    try {
        throw IOException(kUnit, 42, IO_END_OF_INPUT);
    } catch (const Exception& e) {
        EXPECT_STREQ(e.sourceFile, "kbl/base/FileIFlow");
        EXPECT_EQ(e.line, 42);
        EXPECT_EQ(static_cast<const IOException&>(e).code, 1);
    }
    try {
        throw FmtException("kbl/base/Formatter", 7, FMT_UNKNOWN_CONVERSION);
    } catch (const Object&) {
        SUCCEED();
    }
    bool caughtAsFmt = false;
    try {
        throw FmtException("kbl/base/Formatter", 7, FMT_UNKNOWN_CONVERSION);
    } catch (const IOException&) {
        FAIL() << "a format error is not an I/O error";
    } catch (const FmtException& e) {
        caughtAsFmt = e.code == 4;
    }
    EXPECT_TRUE(caughtAsFmt);
}

TEST(Units, Helpers) {
    EXPECT_EQ(charLength(""), 0u);
    EXPECT_EQ(charLength("abc\0def"), 3u);

    unsigned short src[3] = {1, 2, 0xFFFF}, dst[3] = {};
    EXPECT_EQ(copyUShorts(dst, src, 3), dst);
    EXPECT_EQ(dst[2], 0xFFFF);

    unsigned int v[5] = {1, 2, 3, 4, 5};
    moveUInts(v + 1, v, 4); // overlapping, toward the back
    EXPECT_EQ(v[1], 1u);
    EXPECT_EQ(v[4], 4u);

    struct Case { unsigned a, b, low, high; };
    const Case cases[] = {{3, 9, 3, 9}, {9, 3, 3, 9}, {5, 5, 5, 5}, {0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        unsigned low = 1234, high = 5678;
        orderPair(&low, &high, c.a, c.b);
        EXPECT_EQ(low, c.low) << c.a << "," << c.b;
        EXPECT_EQ(high, c.high) << c.a << "," << c.b;
    }
}

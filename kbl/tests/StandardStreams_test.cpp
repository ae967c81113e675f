/*
 * Exercises the sixteen global stream objects: flows for standard input, output, error and a null
 * sink, with readers and writers of 8, 16 and 32 bits on top. The fixture opens a fresh set for
 * each test and closes it again; the last test, which stops the streams itself, opens a new set
 * for that. Output is captured as raw bytes, input comes from a file put in place of stdin, and
 * wide units are expected lowest byte first on both sides.
 */
#include "kbl/base/StandardStreams.h"

#include "kbl/base/Modules.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace KBL;
using namespace KBLTest;

namespace {

// Each test gets its own set of the sixteen objects; whatever a started
// module table made is put back afterwards.
class StandardStreams : public ::testing::Test {
protected:
    void SetUp() override {
        // The save comes first, because opening stores new addresses in the same pointers.
        saveOrRestore(true);
        openStandardStreams();
    }
    void TearDown() override {
        // Closing must come before the restore; the other way round it would act on the saved
        // objects and lose this test's set.
        closeStandardStreams();
        saveOrRestore(false);
    }

private:
    void saveOrRestore(bool save) {
        void** pointers[] = {
            reinterpret_cast<void**>(&stdinFlow),      reinterpret_cast<void**>(&stdoutFlow),
            reinterpret_cast<void**>(&stderrFlow),     reinterpret_cast<void**>(&nullFlow),
            reinterpret_cast<void**>(&stdinReader8),   reinterpret_cast<void**>(&stdinReader16),
            reinterpret_cast<void**>(&stdinReader32),  reinterpret_cast<void**>(&stdoutWriter8),
            reinterpret_cast<void**>(&stdoutWriter16), reinterpret_cast<void**>(&stdoutWriter32),
            reinterpret_cast<void**>(&stderrWriter8),  reinterpret_cast<void**>(&stderrWriter16),
            reinterpret_cast<void**>(&stderrWriter32), reinterpret_cast<void**>(&nullWriter8),
            reinterpret_cast<void**>(&nullWriter16),   reinterpret_cast<void**>(&nullWriter32),
        };
        // The bound has to match the table above and saved_; the same order in both directions
        // puts each address back into its own pointer.
        for (unsigned i = 0; i < 16; ++i) {
            if (save)
                saved_[i] = *pointers[i];
            else
                *pointers[i] = saved_[i];
        }
    }
    void* saved_[16];
};

// The bytes a call writes to standard output.
std::string capturedStdout(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

std::string capturedStderr(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

// Puts a file with these bytes in place of standard input.
void feedStdin(const std::string& bytes) {
    std::string path = testing::TempDir() + "kbl_stdin.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // freopen reuses the same FILE, so the flow opened in SetUp reads the new bytes without being
    // attached again. Binary mode keeps a 0A byte inside a wide unit from being translated.
    ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
}

} // namespace

TEST_F(StandardStreams, TheHookSitsInSlotZero) {
    EXPECT_EQ(moduleHooks[0], &streamModuleHook);
}

TEST_F(StandardStreams, TheFlowsAreBorrowedStandardHandles) {
    EXPECT_TRUE(stdinFlow->isOpen());
    EXPECT_TRUE(stdoutFlow->isOpen());
    EXPECT_FALSE(stdoutFlow->isAtStart()) << "attached, not opened";
    // 7 is 1 + 2 + 4: the flow takes all three widths, while the writers checked below have a
    // single one.
    EXPECT_EQ(stdoutFlow->unitMask(), 7u);
    EXPECT_TRUE(nullFlow->isOpen());
    TextWriter<char>* writers8[] = {stdoutWriter8, stderrWriter8, nullWriter8};
    for (TextWriter<char>* w : writers8) {
        EXPECT_TRUE(w->isOpen());
        EXPECT_TRUE(w->isReady());
    }
    EXPECT_EQ(stdoutWriter16->unitMask(), 2u);
    EXPECT_EQ(stderrWriter32->unitMask(), 4u);
    EXPECT_EQ(stdinReader16->unitMask(), 2u);
    EXPECT_TRUE(stdinReader32->isReady());
}

TEST_F(StandardStreams, WritersPutTheirUnitsOnStandardOutput) {
    EXPECT_EQ(capturedStdout([] { stdoutWriter8->print("x"); }), "x");
    EXPECT_EQ(capturedStdout([] { EXPECT_EQ(stdoutWriter8->printf("%d-%s", 12, "ab"), 5u); }), "12-ab");
    WString fmt16 = widen<unsigned short>("%c%d");
    // %c writes 0x3042 as 42 30 and %d writes the digit 7 as 37 00; the length 4 is given because
    // the bytes include a zero.
    EXPECT_EQ(capturedStdout([&] { stdoutWriter16->printf(fmt16, 0x3042, 7); }), std::string("\x42\x30\x37\x00", 4));
    const unsigned int fmt32[] = {'%', 's', 0};
    const unsigned int text32[] = {0x1F600, 'A', 0};
    EXPECT_EQ(capturedStdout([&] { stdoutWriter32->printf(fmt32, text32); }),
              std::string("\x00\xF6\x01\x00\x41\x00\x00\x00", 8));
    std::string lines = capturedStdout([] { stdoutWriter8->print("a\nb"); });
    EXPECT_TRUE(lines == "a\nb" || lines == "a\r\nb") << "the C library's text mode may add the CR";
}

TEST_F(StandardStreams, WritersPutTheirUnitsOnStandardError) {
    EXPECT_EQ(capturedStderr([] { stderrWriter8->printf("%s!", "err"); }), "err!");
    const unsigned short text16[] = {'o', 'k', 0};
    EXPECT_EQ(capturedStderr([&] { stderrWriter16->print(text16); }), std::string("o\0k\0", 4));
    const unsigned int unit32[] = {0x12345678};
    // The count of 1 is needed, as the array has no terminating zero.
    EXPECT_EQ(capturedStderr([&] { stderrWriter32->print(unit32, 1); }), std::string("\x78\x56\x34\x12", 4));
}

TEST_F(StandardStreams, NullWritersAcceptEverything) {
    EXPECT_EQ(nullWriter8->printf("%5d", 1), 5u);
    WString fmt = widen<unsigned short>("%s and %d");
    WString word = widen<unsigned short>("text");
    // "text and 10" is 11 units; the count is right though the output goes nowhere.
    EXPECT_EQ(nullWriter16->printf(fmt, word.cStr(), 10), 11u);
    const unsigned int fmt32[] = {'a', 'b', 0};
    EXPECT_EQ(nullWriter32->printf(fmt32), 2u);
}

TEST_F(StandardStreams, ReadersReadStandardInputInEveryWidth) {
    feedStdin("line one\nline two");
    // The caller owns the string that readLine returns. A last line without a newline is still
    // delivered, and only the call after it answers null.
    std::unique_ptr<String> first(stdinReader8->readLine());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->equals("line one\n"));
    std::unique_ptr<String> second(stdinReader8->readLine());
    EXPECT_TRUE(second->equals("line two"));
    EXPECT_EQ(stdinReader8->readLine(), nullptr);
    EXPECT_EQ(ioCode([] { stdinReader8->readUnit(); }), 1) << "the end of standard input is code 1";

    feedStdin(std::string("\x42\x30\x0A\x00\x41\x00", 6));
    std::unique_ptr<WString> wide(stdinReader16->readLine());
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->length(), 2u);
    EXPECT_EQ(wide->data()[0], 0x3042);
    EXPECT_EQ(stdinReader16->readUnit(), 0x41);

    feedStdin(std::string("\x00\xF6\x01\x00\x09\x00\x00\x00\x7A\x00\x00\x00", 12));
    // Unlike readLine, readUntil leaves its delimiter out of the result but still consumes it, so
    // 9 is gone and the next unit is 0x7A.
    std::unique_ptr<UString> field(stdinReader32->readUntil(9u));
    ASSERT_EQ(field->length(), 1u);
    EXPECT_EQ(field->data()[0], 0x1F600u);
    EXPECT_EQ(stdinReader32->readUnit(), 0x7Au);
}

TEST_F(StandardStreams, ClosingTheOutputFlowLeavesTheCLibraryStreamOpen) {
    EXPECT_TRUE(stdoutFlow->close());
    EXPECT_FALSE(stdoutFlow->isOpen());
    EXPECT_EQ(ioCode([] { stdoutWriter8->print("x"); }), 3);
    EXPECT_EQ(ioUnit([] { stdoutWriter8->print("x"); }), "kbl/base/FileOFlow");
    EXPECT_EQ(capturedStdout([] { std::fputs("still open", stdout); }), "still open");
}

TEST_F(StandardStreams, StartAndStopThroughTheHook) {
    // Frees the fixture's set first, since the start below would overwrite the only pointers to
    // it.
    closeStandardStreams();
    // Cleared so that the check after the start proves a new address was stored.
    stdoutWriter8 = nullptr;
    EXPECT_TRUE(streamModuleHook(true));
    ASSERT_NE(stdoutWriter8, nullptr) << "the start creates the objects";
    EXPECT_EQ(capturedStdout([] { stdoutWriter8->print("hook"); }), "hook");
    EXPECT_TRUE(streamModuleHook(false)); // every object deleted once: the sanitizers watch
    openStandardStreams();               // for the fixture to close
}

#include "editor/formats/TranslatorProcess.h"

#include "editor/formats/tests/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class TranslatorProcessTest : public ImportFolderTest {};

TEST_F(TranslatorProcessTest, ResultsOfTheChild) {
    const struct {
        const char16_t* program;
        const char16_t* line;
        ProcessResult result;
        unsigned exitCode;
        unsigned limitMs;
    } cases[] = {
        // The children that finish get a limit no loaded machine reaches; the
        // one that hangs a short one.
        {u"\\bin\\true", u"true", ProcessResult::Finished, 0, 8000},
        {u"\\bin\\false", u"false", ProcessResult::Finished, 1, 8000},
        {u"\\bin\\sh", u"sh -c \"exit 7\"", ProcessResult::Finished, 7, 8000},
        {u"\\no\\such\\program", u"x", ProcessResult::CannotStart, 0, 8000},
        {u"\\bin\\sleep", u"sleep 30", ProcessResult::TimedOut, 0, 300},
    };
    for (const auto& c : cases) {
        unsigned code = 12345;
        auto start = std::chrono::steady_clock::now();
        ProcessResult r = runTranslatorProcess(widePath(c.program), widePath(c.line), folder, c.limitMs, &code);
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(static_cast<int>(r), static_cast<int>(c.result)) << narrow(widePath(c.line));
        if (c.result == ProcessResult::Finished) {
            EXPECT_EQ(code, c.exitCode) << narrow(widePath(c.line));
        }
        // A hung child is ended at the limit, not waited for.
        EXPECT_LT(took, std::chrono::seconds(10));
    }
}

TEST_F(TranslatorProcessTest, ArgumentsAndWorkingFolderArriveIntact) {
    // The child writes its second argument into a file of its working
    // folder, a folder whose name has blanks.
    PathString line = widePath(u"sh -c \"printf '%s' \\\"$1\\\" > got.txt\" sh \"a  b\\\\\"");
    unsigned code = 1;
    ASSERT_EQ(static_cast<int>(runTranslatorProcess(widePath(u"\\bin\\sh"), line, folder, 5000, &code)),
              static_cast<int>(ProcessResult::Finished));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(getFile(at(u"got.txt")), "a  b\\");
}

} // namespace

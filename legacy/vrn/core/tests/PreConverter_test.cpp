/*
 * Checks the choice of a converter by file extension, then runs the converter programs on files in
 * folders with blanks in their names. The programs write their name and arguments to a journal and
 * end with an exit code, both steered by environment variables, so a test can see what was started
 * and can make it fail.
 */
#include "legacy/vrn/core/PreConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Folders with blanks in their names, which reach the converter whole only
// when the command line quotes them.
class PreConverterTest : public testing::Test {
protected:
    // Builds separate folders for input and temporary files, so a copy is never mistaken for the
    // input itself.
    void SetUp() override {
        root = fs::temp_directory_path() / ("vrn pre " + std::to_string(std::rand()));
        fs::create_directories(root / "in put");
        fs::create_directories(root / "te mp");
        journal = (root / "journal.txt").string();
        // putenv keeps the buffer, so it outlives the test.
        static char journalVariable[4096];
        std::snprintf(journalVariable, sizeof journalVariable, "VOREL_PRECONV_JOURNAL=%s", journal.c_str());
        putenv(journalVariable);
        // Emptied here and again in TearDown, so that an exit code set by one test does not reach
        // the next.
        putenv(const_cast<char*>("VOREL_PRECONV_EXIT="));
        temp = (root / "te mp").string() + "/";
    }
    void TearDown() override {
        putenv(const_cast<char*>("VOREL_PRECONV_EXIT="));
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    std::string journal;
    std::string temp;
};

} // namespace

TEST(PreConverterKinds, ByExtensionCaseIgnored) {
    EXPECT_EQ(legacy::preConverterFor("a\\b.MWA"), legacy::MywordConverter);
    EXPECT_EQ(legacy::preConverterFor("b.dp2"), legacy::DtypeConverter);
    EXPECT_EQ(legacy::preConverterFor("b.Dp"), legacy::DtypeConverter);
    // A type that is known but cannot be converted has its own result, apart from that of a plain
    // text file.
    EXPECT_EQ(legacy::preConverterFor("b.jsw"), legacy::NoConverterExists);
    EXPECT_EQ(legacy::preConverterFor("b.txt"), legacy::NoPreConverter);
    // The extension is looked for in the last part of the path only, so a dot in a folder's name
    // does not count.
    EXPECT_EQ(legacy::preConverterFor("dir.mwa\\b"), legacy::NoPreConverter);
    EXPECT_EQ(legacy::preConverterProgram(legacy::MywordConverter), "mwatotxt.exe");
    EXPECT_EQ(legacy::preConverterProgram(legacy::DtypeConverter), "dtype.com");
}

TEST_F(PreConverterTest, RunsTheProgramByItsPathOnQuotedPathsAndDeletesTheCopy) {
    fs::path input = root / "in put" / "letter.dp2";
    write(input, "text of the letter\r\n");
    // Both rounds use the process id 42 and so the same file names: the second one has to cope
    // with the text the first left behind. The copy keeps the input's extension, ".dp2", for both
    // converters.
    for (auto kind : {legacy::DtypeConverter, legacy::MywordConverter}) {
        std::string text;
        ASSERT_EQ(legacy::preConvert(kind, input.string(), VRN_PROGRAM_FOLDER, temp, "42", &text),
                  legacy::PreConverted);
        EXPECT_EQ(text, temp + "$pr42.$$$");
        EXPECT_EQ(readAll(text), "text of the letter\r\n");
        EXPECT_FALSE(fs::exists(temp + "$pr42.dp2"));
    }
    // The journal holds both runs in order. The brackets show where each argument begins and ends,
    // so a path broken at its blank would appear as two arguments.
    EXPECT_EQ(readAll(journal), "dtype.com <" + temp + "$pr42.dp2> <" + temp + "$pr42.$$$>\n" + "mwatotxt.exe <" +
                                    temp + "$pr42.dp2> <" + temp + "$pr42.$$$>\n");
}

TEST_F(PreConverterTest, AFailingExitCodeIsAFailureAndLeavesNoText) {
    fs::path input = root / "in put" / "a.mwa";
    write(input, "x");
    // A nonzero exit code counts as a failure even though the program was started. The caller gets
    // no text path, and both the copy and any text already written are gone.
    putenv(const_cast<char*>("VOREL_PRECONV_EXIT=3"));
    std::string text;
    EXPECT_EQ(legacy::preConvert(legacy::MywordConverter, input.string(), VRN_PROGRAM_FOLDER, temp, "7", &text),
              legacy::PreConverterFailed);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(fs::exists(temp + "$pr7.$$$"));
    EXPECT_FALSE(fs::exists(temp + "$pr7.mwa"));
}

TEST_F(PreConverterTest, AMissingProgramOrInputIsNotStarted) {
    fs::path input = root / "in put" / "a.dp";
    write(input, "x");
    std::string text;
    // The temporary folder is passed as the program folder, so no program is found there; the copy
    // must not stay behind.
    EXPECT_EQ(legacy::preConvert(legacy::DtypeConverter, input.string(), temp, temp, "7", &text),
              legacy::PreConverterNotStarted);
    EXPECT_FALSE(fs::exists(temp + "$pr7.dp"));
    // This time the program exists and the input does not, which gives the same result.
    EXPECT_EQ(legacy::preConvert(legacy::DtypeConverter, (root / "none.dp").string(), VRN_PROGRAM_FOLDER, temp, "7",
                                 &text),
              legacy::PreConverterNotStarted);
    EXPECT_FALSE(fs::exists(journal)); // neither started the program
}

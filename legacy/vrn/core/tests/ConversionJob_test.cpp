/*
 * Runs whole conversion jobs on real files in a folder of their own and compares the output bytes,
 * the messages to the caller and the dialogs asked for. The fixture's convert does what the
 * program does at a start: it selects the configuration files, prepares the job and runs it only
 * when the preparation reports no failure. Settings, host, screen and flags are members of the
 * fixture, so a test can set them up before a job and look at them after it.
 */
#include "legacy/vrn/core/ConversionJob.h"

#include "legacy/brfiles/LdConversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace legacy;

namespace {

// Binary mode keeps CR LF as two bytes. A file that cannot be opened reads as an empty string.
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

// The data folder hangs below VOREL_TEST_DATA, or below the current folder when that variable is
// not set.
std::string dataFile(const char* name) {
    const char* root = std::getenv("VOREL_TEST_DATA");
    return readAll(fs::path(root ? root : ".") / "core" / "tests" / "data" / name);
}

// Keeps messages and dialogs in the order they came, so a test can compare the whole sequence, and
// shows nothing on the screen.
class RecordingHost : public JobHost {
public:
    void postToCaller(CallerMessage m) override { messages.push_back(m); }
    void showFailure(const std::string& d) override { dialogs.push_back(d); }
    std::vector<CallerMessage> messages;
    std::vector<std::string> dialogs;
};

class ConversionJobTest : public testing::Test {
protected:
    // The folder's name has a blank in it, so the jobs here also work on such paths. The temporary
    // folder needs its closing separator because file names are appended to it directly. The
    // default configuration path names a file that no test creates.
    void SetUp() override {
        root = fs::temp_directory_path() / ("vrn job " + std::to_string(std::rand()));
        fs::create_directories(root / "tmp");
        env.programFolder = VRN_PROGRAM_FOLDER;
        env.temporaryFolder = (root / "tmp").string() + "/";
        env.processId = "99";
        env.defaultConfigPath = (root / "none.cfg").string();
    }
    // With an error code the removal does not throw, so a leftover file cannot turn a passed test
    // into a failed one.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Prepares and runs a job from its arguments; the prepare failure or "".
    std::string convert(std::vector<std::string> args) {
        // Fresh settings keep the options of an earlier convert out of the next one. Flags, host
        // and screen are not reset: an abort set before the call reaches the job, and messages and
        // dialogs add up over several calls.
        JobSettings s;
        settings = s;
        selectConfigFiles(&settings, args, env.defaultConfigPath);
        ConversionJob job(&settings, env, &host, &screen, &flags);
        std::string failure = job.prepare(args);
        if (failure.empty())
            ran = job.run();
        return failure;
    }
    std::string path(const char* name) const { return (root / name).string(); }

    fs::path root;
    JobEnvironment env;
    JobSettings settings;
    RecordingHost host;
    StatusScreen screen;
    JobFlags flags;
    bool ran = false;
};

// Hiragana a i u, e o, ka ki ku ke ko: the stand-in engine's braille for
// them is "ABC FI *<%$[".
const char kText[] = "\x82\xa0\x82\xa2\x82\xa4 \x82\xa6\x82\xa8 \x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1";

} // namespace

TEST_F(ConversionJobTest, TextIntoStandardBrailleText) {
    write(path("in.txt"), std::string(kText) + "\r\n");
    ASSERT_EQ(convert({path("in.txt"), path("out.brl")}), "");
    EXPECT_TRUE(ran);
    EXPECT_EQ(readAll(path("out.brl")), "ABC FI *<%$[\r\n");
    EXPECT_EQ(host.messages, (std::vector<CallerMessage>{VrnStart, VrnFinish}));
}

TEST_F(ConversionJobTest, TextIntoBaseWithItsLayout) {
    write(path("in.txt"), std::string(kText) + "\r\n");
    ASSERT_EQ(convert({path("in.txt"), path("out.bse"), "-fc10", "-fl10"}), "");
    std::string out = readAll(path("out.bse"));
    // An assertion that ends the test, because the substr below throws when the output is shorter
    // than its start at 504.
    ASSERT_GT(out.size(), 514u);
    // The header's page count, width and length, then the page number line
    // and the text broken after the blank before the width.
    EXPECT_EQ(out.substr(504, 10), "00011010\r\n");
    // The text has 12 cells and the width is 10, so the line breaks after the blank in cell 7 and
    // the 5 cells of the last word move down.
    EXPECT_NE(out.find("ABC FI \r\n*<%$[\r\n"), std::string::npos);
}

TEST_F(ConversionJobTest, SameTypeIsCopiedByteForByte) {
    std::string bytes = "AB\r\n\x0c" "CD\r\n";
    write(path("a.brl"), bytes);
    ASSERT_EQ(convert({path("a.brl"), path("b.brl")}), "");
    EXPECT_EQ(readAll(path("b.brl")), bytes);
}

TEST_F(ConversionJobTest, NamesDifferingInCaseAreRefusedAndShownOnlyWithKey) {
    write(path("a.brl"), "AB\r\n");
    // Only "a.brl" was written, so the refusal rests on comparing the names and does not need the
    // second file to exist.
    std::string upper = (root / "A.BRL").string();
    EXPECT_EQ(convert({path("a.brl"), upper}), "VRNDLG_FN");
    EXPECT_TRUE(host.dialogs.empty()); // confirmations skipped by default
    EXPECT_EQ(convert({path("a.brl"), upper, "-key"}), "VRNDLG_FN");
    EXPECT_EQ(host.dialogs, std::vector<std::string>{"VRNDLG_FN"});
}

TEST_F(ConversionJobTest, NabccLayoutChecks) {
    write(path("in.txt"), std::string(kText) + "\r\n");
    // Both calls use width 32, so the length alone decides: 20 is refused and 22 accepted.
    EXPECT_EQ(convert({path("in.txt"), path("o.nab"), "-fc32", "-fl20"}), "VRNDLG_L");
    EXPECT_EQ(convert({path("in.txt"), path("o.nab"), "-fc32", "-fl22"}), "");
}

TEST_F(ConversionJobTest, LdInputsAndOutputsLeaveTheInputAsItWas) {
    std::string ld2 = dataFile("book.ble"), ld3 = dataFile("book.ld");
    // LD2 to LD3 under the same name: the input's ".ble" is not written.
    write(path("book.ble"), ld2);
    ASSERT_EQ(convert({path("book.ble"), path("book.ld")}), "");
    EXPECT_EQ(readAll(path("book.ble")), ld2);
    EXPECT_EQ(readAll(path("book.ld")), ld3);
    // LD3 to LD2 through the in-process conversion.
    fs::remove(path("book.ble"));
    ASSERT_EQ(convert({path("book.ld"), path("back.ble")}), "");
    std::FILE* in = std::fopen(path("book.ld").c_str(), "rb");
    std::FILE* out = std::fopen(path("expected.ble").c_str(), "wb");
    ASSERT_TRUE(in && out);
    ASSERT_TRUE(convertLd3ToLd2(in, out)); // what the in-process conversion makes
    EXPECT_EQ(readAll(path("back.ble")), readAll(path("expected.ble")));
    EXPECT_EQ(readAll(path("book.ld")), ld3);
    // No intermediate is left in the temporary folder.
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

TEST_F(ConversionJobTest, TextIntoLd3ThroughATemporaryLd2) {
    write(path("book.txt"), std::string(kText) + "\r\n");
    // A file of the user's beside the output, named as the LD2 data once was.
    write(path("book.ble"), "mine");
    ASSERT_EQ(convert({path("book.txt"), path("book.ld")}), "");
    EXPECT_EQ(readAll(path("book.ble")), "mine");
    EXPECT_GT(readAll(path("book.ld")).size(), 256u);
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

TEST_F(ConversionJobTest, WordProcessorInputGoesThroughItsConverter) {
    write(path("letter.dp2"), std::string(kText) + "\r\n");
    // The converter program is taken from the program folder and its text goes through the
    // temporary folder, which has to be empty again afterwards.
    ASSERT_EQ(convert({path("letter.dp2"), path("letter.brl")}), "");
    EXPECT_EQ(readAll(path("letter.brl")), "ABC FI *<%$[\r\n");
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
    write(path("letter.jsw"), "x");
    // A ".jsw" file has no converter, so the job already fails while it is being prepared.
    EXPECT_EQ(convert({path("letter.jsw"), path("l2.brl")}), "VRNDLG_IO");
}

TEST_F(ConversionJobTest, InTextCommandsAndDoubleDollars) {
    // Katakana text with a "$$" and a command between two pieces; the
    // command itself writes nothing.
    write(path("in.txt"), "\xb1$$\xb2$fc40:\xb3\r\n");
    ASSERT_EQ(convert({path("in.txt"), path("out.brl"), "-ad"}), "");
    std::string out = readAll(path("out.brl"));
    EXPECT_EQ(out.find("fc40"), std::string::npos);
    // The job works on the fixture's settings through a pointer, so the width shows that the
    // command was carried out and not merely cut from the text.
    EXPECT_EQ(settings.layout.charsPerLine, 40);
}

TEST_F(ConversionJobTest, AnAbortEndsThePassAndTheJobFinishes) {
    write(path("in.txt"), std::string(kText) + "\r\n" + kText + "\r\n");
    // Set before the job exists; it stays pending until the job looks at its flags. The
    // preparation still succeeds, the output stays empty, and the caller gets both messages as
    // after a full run.
    flags.setAbort();
    ASSERT_EQ(convert({path("in.txt"), path("out.brl")}), "");
    EXPECT_EQ(readAll(path("out.brl")), "");
    EXPECT_EQ(host.messages, (std::vector<CallerMessage>{VrnStart, VrnFinish}));
}

TEST_F(ConversionJobTest, ProgressIsWrittenAndDrawnThroughTheWindowThreadsRequest) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += std::string(kText) + "\r\n";
    write(path("in.txt"), text);
    std::vector<std::string> rows18;
    // The job runs on the test's own thread, so the screen can be read inside the request. Columns
    // count from 1, so offset 19 is column 20, where the twenty dots begin.
    screen.setDrawRequest([&](int row) {
        if (row == 18)
            rows18.push_back(screen.rowText(18).substr(19, 20));
    });
    ASSERT_EQ(convert({path("in.txt"), path("out.brl")}), "");
    ASSERT_FALSE(rows18.empty());
    // Half way, ten of the twenty dots are stars.
    bool half = false;
    // Only the first ten cells are compared, so a row with more stars matches as well.
    for (const auto& r : rows18)
        half = half || r.compare(0, 10, std::string(10, '*')) == 0;
    EXPECT_TRUE(half);
    // The last drawing must have at least 19 stars; the twentieth cell is left open.
    EXPECT_EQ(rows18.back().substr(0, 19), std::string(19, '*'));
}

TEST_F(ConversionJobTest, ABrailleInputWithoutItsHeaderIsRefused) {
    write(path("bad.bse"), "short");
    // Five bytes cannot hold the header of a base file, whose page text starts only after offset
    // 504, so the job is refused before it runs.
    EXPECT_EQ(convert({path("bad.bse"), path("out.brl")}), "VRNDLG_IH");
}

/*
 * Runs whole print jobs against fakes and compares the exact bytes that reach the spooler. Rig
 * holds the fakes, the channel and the settings; its print call builds a job, hands it a fixture's
 * braille and ink files and returns the outcome, after which a test reads the journalled calls,
 * the bytes and the prompts shown. Later tests create print files in a temporary folder, read them
 * back, and send one set through a job, so that file format and printed output are checked against
 * each other.
 */
#include "editor/print/BraillePrintJob.h"

#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/print/BraillePrinterModel.h"
#include "editor/print/EmbosserChannel.h"
#include "editor/print/tests/ChannelFakes.h"
#include "editor/print/tests/PrintTestSupport.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/TempFolder.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Each byte becomes one UTF-16 unit with no decoding, so the result is right for ASCII paths only.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Load and save do nothing, so the settings a test stores live in memory and no profile on the
// machine is read or changed.
class TestProfile : public SuperProfile {
public:
    TestProfile() : SuperProfile(kAppSettings) {}
    void load() override {}
    void save() override {}
};

// The stored printing method that gives side mode S.
int paperSetFor(int S) {
    // Inverts sideMode by trying the stored values 0 to 4 and taking the first match: for S = 5
    // the loop stops at 2, because sideMode(2) is 5.
    for (int set = 0; set < 5; ++set)
        if (sideMode(set) == S)
            return set;
    // No stored value gives this mode; -1 is itself a value that sideMode turns into -1.
    return -1;
}

// Member order matters. The channel holds on to the three fakes, so they must be built before it
// and destroyed after it; its destructor can still end and close an open spool job.
struct Rig {
    FakeSpooler spooler;
    ScriptedFup usb;
    CountingWaits waits;
    EmbosserChannel channel{spooler, usb, waits};
    TestProfile settings;

    // S is a side mode, not the stored number, so it goes through paperSetFor before it is put in
    // the settings.
    Rig(int type, int S) {
        spooler.local = {"Braille"};
        settings.setInt(AppSetting::BraillePrinter, type);
        settings.setInt(AppSetting::BraillePaperSet, paperSetFor(S));
    }
    // N ends a page range that starts at 1. The defaults of 3 lines and 32 columns fit the
    // three-line pages of the fixtures.
    PrintOutcome print(const char* fixture, int copies, int N, int L = 3, int C = 32,
                       BrailleFontPrinter* font = nullptr) {
        // The job is built on each call, so a test can alter the settings or make a fake fail
        // after the Rig is set up and before it prints.
        BraillePrintJob job(settings, spooler, channel, 0, font);
        const std::string base = testDataPath(fixture);
        return job.run(copies, widen(base + ".dyx"), widen(base + ".eil"), 1, N, "Braille", L, C);
    }
};

// Lines are parted by CR LF and the last one has none, since a full page is ended by the form feed
// that the tests add. The blank after AB is expected in the output too.
const std::string kPage1 = "P1A\r\nAB \r\nP1C";
const std::string kPage2 = "P2A\r\nP2B\r\nP2C";
const std::string kPage3 = "P3A\r\nP3B\r\nP3C";
// Set-up bytes expected for type 2. Those for type 1, spelled out in the table below, differ only
// in the byte after ESC s.
const std::string kEtSetup = fromTokens("ESC K @ ESC s E ESC i @ ESC L A ESC R <60>");

// Each side mode on the plain NABCC model, whose only control byte is the
// form feed at a page end: the bytes show which pages each pass prints.
struct SideCase {
    int type, S, copies;
    std::string bytes;
    // How many prompts the job must show; a row with 0 also catches a question asked without need.
    int questions;
};

TEST(BraillePrintJob, SideModesGiveTheirPagesInOrder) {
    // The odd pages as one pass, without the last feed; modes 2 and 3 both start with it.
    const std::string Y = kPage1 + "\f" + kPage3;
    // With two copies the whole set repeats, pages 1 2 3 1 2 3, rather than each page twice. Mode
    // 4 gives the same bytes as the second half of mode 2, but without the question.
    const SideCase cases[] = {
        {0, 1, 1, kPage1 + "\f" + kPage2 + "\f" + kPage3 + "\f", 0},
        {0, 1, 2, kPage1 + "\f" + kPage2 + "\f" + kPage3 + "\f" + kPage1 + "\f" + kPage2 + "\f" + kPage3 + "\f", 0},
        // Front: pages 1 and 3; the question; back: page 2 without its first
        // line, the sheet completed (N odd), the job end's feed.
        {0, 2, 1, Y + "\f" + "P2B\r\nP2C\f\f", 1},
        {0, 3, 2, Y + "\f" + Y + "\f", 0},
        {0, 4, 1, "P2B\r\nP2C\f\f", 0},
        // Automatic duplex: ET interline drops the first line of even pages,
        // ET interpoint keeps it.
        {2, 5, 1, kEtSetup + kPage1 + "\fP2B\r\nP2C\f" + kPage3 + "\f" + fromTokens("FF ESC i @"), 0},
        {1, 5, 1,
         fromTokens("ESC K @ ESC s @ ESC i @ ESC L A ESC R <60>") + kPage1 + "\f" + kPage2 + "\f" + kPage3 + "\f" +
             fromTokens("FF ESC i @"),
         0},
    };
    for (const SideCase& c : cases) {
        // A new Rig for each row, because the fake spooler keeps adding to its bytes and calls.
        Rig rig(c.type, c.S);
        // An OK is scripted for every row although only mode 2 uses it; the count of prompts below
        // tells the rows apart.
        ScriptedPrompt prompt({kPromptOk});
        EXPECT_EQ(PrintOutcome::Printed, rig.print("printjob3", c.copies, 3))
            << "type " << c.type << " S " << c.S << " copies " << c.copies;
        EXPECT_EQ(c.bytes, rig.spooler.bytes_) << "type " << c.type << " S " << c.S << " copies " << c.copies;
        EXPECT_EQ(static_cast<std::size_t>(c.questions), prompt.shown.size()) << "S " << c.S;
        // Closing must be the last thing done to the spooler, with no call after it.
        EXPECT_EQ("close", rig.spooler.calls.back());
    }
}

TEST(BraillePrintJob, ManualDuplexAsksToTurnThePaperBetweenDocuments) {
    Rig rig(0, 2);
    ScriptedPrompt prompt({kPromptOk});
    ASSERT_EQ(PrintOutcome::Printed, rig.print("printjob3", 1, 3));
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(u"用紙を裏面にしてください", prompt.shown[0].text);
    EXPECT_EQ(u"用紙交換", prompt.shown[0].caption);
    // Only the button bits are compared, so a change of icon or other style flags does not fail
    // the test.
    EXPECT_EQ(kPromptButtonsOkCancel, prompt.shown[0].style & kPromptButtonsMask);
    const auto& calls = rig.spooler.calls;
    // The search for the second startDocument begins at the first endDocument, so the one that
    // opened the job cannot satisfy it.
    const auto endDoc = std::find(calls.begin(), calls.end(), "endDocument");
    ASSERT_NE(calls.end(), endDoc);
    EXPECT_NE(calls.end(), std::find(endDoc, calls.end(), "startDocument"));
}

// Cancel at the question: the front sides are fed out by the job end and
// the output is still closed, but the run did not print what was asked.
TEST(BraillePrintJob, CancelBetweenSidesEndsAfterTheFrontSides) {
    Rig rig(0, 2);
    ScriptedPrompt prompt({kPromptCancel});
    EXPECT_EQ(PrintOutcome::Cancelled, rig.print("printjob3", 1, 3));
    // After an OK a single feed separates page 3 from the back side. Here two follow page 3: the
    // page's own and the one from the job end.
    EXPECT_EQ(kPage1 + "\f" + kPage3 + "\f\f", rig.spooler.bytes_);
    EXPECT_EQ("close", rig.spooler.calls.back());
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(BraillePrintJob, PageRangeCountsOnlyThePagesAsked) {
    // A print file of three pages run as a range of two: the third is not entered.
    Rig rig(0, 1);
    ASSERT_EQ(PrintOutcome::Printed, rig.print("printjob3", 1, 2));
    // The last page of the range still gets its feed, so the output ends with the paper at a page
    // end.
    EXPECT_EQ(kPage1 + "\f" + kPage2 + "\f", rig.spooler.bytes_);
}

// Page 1 of this fixture breaks off after its second line. That line has already been sent with
// its CR LF, so the feed follows a line end here, unlike after a full page.
TEST(BraillePrintJob, FormFeedEndsThePageEarly) {
    Rig rig(0, 1);
    ASSERT_EQ(PrintOutcome::Printed, rig.print("printjob-ff", 1, 2));
    // The form feed itself is not sent: the next page's start ends the page.
    EXPECT_EQ("P1A\r\nP1B\r\n\fP2A\r\nP2B\r\nP2C\f", rig.spooler.bytes_);
}

TEST(BraillePrintJob, TigerLegacyPrintsAsGenericNabcc) {
    // The two outputs are compared with each other and not with a literal, so this test holds as
    // long as type 25 follows type 0, whatever type 0 prints.
    Rig legacy(25, 1), generic(0, 1);
    ASSERT_EQ(PrintOutcome::Printed, legacy.print("printjob3", 1, 3));
    ASSERT_EQ(PrintOutcome::Printed, generic.print("printjob3", 1, 3));
    EXPECT_EQ(generic.spooler.bytes_, legacy.spooler.bytes_);
}

TEST(BraillePrintJob, FailuresAreReportedAndTheOutputClosed) {
    {
        Rig rig(0, 1);
        // The fake compares prefixes, so this entry refuses the call journalled as "open Braille".
        rig.spooler.failing = {"open"};
        EXPECT_EQ(PrintOutcome::Failed, rig.print("printjob3", 1, 3));
    }
    {
        // A write refused half way: the run fails, the spool job still ends.
        Rig rig(0, 1);
        rig.spooler.failing = {"write"};
        EXPECT_EQ(PrintOutcome::Failed, rig.print("printjob3", 1, 3));
        EXPECT_EQ("close", rig.spooler.calls.back());
        EXPECT_NE(rig.spooler.calls.end(),
                  std::find(rig.spooler.calls.begin(), rig.spooler.calls.end(), "endDocument"));
    }
    {
        // A missing print file prints nothing and says so.
        Rig rig(0, 1);
        // The final close shows that the output had already been opened when the file was found
        // missing, so this path must close it as well.
        EXPECT_EQ(PrintOutcome::Failed, rig.print("no-such-file", 1, 3));
        EXPECT_EQ("close", rig.spooler.calls.back());
    }
    {
        // A stored method outside the list prints nothing.
        Rig rig(0, 1);
        // Set directly, because paperSetFor can only give the values 0 to 4 or -1.
        rig.settings.setInt(AppSetting::BraillePaperSet, 7);
        EXPECT_EQ(PrintOutcome::Failed, rig.print("printjob3", 1, 3));
        // The method is checked before the spooler is touched: even a refused open would have left
        // an entry in calls.
        EXPECT_TRUE(rig.spooler.calls.empty());
    }
}

// The printing window's abort button, pressed while the job waits in the
// USB route or a message box: the job stops at its next line.

TEST(BraillePrintJob, AbortStopsBeforeTheNextLine) {
    Rig rig(0, 2);
    FakeSpooler& sp = rig.spooler;
    // Built by hand and not through Rig::print, because the prompt below needs a pointer to the
    // running job.
    BraillePrintJob job(rig.settings, sp, rig.channel, 0);
    // Aborts from inside the question and then answers OK. The answer alone would let the back
    // side print, so a Cancelled outcome can only come from the abort.
    struct AbortOnQuestion : Prompt {
        BraillePrintJob* job;
        int show(const PromptRequest&) override {
            job->abort();
            return kPromptOk;
        }
    } abortPrompt;
    abortPrompt.job = &job;
    // setPrompt returns the prompt that was in place, which has to be put back before abortPrompt
    // goes out of scope.
    Prompt* before = setPrompt(&abortPrompt);
    const std::string base = testDataPath("printjob3");
    const PrintOutcome outcome = job.run(1, widen(base + ".dyx"), widen(base + ".eil"), 1, 3, "Braille", 3, 32);
    // Restored before the checks, so nothing after this point can reach the local prompt.
    setPrompt(before);
    EXPECT_EQ(PrintOutcome::Cancelled, outcome);
    // Nothing of the back side was sent.
    EXPECT_EQ(kPage1 + "\f" + kPage3 + "\f\f", sp.bytes_);
    EXPECT_FALSE(rig.channel.isOpen());
}

// Keeps the requests for the test to inspect and returns `answer`, which the job is expected to
// pass on as its own outcome.
struct RecordingFontPrinter : BrailleFontPrinter {
    std::vector<BrailleFontRequest> requests;
    PrintOutcome answer = PrintOutcome::Printed;
    PrintOutcome printWithBrailleFont(const BrailleFontRequest& r) override {
        requests.push_back(r);
        return answer;
    }
};

TEST(BraillePrintJob, EmprintFamilyGoesToBrailleFontPrinting) {
    // brailleOnly is expected for 26 and 29, whose lineKind in the model table is 2, and not for
    // 27 and 28, whose kinds are 0 and 1.
    const struct {
        int type;
        bool brailleOnly, tiger;
    } cases[] = {{26, true, false}, {27, false, false}, {28, false, false}, {29, true, true}};
    for (const auto& c : cases) {
        Rig rig(c.type, 1);
        RecordingFontPrinter font;
        EXPECT_EQ(PrintOutcome::Printed, rig.print("printjob3", 2, 3, 3, 32, &font));
        // Two copies were asked for but one request is expected: the number of copies travels in
        // the request and the job does not loop over it.
        ASSERT_EQ(1u, font.requests.size()) << c.type;
        EXPECT_EQ(c.brailleOnly, font.requests[0].brailleOnly) << c.type;
        EXPECT_EQ(c.tiger, font.requests[0].isTiger) << c.type;
        EXPECT_EQ(2, font.requests[0].copies);
        // The raw document gets only the job end's feed.
        EXPECT_EQ("\f", rig.spooler.bytes_) << c.type;
    }
    // A failure of the font printer has to become the outcome of the job.
    Rig rig(27, 1);
    RecordingFontPrinter font;
    font.answer = PrintOutcome::Failed;
    EXPECT_EQ(PrintOutcome::Failed, rig.print("printjob3", 1, 3, 3, 32, &font));
}

// ---------------------------------------------------------------------------

struct TestPrintFiles {
    // The folder must be made before any path is used; the constructor below does that and the
    // destructor removes it with its files.
    TempFolder temp;
    std::string folder;
    TestPrintFiles() {
        static const unsigned short kExt[] = {'t', 'p', 0};
        EXPECT_TRUE(temp.make(kExt));
        // The name is narrowed one unit at a time, which keeps ASCII folder names only.
        // Backslashes become slashes, so the same text serves the file streams and the paths given
        // to the program.
        for (unsigned i = 0; i < temp.folder.length(); ++i) {
            unsigned short u = temp.folder.data()[i];
            folder += static_cast<char>(u == '\\' ? '/' : u);
        }
    }
    ~TestPrintFiles() { temp.remove(); }
    std::u16string path(const char* name) const { return widen(folder + "/" + name); }
    // Read in binary, so CR LF arrives unchanged. A file that does not exist gives an empty
    // string, just as an empty file does.
    std::string read(const char* name) const {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool make(int pages, int L, int C, bool kana, const char* pattern = "testpattern.dyx") {
        return makeTestPrintFiles(widen(testDataPath(pattern)), path("out.dyx"), path("out.eil"), pages, L, C,
                                  kana);
    }
};

// Removes every CR, paired or not, so that expected text can be written with plain newlines.
std::string crlfToLf(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

TEST(MakeTestPrintFiles, FramesThePatternPages) {
    TestPrintFiles f;
    ASSERT_TRUE(f.make(2, 4, 6, false));
    // A page is L rows of C cells: a frame row, L - 2 pattern rows between two = cells, and a
    // frame row. With L 4 and C 6 the pattern row D is padded to the four inner cells. T marks the
    // first row of a page and R the others.
    EXPECT_EQ("#dyx:1.0\n#mode:BR_E1_J\n#char/line:6\n#header:yes\n#line/page:4\n#pageno:yes\n#firstpageno:1\n"
              "#hastenji:yes\n#hastext:no\n@tenji\n"
              "T======\nR=D   =\nR=    =\nR======\n"
              "T======\nR=4   =\nR=6   =\nR======\n@endtenji\n",
              crlfToLf(f.read("out.dyx")));
    // The ink file has a row for each braille row, with the same T and R marks but no frame and no
    // header. Rows are padded to C, so y1 is followed by four blanks.
    EXPECT_EQ("T      \nRy1    \nR      \nR      \nT      \nR      \nR      \nR      \n", crlfToLf(f.read("out.eil")));
}

TEST(MakeTestPrintFiles, KanaSectionAndPageBound) {
    TestPrintFiles f;
    ASSERT_TRUE(f.make(9, 3, 4, true));
    const std::string braille = crlfToLf(f.read("out.dyx"));
    // At most the pattern's four pages.
    EXPECT_EQ(4, std::count(braille.begin(), braille.end(), 'T'));
    // Four pages of three rows: each row is its mark and four blanks, the value of C.
    EXPECT_EQ(std::string("T    \nR    \nR    \n") + "T    \nR    \nR    \n" + "T    \nR    \nR    \n" +
                  "T    \nR    \nR    \n",
              crlfToLf(f.read("out.eil")));
}

// Each row spoils one thing in an otherwise plain request of one page, 22 lines and 32 columns:
// the lines, the columns, the page count, then the pattern file twice.
TEST(MakeTestPrintFiles, RefusedGeometriesWriteNothing) {
    const struct {
        int pages, L, C;
        const char* pattern;
    } cases[] = {{1, 60, 32, "testpattern.dyx"},
                 {1, 22, 80, "testpattern.dyx"},
                 {0, 22, 32, "testpattern.dyx"},
                 {1, 22, 32, "testpattern-long.dyx"},
                 {1, 22, 32, "no-such-pattern.dyx"}};
    for (const auto& c : cases) {
        TestPrintFiles f;
        EXPECT_FALSE(f.make(c.pages, c.L, c.C, false, c.pattern)) << c.L << " " << c.C << " " << c.pattern;
        EXPECT_EQ("", f.read("out.dyx"));
    }
}

// The test print through the job: the framed pattern as the embosser's bytes.
TEST(MakeTestPrintFiles, PrintsThroughTheJob) {
    TestPrintFiles f;
    ASSERT_TRUE(f.make(1, 3, 4, false));
    Rig rig(0, 1);
    BraillePrintJob job(rig.settings, rig.spooler, rig.channel, 0);
    ASSERT_EQ(PrintOutcome::Printed, job.run(1, f.path("out.dyx"), f.path("out.eil"), 1, 1, "Braille", 3, 4));
    // The T and R marks steer the pages and are not sent. Three rows of four cells come out, with
    // the feed in place of the last line end.
    EXPECT_EQ("====\r\n=D =\r\n====\f", rig.spooler.bytes_);
}

} // namespace

namespace {

// The fixture's ink rows are copied with their T and R marks; neither the header nor the braille
// rows may appear. A missing source file must give false.
TEST(SplitInkSection, CopiesTheTextSectionOnly) {
    TestPrintFiles f;
    ASSERT_TRUE(splitInkSection(widen(testDataPath("printjob3.dyx")), f.path("ink.eil")));
    EXPECT_EQ("Ti1a\nRi1b\nRi1c\nTi2a\nRi2b\nRi2c\nTi3a\nRi3b\nRi3c\n", crlfToLf(f.read("ink.eil")));
    EXPECT_FALSE(splitInkSection(widen(testDataPath("no-such.dyx")), f.path("ink2.eil")));
}

} // namespace

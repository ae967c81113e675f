/*
 * Checks the bytes EmbosserStream sends for each printer model, and when it sends them. The first
 * test reads cases from sequences.txt, drives a new stream for each through run() and compares the
 * captured bytes with the expected ones. Later tests set the page state through stream.run(), call
 * the steps directly and check their results or what CaptureOutput kept. A stream carries state
 * from call to call, so the order of steps, and of the take() calls that empty the capture,
 * matters.
 */
#include "editor/print/BraillePrinterModel.h"
#include "editor/print/EmbosserStream.h"
#include "editor/print/tests/PrintTestSupport.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

struct SequenceCase {
    int lineNumber;
    std::string part;
    int id;
    std::map<std::string, int> settings;
    std::string bytes;
};

// A case is a part, an id and name=value settings, then " :" and the expected bytes as tokens. For
// example "setup 18 S=2 :ESC A" gives part setup, id 18, S 2 with the other settings at their
// defaults, and the bytes 1B 41. A file that can't be opened yields an empty list, which the
// caller's size check reports.
std::vector<SequenceCase> readCases() {
    std::vector<SequenceCase> cases;
    std::ifstream in(testDataPath("sequences.txt"));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t colon = line.find(" :");
        if (colon == std::string::npos) {
            ADD_FAILURE() << "sequences.txt:" << number << ": no colon";
            continue;
        }
        SequenceCase c;
        c.lineNumber = number;
        // These defaults are also the list of names a case may set: the loop below rejects a name
        // without an entry here, and run() reads each one with at(), which throws on a missing
        // key.
        c.settings = {{"S", 1}, {"L", 18}, {"C", 32}, {"BraillePaper", 0},
                      {"Yoko", 0}, {"Tate", 0}, {"Ue", 0}, {"Haba", 0}};
        std::istringstream head(line.substr(0, colon));
        head >> c.part >> c.id;
        std::string setting;
        while (head >> setting) {
            const std::size_t eq = setting.find('=');
            // The npos test must come first, since the name is cut at eq. A bad setting is
            // reported and dropped, but its case still runs.
            if (eq == std::string::npos || c.settings.count(setting.substr(0, eq)) == 0) {
                ADD_FAILURE() << "sequences.txt:" << number << ": unknown setting " << setting;
                continue;
            }
            c.settings[setting.substr(0, eq)] = std::atoi(setting.c_str() + eq + 1);
        }
        c.bytes = fromTokens(line.substr(colon + 2));
        cases.push_back(c);
    }
    return cases;
}

// A new output and stream for every case keep state left by one from reaching the next. A step
// that returns false is reported, yet the bytes taken so far still go back for comparison.
std::string run(const SequenceCase& c) {
    CaptureOutput out;
    EmbosserOptions options;
    options.dogmultiSumijiYokoBaikaku = c.settings.at("Yoko");
    options.dogmultiSumijiTateBaikaku = c.settings.at("Tate");
    options.dogmultiSumijiUe = c.settings.at("Ue");
    options.basicV4InterPointHaba = c.settings.at("Haba");
    EmbosserStream stream(c.id, out, options);
    const int S = c.settings.at("S"), L = c.settings.at("L"), C = c.settings.at("C");
    const int P = paperLengthCode(c.settings.at("BraillePaper"));
    bool ok = true;
    if (c.part == "setup") {
        ok = stream.sendSetup(S, L, C, P);
    } else if (c.part == "backpage") {
        // Page 2 on side 0 is an even page of a back pass only if the case sets S to 2 or 4; the
        // default S of 1 is no manual duplex print.
        stream.run().pageCount = 4;
        stream.run().pageCounter = 2;
        ok = stream.sendPageSetup(S, 0, L, C, P);
    } else if (c.part == "pageend") {
        ok = stream.endPage(false);
    } else if (c.part == "jobend") {
        ok = stream.sendJobEnd();
    } else if (c.part == "sheet") {
        ok = stream.completeSheet();
    } else {
        ADD_FAILURE() << "sequences.txt:" << c.lineNumber << ": unknown part " << c.part;
    }
    EXPECT_TRUE(ok) << "sequences.txt:" << c.lineNumber;
    return out.bytesTaken;
}

TEST(ModelSequences, GoldenBytesOfEveryModel) {
    const std::vector<SequenceCase> cases = readCases();
    ASSERT_GT(cases.size(), 150u);
    std::map<std::string, std::set<int>> covered;
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(hexBytes(c.bytes), hexBytes(run(c))) << "sequences.txt:" << c.lineNumber << " " << c.part << " "
                                                       << c.id;
        covered[c.part].insert(c.id);
    }
    // Every model's set-up and job end is pinned by at least one case; the
    // job ends that draw ink images are pinned with the DOG-Multi pages.
    EXPECT_EQ(static_cast<std::size_t>(kPrinterModelCount), covered["setup"].size());
    // Only the number of distinct ids is compared, so a job end case added for one of the two
    // models left out fails here until the 2 is lowered.
    EXPECT_EQ(static_cast<std::size_t>(kPrinterModelCount - 2), covered["jobend"].size());
}

// The back-page set-up is sent by the models that have one, and by no
// other, only on an even page of a back pass of a manual duplex print.
TEST(ModelSequences, BackPageSetupOnlyWhereAndWhenDue) {
    // Ids in this set must produce bytes; for the others the call must still return true but write
    // nothing.
    const std::set<int> withBackPage = {6, 7, 9, 11, 13, 18, 21, 24, 30, 33};
    for (int id = 0; id < kPrinterModelCount; ++id) {
        CaptureOutput out;
        EmbosserStream stream(id, out, EmbosserOptions());
        stream.run().pageCount = 6;
        stream.run().pageCounter = 2;
        EXPECT_TRUE(stream.sendPageSetup(2, 0, 18, 32, 0));
        EXPECT_EQ(withBackPage.count(id) != 0, !out.bytesTaken.empty()) << "id " << id;
    }
    struct When {
        int S, sideFlag, pageCounter;
        bool sent;
    };
    const When kWhen[] = {
        {2, 0, 2, true},  {4, 0, 4, true},  // back passes of manual duplex, even pages
        {2, 1, 2, false},                   // front pass
        {2, 0, 3, false},                   // odd page
        {1, 0, 2, false}, {3, 0, 2, false}, {5, 0, 2, false},
    };
    for (const When& w : kWhen) {
        CaptureOutput out;
        EmbosserStream stream(9, out, EmbosserOptions());
        stream.run().pageCount = 6;
        stream.run().pageCounter = w.pageCounter;
        EXPECT_TRUE(stream.sendPageSetup(w.S, w.sideFlag, 18, 32, 0));
        EXPECT_EQ(w.sent, !out.bytesTaken.empty()) << "S " << w.S << " side " << w.sideFlag << " page " << w.pageCounter;
    }
}

// The DOG-Multi back-page block goes once in a job; a new set-up allows it again.
TEST(ModelSequences, DogMultiBackPageBlockOncePerJob) {
    CaptureOutput out;
    EmbosserStream stream(18, out, EmbosserOptions());
    stream.sendSetup(2, 18, 32, 0);
    out.take();
    stream.run().pageCount = 6;
    stream.run().pageCounter = 2;
    stream.sendPageSetup(2, 0, 18, 32, 0);
    EXPECT_FALSE(out.take().empty());
    stream.run().pageCounter = 4;
    stream.sendPageSetup(2, 0, 18, 32, 0);
    EXPECT_EQ("", out.take());
    // The page counter stays at 4, so the call that has just sent nothing must now send the block
    // because of this set-up alone.
    stream.sendSetup(2, 18, 32, 0);
    out.take();
    stream.sendPageSetup(2, 0, 18, 32, 0);
    EXPECT_FALSE(out.take().empty());
}

// BT-201 takes its set-up one item a write, as its USB device takes blocks.
TEST(ModelSequences, Bt201SetupItemsAreWritesOfTheirOwn) {
    CaptureOutput out;
    EmbosserStream stream(21, out, EmbosserOptions());
    stream.sendSetup(1, 18, 32, 0);
    // The list of writes is compared because the joined bytes would be equal however they were
    // split. "ESC l p" is one write of the three bytes 1B 6C 70.
    const std::vector<std::string> expected = {fromTokens("ESC A"), fromTokens("ESC Z"), fromTokens("ESC B"),
                                               fromTokens("ESC l p")};
    EXPECT_EQ(expected, out.writes);
    out.take();
    stream.completeSheet();
    const std::vector<std::string> sheet = {fromTokens("FF"), fromTokens("ESC l 9"), fromTokens("CR LF"),
                                            fromTokens("ESC l p")};
    EXPECT_EQ(sheet, out.writes);
}

// A refused write makes the step fail, so that the run can end.
TEST(ModelSequences, FailedWriteFailsTheStep) {
    for (int id : {1, 7, 15, 16, 18, 19, 21, 34}) {
        CaptureOutput out;
        out.refuseFrom = 0;
        EmbosserStream stream(id, out, EmbosserOptions());
        EXPECT_FALSE(stream.sendSetup(1, 18, 32, 10)) << "id " << id;
        // Either step may be the one that fails: endPage() is called only if sendJobEnd() returned
        // true, and must then return false itself.
        EXPECT_FALSE(stream.sendJobEnd() && stream.endPage(false)) << "id " << id;
    }
    // These ids are among those with a back-page set-up, and S 2, side 0, page 2 makes it due.
    // Without that there would be no write to refuse.
    for (int id : {6, 9, 18, 21}) {
        CaptureOutput out;
        out.refuseFrom = 0;
        EmbosserStream stream(id, out, EmbosserOptions());
        stream.run().pageCount = 4;
        stream.run().pageCounter = 2;
        EXPECT_FALSE(stream.sendPageSetup(2, 0, 18, 32, 10)) << "id " << id;
    }
}

// The page selection of a pass, on page counter pc of N = 4 pages.
TEST(ModelSequences, PageSelectionBySideMode) {
    struct Case {
        int S, sideFlag;
        const char* selected; // pages 0 to 5
    };
    // The character at index pc is the answer for page pc. Page 5 is past the count of 4 and never
    // selected, while page 0 counts as even: S 2 on side 0 takes 0, 2 and 4. S 3 selects nothing
    // on side 0, and S 4 nothing on side 1.
    const Case kCases[] = {
        {1, 1, "YYYYYN"}, {5, 1, "YYYYYN"}, {5, 0, "YYYYYN"},
        {2, 1, "NYNYNN"}, // front pass: odd pages
        {2, 0, "YNYNYN"}, // back pass: even pages
        {3, 1, "NYNYNN"}, {3, 0, "NNNNNN"},
        {4, 1, "NNNNNN"}, {4, 0, "YNYNYN"},
    };
    for (const Case& c : kCases) {
        CaptureOutput out;
        EmbosserStream stream(0, out, EmbosserOptions());
        stream.run().pageCount = 4;
        std::string got;
        for (int pc = 0; pc <= 5; ++pc) {
            stream.run().pageCounter = pc;
            got += stream.isPageSelected(c.S, c.sideFlag) ? 'Y' : 'N';
        }
        EXPECT_EQ(c.selected, got) << "S " << c.S << " side " << c.sideFlag;
    }
}

// A selected page ends the one before, unless that one was ended already.
TEST(ModelSequences, BeginPageEndsThePageBefore) {
    CaptureOutput out;
    EmbosserStream stream(0, out, EmbosserOptions());
    stream.run().pageCount = 4;
    stream.run().pageCounter = 1;
    EXPECT_TRUE(stream.beginPage(1, 1));
    EXPECT_EQ("", out.take());
    stream.run().pageCounter = 2;
    EXPECT_TRUE(stream.beginPage(1, 1));
    EXPECT_EQ("\f", out.take());
    // Marks the page before as already ended. The next beginPage() sends no form feed and clears
    // the flag, so it works once.
    stream.run().skip = true;
    stream.run().pageCounter = 3;
    EXPECT_TRUE(stream.beginPage(1, 1));
    EXPECT_EQ("", out.take());
    EXPECT_FALSE(stream.run().skip);
    stream.run().pageCounter = 2; // not selected on a front pass of S 2
    // An unselected page is not an error: the call returns true and sends nothing.
    EXPECT_TRUE(stream.beginPage(2, 1));
    EXPECT_EQ("", out.take());
}

} // namespace

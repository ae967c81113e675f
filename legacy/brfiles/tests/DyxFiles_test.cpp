#include "legacy/brfiles/DyxFiles.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace legacy;
using testfiles::hex;
using testfiles::show;

namespace {

const CalendarDay kDay = {2026, 1, 2};

// 10 cells, 3 lines, page numbers from 5.
const char kDyx[] =
    "#dyx:1.0\r\n#mode:BR_J_E2\r\n#char/line:10\r\n#line/page:3\r\n#header:yes\r\n#pageno:yes\r\n"
    "#firstpageno:5\r\n#hastenji:yes\r\n#hastext:yes\r\n@tenji\r\nTTI\r\nCAB\r\nRCD\r\nTNEXT\r\nPEF\r\n@endtenji\r\n"
    "@text\r\nT       5\r\nCab\r\nRcd\r\nT       6\r\nPef\r\n@endtext\r\n";

// Its braille section as a BES file, written by hand: the header (11 for
// 10 cells, 3 lines, the count 1 for two pages), then two page records:
// TI and its number #E right-aligned, AB going on, CD ending a paragraph;
// NEXT and #F, EF ending the page; the last page completed.
std::string besOfDyx() {
    std::string h = "%BET400%" + std::string(12, ' ') + "E511 3     1   " + std::string(477, ' ') + "\xff\xff\xffT" +
                    std::string(508, ' ') + "\xff";
    return h + hex("15 00 FD BE AA A0 A0 A0 A0 A0 A0 DC B1  FE A1 A3  FE A9 B9 0D  FE") +
           hex("14 00 FD BD B1 CD BE A0 A0 A0 A0 DC AB  FE B1 AB 0C  FE 0D FE FF");
}

TEST(DyxFiles, BrailleSectionToBes) {
    std::string bes;
    ASSERT_TRUE(dyxToBes(kDyx, &bes, kDay));
    EXPECT_EQ(show(bes), show(besOfDyx()));
}

TEST(DyxFiles, WithoutTitleLines) {
    std::string dyx = "#char/line:10\n#line/page:2\n#header:no\n#pageno:no\n@tenji\nCAB\nRCD\nREF\n@endtenji\n";
    std::string bes;
    ASSERT_TRUE(dyxToBes(dyx, &bes, kDay));
    // A title of two blanks opens each page of two lines (title and one
    // line); each record's length counts its own two bytes.
    EXPECT_EQ(show(bes.substr(1025)), show(hex("09 00 FD A0 A0 FE A1 A3 FE") + hex("0A 00 FD A0 A0 FE A9 B9 0D FE") +
                                           hex("0A 00 FD A0 A0 FE B1 AB 0D FE FF")));
    EXPECT_EQ(bes.substr(31, 4), "2   ");
}

TEST(DyxFiles, RefusedFiles) {
    std::string bes;
    EXPECT_FALSE(dyxToBes("#char/line:10\n", &bes, kDay));
    EXPECT_FALSE(dyxToBes("#firstpageno:100\n@tenji\n@endtenji\n", &bes, kDay));
    EXPECT_FALSE(dyxToBes("#char/line:-1\n@tenji\n@endtenji\n", &bes, kDay));
    std::string text;
    EXPECT_FALSE(dyxToText("#hastext:no\n@tenji\n@endtenji\n", &text));
    EXPECT_FALSE(dyxToText("@tenji\n@endtenji\n", &text));
}

TEST(DyxFiles, TextSection) {
    std::string text;
    ASSERT_TRUE(dyxToText(kDyx, &text));
    EXPECT_EQ(text, "abcd\r\nef\f");
}

TEST(DyxFiles, InformationOfADyx) {
    std::string info;
    EXPECT_EQ(dyxToInfo(kDyx, &info), DyxInfoWritten);
    EXPECT_EQ(info, "char/line:10\nline/page:3\nmode:BR_J_E2\nT       5\nCab\nRcd\nT       6\nPef\n");
    EXPECT_EQ(dyxToInfo("#hastext:no\n@tenji\n@endtenji\n", &info), DyxInfoWritten);
    EXPECT_EQ(info, "char/line:32\nline/page:22\nmode:BR_J_E2\n");
    EXPECT_EQ(dyxToInfo("@tenji\n@endtenji\n", &info), DyxInfoNoText);
}

const char kInfo[] = "char/line:10\nline/page:3\nmode:BR_J_E2\nT       5\nCab\nRcd\nT       6\nPef\n";

// The page number field moves to begin at the fifth position from the
// end; a page ends at its form feed or after its lines.
const char kAssembled[] = "#dyx:1.0\n#mode:BR_J_E2\n#char/line:10\n#line/page:3\n#header:yes\n#pageno:yes\n"
                          "#firstpageno:5\n#hastenji:yes\n#hastext:yes\n@tenji\nTTI   #E\nCAB\nRCD\nTNEXT #F\nPEF\n"
                          "@endtenji\n@text\nT       5\nCab\nRcd\nT       6\nPef\n@endtext\n";

TEST(DyxFiles, Assembly) {
    DyxAssembly job;
    job.firstPageNumber = 5;
    std::string dyx;
    ASSERT_TRUE(assembleDyx(besOfDyx(), kInfo, job, &dyx));
    EXPECT_EQ(dyx, kAssembled);

    job.pageNumbers = false;
    ASSERT_TRUE(assembleDyx(besOfDyx(), kInfo, job, &dyx));
    EXPECT_NE(dyx.find("#pageno:no\n#firstpageno:1\n"), std::string::npos);
    job.pageNumbers = true;
    job.firstPageNumber = 0;
    ASSERT_TRUE(assembleDyx(besOfDyx(), kInfo, job, &dyx));
    EXPECT_NE(dyx.find("#pageno:yes\n#firstpageno:-1\n"), std::string::npos);
    // Braille input: the number of the first title line.
    job.inputType = BesFile;
    ASSERT_TRUE(assembleDyx(besOfDyx(), kInfo, job, &dyx));
    EXPECT_NE(dyx.find("#pageno:yes\n#firstpageno:5\n"), std::string::npos);
    EXPECT_FALSE(assembleDyx("short", kInfo, job, &dyx));
}

TEST(DyxFiles, AssemblyReplacesTheOutputInOneStep) {
    testfiles::Folder folder;
    std::string bes = folder.file("job.bes"), info = folder.file("job.eil"), out = folder.file("book.dyx");
    testfiles::write(bes, besOfDyx());
    testfiles::write(info, kInfo);
    // The output is the job's own input.
    testfiles::write(out, kDyx);
    DyxAssembly job;
    job.firstPageNumber = 5;
    ASSERT_TRUE(assembleDyxFile(bes, info, out, job));
    std::string expected;
    for (const char* p = kAssembled; *p; ++p)
        expected += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    EXPECT_EQ(testfiles::read(out), expected);
    EXPECT_FALSE(testfiles::exists(out + ".$$$"));
    // A job whose files are missing leaves the output as it was.
    EXPECT_FALSE(assembleDyxFile(folder.file("none.bes"), info, out, job));
    EXPECT_EQ(testfiles::read(out), expected);
}

TEST(DyxFiles, FilesOfAJob) {
    testfiles::Folder folder;
    std::string dyx = folder.file("in.dyx");
    testfiles::write(dyx, kDyx);
    ASSERT_TRUE(dyxToBesFile(dyx, folder.file("out.bes"), kDay));
    EXPECT_EQ(testfiles::read(folder.file("out.bes")), besOfDyx());
    ASSERT_TRUE(dyxToTextFile(dyx, folder.file("out.txt")));
    EXPECT_EQ(testfiles::read(folder.file("out.txt")), "abcd\r\nef\f");
    ASSERT_EQ(dyxToInfoFile(dyx, folder.file("out.eil")), DyxInfoWritten);
    EXPECT_EQ(testfiles::read(folder.file("out.eil")).substr(0, 14), "char/line:10\r\n");
    EXPECT_FALSE(dyxToBesFile(folder.file("missing.dyx"), folder.file("x.bes"), kDay));
}

TEST(DyxFiles, TitlePageNumbers) {
    struct Case { const char* title; int number; bool on; const char* out; };
    const Case cases[] = {
        {"TITLE", 5, true, "TITLE   #E"},     {"TITLE   #A", 5, true, "TITLE   #E"},
        {"TITLE   #A", 5, false, "TITLE"},    {"  ", 12, true, "       #AB"},
        {"TITLE", 0, true, "TITLE"},          {"A#B CD", 3, false, "A#B CD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeTitlePageNumber(c.title, 10, c.number, c.on), c.out) << c.title;
}

} // namespace

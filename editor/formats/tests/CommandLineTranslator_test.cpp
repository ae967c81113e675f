#include "editor/formats/CommandLineTranslator.h"

#include "editor/formats/LegacyConverter.h"
#include "editor/formats/TextFileReader.h"
#include "editor/formats/tests/ImportTestSupport.h"
#include "editor/testsupport/TestData.h"
#include "standins/vrnconv/Vrnconv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string ascii(const PathString& s) { return narrow(s); }

// A round trip: the arguments are quoted, joined into one command line and split again, and must
// come back unchanged. The quoted form is also compared by itself, so that two matching mistakes
// in quoting and splitting cannot cancel out.
TEST(WindowsCommandLine, QuotedArgumentsSplitBackAsTheyWere) {
    // Quotes are added for a blank, a tab, a quote or an empty argument, and backslashes are
    // doubled just where a quote follows. Thus a\\"b has its two backslashes doubled to four and
    // gets a fifth to escape the quote. A final backslash in a quoted path is doubled as well, or
    // it would escape the closing quote.
    const struct {
        const char16_t* arg;
        const char* quoted;
    } cases[] = {
        {u"plain", "plain"},
        {u"C:\\a b\\in.txt", "\"C:\\a b\\in.txt\""},
        {u"", "\"\""},
        {u"tab\there", "\"tab\there\""},
        {u"say \"hi\"", "\"say \\\"hi\\\"\""},
        {u"C:\\dir with blank\\", "\"C:\\dir with blank\\\\\""},
        {u"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
        {u"no\\blank\\", "no\\blank\\"},
    };
    // The program name has to come first, since splitting starts with it; the arguments therefore
    // come back shifted by one.
    PathString line = widePath(u"vrnconv.exe");
    for (const auto& c : cases) {
        PathString arg = widePath(c.arg);
        EXPECT_EQ(ascii(quoteWindowsArgument(arg)), c.quoted) << c.quoted;
        line.append(' ');
        line.append(quoteWindowsArgument(arg));
    }
    std::vector<PathString> back = splitWindowsCommandLine(line);
    // Must hold before the loop below, which reads back[i + 1] for the last case too.
    ASSERT_EQ(back.size(), sizeof cases / sizeof cases[0] + 1);
    EXPECT_EQ(ascii(back[0]), "vrnconv.exe");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(ascii(back[i + 1]), ascii(widePath(cases[i].arg))) << i;
}

TEST(WindowsCommandLine, SplitsByTheStartUpRules) {
    // Three backslashes before a quote give one backslash and a literal quote. A doubled quote
    // inside a quoted part is one quote, an open quote runs to the end of the line, and "" is an
    // empty argument. A run of blanks separates just once.
    const struct {
        const char16_t* line;
        std::vector<std::string> args;
    } cases[] = {
        {u"\"C:\\Program Files\\x.exe\" a  b", {"C:\\Program Files\\x.exe", "a", "b"}},
        {u"x.exe a\\\\\\\"b \"c\"\"d\" e\\f", {"x.exe", "a\\\"b", "c\"d", "e\\f"}},
        {u"x.exe \"open", {"x.exe", "open"}},
        {u"x.exe \"\" z", {"x.exe", "", "z"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const PathString& a : splitWindowsCommandLine(widePath(c.line)))
            got.push_back(ascii(a));
        EXPECT_EQ(got, c.args) << ascii(widePath(c.line));
    }
}

TEST(CommandLineTranslator, CommandLineOfTheSettings) {
    // The settings are, in order, columns, lines, first page, page numbers and mode. Page numbers
    // switched off add -FN; switched on they add nothing.
    const struct {
        TranslatorSettings s;
        const char* line;
    } cases[] = {
        {{32, 22, 1, true, 1}, "vrnconv.exe \"C:\\t m\\in.txt\" out.dyx -EK1 -FC32 -FL22 -FP1"},
        {{28, 18, 5, false, 3}, "vrnconv.exe \"C:\\t m\\in.txt\" out.dyx -EJ1 -FC28 -FL18 -FP5 -FN"},
        {{40, 25, 2, true, 8}, "vrnconv.exe \"C:\\t m\\in.txt\" out.dyx -EN2 -FC40 -FL25 -FP2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ascii(translatorCommandLine(widePath(u"C:\\t m\\in.txt"), widePath(u"out.dyx"), c.s)), c.line);
    // Modes count from 1 and their options follow no regular pattern, so the table spells them
    // out. A mode outside 1 to 8 gives a null pointer, not an empty string.
    const char* options[] = {"-EK1", "-EK2", "-EJ1", "-EN1", "-EG1", "-EG2", "-EJ2", "-EN2"};
    for (int m = 1; m <= 8; ++m)
        EXPECT_STREQ(translatorModeOption(m), options[m - 1]);
    EXPECT_EQ(translatorModeOption(0), nullptr);
    EXPECT_EQ(translatorModeOption(9), nullptr);
}

TEST(CommandLineTranslator, SettingsFromTheTemplateOrTheRequest) {
    PathString tmpl = testDataFile("template.vrf3");
    DocFileSpec request;
    request.initForOpenAs(FileFormat::Txt);
    // For a text to be opened this field carries the language, which ends up as the mode.
    request.lineEndOrLang = 3;
    TranslatorSettings s;
    // No template of the request: the request's language is the mode.
    ASSERT_TRUE(readTranslatorSettings(request, tmpl, &s));
    EXPECT_EQ(s.mode, 3);
    EXPECT_STREQ(translatorModeOption(s.mode), "-EJ1");
    EXPECT_EQ(s.columns, 28);
    EXPECT_EQ(s.lines, 18);
    EXPECT_EQ(s.firstPage, 5);
    EXPECT_TRUE(s.pageNumbers);
    // Its page sizes replace the template's braille geometry.
    request.hasPageSizes = true;
    // Index 2 is the braille layer, whose geometry the translator is given.
    request.pageColumns[2] = 30;
    request.pageLines[2] = 20;
    ASSERT_TRUE(readTranslatorSettings(request, tmpl, &s));
    EXPECT_EQ(s.columns, 30);
    EXPECT_EQ(s.lines, 20);
    // A template named by the request rules: its language is the mode.
    request.hasTemplate = true;
    request.templatePath.assign(tmpl);
    // The empty default path proves that the values come from the request's own template. The page
    // sizes set above are still in the request, yet the columns are 28 again and not 30: a named
    // template overrides them.
    ASSERT_TRUE(readTranslatorSettings(request, PathString(), &s));
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.columns, 28);
    // A named template that cannot be read is a failure, with no falling back to the default
    // passed beside it.
    request.templatePath.assign(testDataFile("no-such.vrf3"));
    EXPECT_FALSE(readTranslatorSettings(request, tmpl, &s));
}

// A final line end opens no further line, so "a\r\n\r\n" is two lines and not three. In the layout
// the blank at a break stays on the upper line even beyond the width: "AB CD " has 6 characters
// for 5 cells. Empty text has no lines, but an empty braille paragraph still takes one.
TEST(Vrnconv, LinesAndBrailleLayout) {
    EXPECT_EQ(splitTextLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(splitTextLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(splitTextLines(""), std::vector<std::string>{});
    EXPECT_EQ(layBrailleLines("AB CD EF", 5), (std::vector<std::string>{"AB CD ", "EF"}));
    EXPECT_EQ(layBrailleLines("ABCDEFG", 3), (std::vector<std::string>{"ABC", "DEF", "G"}));
    EXPECT_EQ(layBrailleLines("", 3), std::vector<std::string>{""});
}

class TranslatorRun : public ImportFolderTest {
protected:
    // Both file names contain blanks, so a run works only if the paths are quoted on the command
    // line.
    PathString input() { return at(u"in put.txt"); }
    PathString output() { return at(u"out put.dyx"); }
    DocFileSpec request() {
        DocFileSpec r;
        r.initForOpenAs(FileFormat::Txt);
        r.lineEndOrLang = 2;
        return r;
    }
};

TEST_F(TranslatorRun, TranslatesAFileInAFolderWithBlanks) {
    ASSERT_TRUE(putFile(input(), "ABC\r\n\r\n123 abc def\r\n"));
    // The output exists beforehand as an empty file, which the program has to fill.
    ASSERT_TRUE(putFile(output(), ""));
    runCommandLineTranslator(input(), request(), output(), standinInstallation(), testDataFile("template.vrf3"));
    std::string dyx = getFile(output());
    // Mode 2 comes from request(); the geometry and first page below come from the template.
    EXPECT_NE(dyx.find("#mode:BR_J_E2\r\n"), std::string::npos) << dyx;
    EXPECT_NE(dyx.find("#char/line:28\r\n#line/page:18\r\n"), std::string::npos) << dyx;
    EXPECT_NE(dyx.find("#firstpageno:5\r\n"), std::string::npos) << dyx;
    ConvertedDocument record;
    ASSERT_EQ(LegacyConverter().readDyx(output(), &record, 0, 0), LegacyConverter::DyxRead);
    EXPECT_EQ(record.mode, 2);
    EXPECT_EQ(record.cellsPerLine, 28);
    EXPECT_EQ(record.textParagraphs, (std::vector<std::string>{"ABC", "", "123 abc def"}));
    // The empty paragraph in the middle must keep its place in the text, kana and braille layers,
    // as they are matched by index.
    ASSERT_EQ(record.brailleParagraphs.size(), 3u);
    EXPECT_FALSE(record.brailleParagraphs[0].empty());
    EXPECT_TRUE(record.brailleParagraphs[1].empty());
    EXPECT_FALSE(record.brailleParagraphs[2].empty());
    EXPECT_EQ(record.kanaParagraphs.size(), 3u);
}

// Thirty equal paragraphs of 23 characters at 12 cells need at least two lines apiece, so they run
// over several pages of 10 lines. Equal braille in the first and last paragraph shows that the
// breaks between lines and pages do not change the text read back.
TEST_F(TranslatorRun, LongParagraphsBreakAcrossLinesAndPages) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "abc def ghi jkl mno pqr\r\n";
    ASSERT_TRUE(putFile(input(), text));
    DocFileSpec r = request();
    r.hasPageSizes = true;
    r.pageColumns[2] = 12;
    r.pageLines[2] = 10;
    runCommandLineTranslator(input(), r, output(), standinInstallation(), testDataFile("template.vrf3"));
    ConvertedDocument record;
    ASSERT_EQ(LegacyConverter().readDyx(output(), &record, 0, 0), LegacyConverter::DyxRead);
    EXPECT_EQ(record.cellsPerLine, 12);
    EXPECT_EQ(record.linesPerPage, 10);
    ASSERT_EQ(record.brailleParagraphs.size(), 30u);
    EXPECT_EQ(record.brailleParagraphs[0], record.brailleParagraphs[29]);
    EXPECT_GT(record.brailleParagraphs[0].size(), 12u);
}

TEST_F(TranslatorRun, FailuresAreErrors) {
    ASSERT_TRUE(putFile(input(), "ABC\r\n"));
    DocFileSpec withTemplate = request();
    withTemplate.hasTemplate = true;
    withTemplate.templatePath.assign(at(u"missing.vrf3"));
    PathString stale = at(u"stale.dyx");
    struct Case {
        const char* what;
        unsigned code;
        // The calls are wrapped in functions so that errorCodeOf can run them and catch what they
        // raise.
        std::function<void()> call;
    } cases[] = {
        {"no template", 111,
         [&] { runCommandLineTranslator(input(), withTemplate, output(), standinInstallation(), PathString()); }},
        {"no program", 115,
         [&] {
             runCommandLineTranslator(input(), request(), output(), at(u"nowhere"), testDataFile("template.vrf3"));
         }},
        // The program fails (no input): a .dyx left from before must not count.
        {"failing program, stale output", 115,
         [&] {
             // An ASSERT inside a lambda leaves the lambda alone. No error is raised then, so the
             // code comparison fails as well.
             ASSERT_TRUE(putFile(stale, "#dyx:1.0\r\n"));
             runCommandLineTranslator(at(u"gone.txt"), request(), stale, standinInstallation(),
                                      testDataFile("template.vrf3"));
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorCodeOf(c.call), c.code) << c.what;
}

} // namespace

/*
 * Feeds command lines to CommandJob::parse and checks the resulting mode, template, window flag
 * and files, or the error raised. Options fall into categories, and a second option of the same
 * category is refused, while options of different categories may be combined. Accepted and refused
 * lines have a table each, and every row is parsed by a fresh job so that nothing carries over
 * from the row before.
 */
#include "editor/app/core/CommandJob.h"

#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Built from data and length, so a zero unit inside the string would show up in the comparison
// instead of cutting it short.
std::u16string textOf(const KBL::TString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

std::u16string textOf(const PathString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

// The job holds files as full paths, so the relative names in the table are resolved the same way
// before comparing; the result depends on the current directory of the run.
PathString absolute(const char16_t* name) {
    PathString full;
    EXPECT_TRUE(getFullPath(PathString(reinterpret_cast<const unsigned short*>(name)), &full));
    return full;
}

struct Accepted {
    const char16_t* line;
    int mode;
    bool window;
    const char16_t* templateName;
    int templateKind;
    std::vector<const char16_t*> files;
    const char* note;
};

// A job without options has mode 5, a window and template kind 0. Mode options act in the order
// they are given: "-p" sets 1 and "-close" sets 8, so whichever comes last stays.
const Accepted kAccepted[] = {
    {u"vrn32", 5, true, u"", 0, {}, "no token after the program: the defaults"},
    {u"vrn32 -p -close", 8, true, u"", 0, {}, "close has a category of its own and comes later"},
    {u"vrn32 -close -p", 1, true, u"", 0, {}, "the later of the two sets the mode"},
    {u"vrn32 -T=a.vrf3", 5, true, u"a.vrf3", 5, {}, "user template with an equals sign"},
    {u"vrn32 /template:b.vrf3", 5, true, u"b.vrf3", 5, {}, "slash and colon"},
    {u"vrn32 -s=c.vrf3", 5, true, u"c.vrf3", 6, {}, "system template"},
    {u"vrn32 -t -n", 5, false, u"", 5, {}, "t directly followed by n: no name, no window"},
    {u"vrn32 -NOWINDOW -Debug", 5, false, u"", 0, {}, "names without regard to case"},
    {u"vrn32 \"a b.vrf3\" c.txt", 5, true, u"", 0, {u"a b.vrf3", u"c.txt"}, "quoted file, then another"},
    {u"vrn32 x=y.txt", 5, true, u"", 0, {u"x=y.txt"}, "a plain argument with an equals sign"},
    {u"vrn32 -open=d.vrf3", 5, true, u"", 0, {}, "open's value is no file"},
    {u"vrn32 -c e.txt", 6, true, u"", 0, {u"e.txt"}, "convert"},
    {u"vrn32 -sb -saveclose", 9, true, u"", 0, {}, "ink braille, then save and close"},
    {u"vrn32 -xprint", 10, true, u"", 0, {}, "xprint"},
    {u"vrn32 -p=", 5, true, u"", 0, {}, "an option with '=' at the end is dropped"},
    {u"C:\\Program Files\\vrn32.exe", 5, true, u"", 0, {u"Files\\vrn32.exe"},
     "an unquoted program path with a blank leaves a file"},
};

TEST(CommandJob, AcceptedLines) {
    for (const Accepted& c : kAccepted) {
        CommandJob job;
        ASSERT_NO_THROW(job.parse(c.line)) << c.note;
        EXPECT_EQ(job.mode, c.mode) << c.note;
        EXPECT_EQ(job.window, c.window) << c.note;
        EXPECT_EQ(job.templateName, std::u16string(c.templateName)) << c.note;
        EXPECT_EQ(job.templateKind, c.templateKind) << c.note;
        // Must stop the test on a mismatch, because the loop below indexes job.files by the
        // expected count.
        ASSERT_EQ(job.files.size(), c.files.size()) << c.note;
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(textOf(job.files[i]), textOf(absolute(c.files[i]))) << c.note;
    }
}

TEST(CommandJob, DebugAndInitialiseFlags) {
    CommandJob job;
    job.parse(u"vrn32 -debug -init");
    EXPECT_TRUE(job.debug);
    EXPECT_TRUE(job.initProfile);
    // The two options count in categories 0 and 1, one each, which is why they may stand together.
    EXPECT_EQ(job.categoryCounts[0], 1);
    EXPECT_EQ(job.categoryCounts[1], 1);
}

struct Refused {
    const char16_t* line;
    unsigned code;
    const char16_t* message;
};

// Code 158 names an option that is not known, code 162 the later of two options sharing a
// category. A file between them makes no difference: "-p a.vrf3 -st" is refused at "st".
const Refused kRefused[] = {
    {u"vrn32 -x", 158, u"不正なコマンドがあります。 : x"},
    {u"vrn32 /Bogus=1", 158, u"不正なコマンドがあります。 : Bogus"},
    {u"vrn32 -p a.vrf3 -st", 162, u"同じ分類のコマンドが複数あります : st"},
    {u"vrn32 -t=a -s=b", 162, u"同じ分類のコマンドが複数あります : s"},
    {u"vrn32 -close -saveclose", 162, u"同じ分類のコマンドが複数あります : saveclose"},
};

TEST(CommandJob, RefusedLines) {
    for (const Refused& c : kRefused) {
        CommandJob job;
        try {
            job.parse(c.line);
            ADD_FAILURE() << "accepted";
        } catch (ErrorMsg* e) {
            std::unique_ptr<ErrorMsg> owned(e);
            EXPECT_EQ(e->code, c.code);
            EXPECT_EQ(textOf(e->message), std::u16string(c.message));
            EXPECT_EQ(textOf(e->title), u"エラー " + std::u16string(c.code == 158 ? u"158" : u"162"));
        }
    }
}

TEST(CommandJob, TheTableEndsInARecordThatAnswersFalse) {
    // The lookup returns a reference and so always has a record to give. An unknown name yields
    // the closing one, recognised by its null shortName, whose handler can still be called.
    const CommandOption& none = findCommandOption(u"nothing");
    EXPECT_EQ(none.shortName, nullptr);
    EXPECT_FALSE(none.handler(nullptr, nullptr, 0));
    EXPECT_EQ(findCommandOption(u"SumiKana").value, 3);
}

} // namespace

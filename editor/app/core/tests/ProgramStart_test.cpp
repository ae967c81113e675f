/*
 * Checks what happens to files named at program start, handed over by another start, or dropped on
 * the editor. Each fixture test gets a new application with fake windows, a temporary folder and
 * cleared settings, and then looks at the document list, the recorded prompts or the thrown error.
 * The entry points differ in how they report trouble: startup files show a prompt, while a dropped
 * file throws to its caller.
 */
#include "editor/app/core/ProgramStart.h"

#include "AppTestSupport.h"
#include "editor/app/core/CommandJob.h"
#include "editor/app/core/InstanceHandover.h"
#include "editor/braille/FileBytes.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/settings/Registry.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

const unsigned short* w(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

// SetUp removes stored settings before the application is created, so no test starts from values
// an earlier one left behind.
class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(u"Software\\Vorel\\Vorel6\\App")));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(u"Software\\Vorel\\Vorel6\\Editor")));
        RegistryKey base;
        if (base.open(RegistryRoot::LocalMachine, PathString(w(u"Software\\Vorel\\Vorel6\\BASE")), RegistryAccess::All))
            base.deleteValue(w(u"Instdir"));
        ASSERT_TRUE(work.make(nullptr));
        app = Application::create(false, windows, standinInstall());
        ASSERT_TRUE(app);
    }
    void TearDown() override {
        // The application goes first, so that nothing it does while closing can bring back the
        // folder or the registry keys removed after it.
        app.reset();
        work.remove();
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(u"Software\\Vorel\\Vorel6\\App")));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(u"Software\\Vorel\\Vorel6\\Editor")));
    }
    // Puts the sample document into the temporary folder under the given name and returns its full
    // path. It uses EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    PathString copy(const char16_t* name) {
        PathString p = work.folder;
        p.append(w(u"\\"));
        p.append(w(name));
        std::string bytes;
        EXPECT_EQ(readFileBytes(appTestData("withhistory.vrf3"), &bytes), FileBytesResult::Done);
        EXPECT_EQ(writeFileBytes(p, bytes), FileBytesResult::Done);
        return p;
    }

    // Members are destroyed in reverse order, so the fake windows outlive the application that was
    // given them.
    FakeWindows windows;
    TempFolder work;
    std::unique_ptr<Application> app;
};

// The first value is the program itself, so the open line yields two files. The print line also
// names a file, yet yields none to open.
TEST_F(ProgramStartTest, OnlyTheOpenModeOpensTheNamedFiles) {
    CommandJob open, print;
    open.parse(u"vrn32 a.vrf3 b.vrf3");
    print.parse(u"vrn32 -p a.vrf3");
    EXPECT_EQ(startupFilesToOpen(open).size(), 2u);
    EXPECT_TRUE(startupFilesToOpen(print).empty());
}

TEST_F(ProgramStartTest, StartupFilesReplaceTheBlankDocument) {
    DocumentController* blank = app->newDefaultDocument();
    // The mark is what lets the startup file take the blank document's place, so the count stays
    // at 1 instead of rising to 2.
    blank->setDisposable(true);
    PathString file = copy(u"start.vrf3");
    ScriptedPrompt prompt;
    openStartupFile(*app, file, true);
    ASSERT_EQ(app->documentCount(), 1u);
    EXPECT_EQ(u16(app->document(0)->model().filePath()), u16(file));
    EXPECT_TRUE(prompt.shown.empty());

    // An unknown type and a second open are told, and change nothing.
    PathString odd = work.folder;
    odd.append(w(u"\\x.unknown"));
    openStartupFile(*app, odd, true);
    openStartupFile(*app, file, true);
    // The prompts come in call order: error 191 for the unknown type, then 120 for the file that
    // is already open.
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].caption, u"エラー 191");
    EXPECT_EQ(prompt.shown[0].text, u16(odd) + u" のファイルが開けません。");
    EXPECT_EQ(prompt.shown[1].caption, u"エラー 120");
    EXPECT_EQ(prompt.shown[1].style, unsigned(kPromptTopmost | kPromptIconError));
    EXPECT_EQ(app->documentCount(), 1u);
}

TEST_F(ProgramStartTest, AHandedOverLineOpensItsFile) {
    PathString file = copy(u"handed.vrf3");
    std::vector<PathString> files{file};
    openHandedOverLine(*app, handoverCommandLine(u"C:\\vrn32.exe", files));
    ASSERT_EQ(app->documentCount(), 1u);
    // The fake records the document last brought to the front, which must be the one just opened.
    EXPECT_EQ(windows.log.front, app->document(0)) << "brought forward";
    EXPECT_FALSE(app->document(0)->isDisposable());
}

TEST_F(ProgramStartTest, AHandedOverLineWithoutAFileMakesABlankDocument) {
    // The option carries no file and no document is open yet, so a blank one is made.
    openHandedOverLine(*app, u"vrn32 -p");
    ASSERT_EQ(app->documentCount(), 1u);
    EXPECT_FALSE(app->document(0)->model().hasFile());
    EXPECT_FALSE(app->document(0)->isDisposable()) << "only the start's own blank document gives way";
    // With a document open, a line without a file opens nothing new.
    openHandedOverLine(*app, u"vrn32 relative.vrf3");
    EXPECT_EQ(app->documentCount(), 1u);
}

TEST_F(ProgramStartTest, ADroppedFileOpensOrRaisesItsOwnError) {
    PathString file = copy(u"dropped.vrf3");
    openDroppedFile(*app, file);
    ASSERT_EQ(app->documentCount(), 1u);
    EXPECT_EQ(u16(app->document(0)->model().filePath()), u16(file));

    struct Case {
        PathString path;
        unsigned code;
    };
    PathString odd = work.folder;
    odd.append(w(u"\\x.unknown"));
    // The second case fails only because the same file was opened above. An unknown type gives 122
    // here, where the startup path shows 191.
    const Case cases[] = {{odd, 122u}, {file, 120u}};
    for (const Case& c : cases) {
        try {
            openDroppedFile(*app, c.path);
            ADD_FAILURE() << "opened " << c.code;
        } catch (ErrorMsg* e) {
            // The error is thrown as a pointer, so the catcher takes ownership and must delete it.
            std::unique_ptr<ErrorMsg> owned(e);
            EXPECT_EQ(e->code, c.code);
        }
    }
    EXPECT_EQ(app->documentCount(), 1u);
}

TEST_F(ProgramStartTest, TheStandardErrorLine) {
    CommandJob job;
    try {
        job.parse(u"vrn32 -zz");
        FAIL() << "accepted";
    } catch (ErrorMsg* e) {
        std::unique_ptr<ErrorMsg> owned(e);
        // The line joins the code, the message and the offending option without its dash, and ends
        // with a line break.
        EXPECT_EQ(standardErrorLine(*e), u"エラー 158 : 不正なコマンドがあります。 : zz\n");
    }
}

} // namespace

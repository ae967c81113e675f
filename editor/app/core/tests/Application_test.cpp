/*
 * Takes Application from creation to quitting: which stored settings it takes over, how documents
 * open, close and give way to one another, and how install, dictionary and template folders are
 * found. Settings are read at creation and reach the registry when the application is destroyed,
 * so the tests write registry values before start() and read them back after app.reset(). The
 * fixture clears the per-user keys and supplies a temporary folder for document files. FakeWindows
 * logs what is asked of the windows and holds the choice given when a changed document is closed.
 */
#include "editor/app/core/Application.h"

#include "AppTestSupport.h"
#include "editor/braille/FileBytes.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileFormat.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/files/UserTemplateList.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/Registry.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

const unsigned short* w(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

std::u16string storedValue(const char16_t* key, const char16_t* name) {
    RegistryKey k;
    KBL::TString<unsigned short> v;
    if (!k.open(RegistryRoot::CurrentUser, PathString(w(key)), RegistryAccess::Read) || !k.readString(w(name), &v))
        return u"<none>";
    return u16(v);
}

// An ASSERT in a helper leaves the helper alone; the calling test runs on with the failure
// recorded.
void store(const char16_t* key, const char16_t* name, const char16_t* value) {
    RegistryKey k;
    ASSERT_TRUE(k.create(RegistryRoot::CurrentUser, PathString(w(key)), RegistryAccess::All));
    ASSERT_TRUE(k.writeString(w(name), PathString(w(value))));
}

// gtest's ASSERT macros need a void function, so a failed read is only recorded here and the
// caller goes on to compare whatever was read.
std::string bytesOfFile(const PathString& path) {
    std::string b;
    EXPECT_EQ(readFileBytes(path, &b), FileBytesResult::Done);
    return b;
}

const char16_t kApp[] = u"Software\\Vorel\\Vorel6\\App";
const char16_t kEditor[] = u"Software\\Vorel\\Vorel6\\Editor";

class ApplicationTest : public ::testing::Test {
protected:
    // Clearing before the test as well as after it removes what an aborted run left behind.
    // Instdir has to go because a stored install folder is preferred to the start folder given to
    // create; a machine key that cannot be opened is passed over.
    void SetUp() override {
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(kApp)));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(kEditor)));
        RegistryKey base;
        if (base.open(RegistryRoot::LocalMachine, PathString(w(u"Software\\Vorel\\Vorel6\\BASE")), RegistryAccess::All))
            base.deleteValue(w(u"Instdir"));
        ASSERT_TRUE(work.make(nullptr));
    }
    void TearDown() override {
        // The application stores its settings as it is destroyed, so it must go before the keys
        // are deleted. In the other order the keys would be back for the next test.
        app.reset();
        work.remove();
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(kApp)));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(kEditor)));
    }
    // May be called again within a test, but only after app.reset(). A plain second call would
    // create the new application before the assignment destroys the old one, so the new one would
    // miss the settings the old one stores on its way out.
    void start() {
        app = Application::create(false, windows, standinInstall());
        ASSERT_TRUE(app) << "the stand-in engine starts the translator";
    }
    // Tests work on a copy, so saves and backups never touch the fixture file itself. Each caller
    // picks the name, which also decides the names of the files beside it: "byname.vrf3" gets
    // "byname.bak".
    PathString workFile(const char16_t* name, const char* fixture) {
        PathString p = work.folder;
        p.append(w(u"\\"));
        p.append(w(name));
        std::string bytes;
        EXPECT_EQ(readFileBytes(appTestData(fixture), &bytes), FileBytesResult::Done);
        EXPECT_EQ(writeFileBytes(p, bytes), FileBytesResult::Done);
        return p;
    }
    DocFileSpec nativeOpen() {
        DocFileSpec r;
        r.initForOpenAs(FileFormat::Vrf3);
        r.category = FileFormat::NativeDocument;
        return r;
    }

    FakeWindows windows;
    TempFolder work;
    // Declared after windows and work, and so destroyed before them, because the application is
    // handed a reference to windows.
    std::unique_ptr<Application> app;
};

TEST_F(ApplicationTest, FirstRunWritesTheDefaultsWithTheirStamp) {
    start();
    EXPECT_FALSE(app->storedSettingsLoaded());
    EXPECT_EQ(u16(app->installDir()), u16(standinInstall())) << "an empty Instdir: the start folder";
    app.reset();
    // Readable only after the reset above. The stamp "0" written here is what the next start
    // compares to decide whether stored settings count.
    EXPECT_EQ(storedValue(kApp, u"RegistorySetVersion"), u"0");
    EXPECT_EQ(storedValue(kApp, u"DefaultTemplateNum"), u"9");
    EXPECT_EQ(storedValue(kEditor, u"FileSaveUndo"), u"0");
}

TEST_F(ApplicationTest, StoredSettingsCountOnlyWithTheCurrentStamp) {
    store(kApp, u"RegistorySetVersion", u"0");
    store(kApp, u"DefaultTemplateNum", u"3");
    start();
    EXPECT_TRUE(app->storedSettingsLoaded());
    EXPECT_EQ(app->appSettings().getInt(AppSetting::DefaultTemplateNum), 3);
    app.reset();

    // Only the stamp changes; the stored template number is still 3. Reading 9 below therefore
    // shows that a differing stamp discards the stored values, and the exit then writes 9 and the
    // stamp "0" over them.
    store(kApp, u"RegistorySetVersion", u"1");
    start();
    EXPECT_FALSE(app->storedSettingsLoaded());
    EXPECT_EQ(app->appSettings().getInt(AppSetting::DefaultTemplateNum), 9);
    app.reset();
    EXPECT_EQ(storedValue(kApp, u"DefaultTemplateNum"), u"9") << "overwritten with the defaults";
    EXPECT_EQ(storedValue(kApp, u"RegistorySetVersion"), u"0");
}

// The work folder holds no engine, so create answers with a null pointer. The prompt has to exist
// before create runs in order to catch the message.
TEST_F(ApplicationTest, NoTranslatorNoApplication) {
    ScriptedPrompt prompt; // the translator reports its own failure
    app = Application::create(false, windows, work.folder);
    EXPECT_FALSE(app);
}

TEST_F(ApplicationTest, TheBlankStartDocumentGivesWayToTheFirstFile) {
    start();
    // The count belongs to the whole process, not to this application, so the expected name is
    // worked out from it: with 4 documents created by earlier tests the blank one is number 5.
    int before = DocumentController::createdCount();
    DocumentController* blank = app->newDefaultDocument();
    ASSERT_TRUE(blank);
    blank->setDisposable(true);
    std::string n = std::to_string(before + 1);
    EXPECT_EQ(blank->untitledName(), u"無題" + std::u16string(n.begin(), n.end()));
    EXPECT_FALSE(blank->model().hasFile());
    EXPECT_FALSE(blank->isModified());
    EXPECT_EQ(windows.log.shown, 1);

    PathString file = workFile(u"a.vrf3", "withhistory.vrf3");
    DocumentController* opened = app->openDocument(file, nativeOpen(), true);
    ASSERT_EQ(app->documentCount(), 2u);
    // Opening a file does not remove the blank document by itself, hence the count of 2 above.
    // This call closes it, and the blank pointer must not be used afterwards.
    app->closeDisposableDocuments();
    ASSERT_EQ(app->documentCount(), 1u);
    EXPECT_EQ(app->document(0), opened);
    EXPECT_EQ(windows.log.closed, 1);

    try {
        app->openDocument(file, nativeOpen(), true);
        ADD_FAILURE() << "opened twice";
    } catch (ErrorMsg* e) {
        // ErrorMsg is thrown as a pointer and belongs to whoever catches it; the unique_ptr frees
        // it at the end of the handler.
        std::unique_ptr<ErrorMsg> owned(e);
        EXPECT_EQ(e->code, 120u);
        EXPECT_EQ(u16(e->message), u16(file) + u" のファイルは既に開かれています。");
    }
    EXPECT_EQ(app->documentCount(), 1u);
    EXPECT_EQ(storedValue(kApp, u"LastOpenDir"), u"<none>") << "written only at exit";
    // The running settings already hold the opened file's folder, without a trailing backslash,
    // while the registry has nothing yet.
    EXPECT_EQ(u16(PathString(app->appSettings().getWString(AppSetting::LastOpenDir))), u16(work.folder));
}

TEST_F(ApplicationTest, AChangedBlankDocumentStays) {
    start();
    DocumentController* blank = app->newDefaultDocument();
    ASSERT_TRUE(blank);
    blank->setDisposable(true);
    // The mark must be set before the change: setModified takes it away, and
    // closeDisposableDocuments then passes the document over, leaving 2 open.
    blank->setModified(true);
    EXPECT_FALSE(blank->isDisposable()) << "the first change clears the mark";
    app->openDocument(workFile(u"b.vrf3", "withhistory.vrf3"), nativeOpen(), true);
    app->closeDisposableDocuments();
    EXPECT_EQ(app->documentCount(), 2u);
}

TEST_F(ApplicationTest, AStoredHistoryIsKeptOnlyWhenTheSettingsAllow) {
    start();
    DocumentController* kept = app->openDocument(workFile(u"c.vrf3", "withhistory.vrf3"), nativeOpen(), false);
    EXPECT_GT(kept->model().undoHistory()->count(), 0u);
    // The setting is consulted when a file is opened, so changing it between the two calls is
    // enough. The copies have different names because a file that is already open is refused.
    app->editorSettings().setBool(EditorSetting::FileLoadUndo, false);
    DocumentController* dropped = app->openDocument(workFile(u"d.vrf3", "withhistory.vrf3"), nativeOpen(), false);
    EXPECT_EQ(dropped->model().undoHistory()->count(), 0u);
}

TEST_F(ApplicationTest, QuitOnlyWhenEveryDocumentIsDisposable) {
    start();
    DocumentController* blank = app->newDefaultDocument();
    blank->setDisposable(true);
    app->openDocument(workFile(u"e.vrf3", "withhistory.vrf3"), nativeOpen(), false);
    // One ordinary document among the two is enough to refuse. The quit code still reads 999, so
    // no quit was asked for; after the blank one is closed and the remaining one marked, the same
    // call closes it and quits with 0.
    EXPECT_FALSE(app->quitIfOnlyDisposable());
    EXPECT_EQ(windows.log.quitCode, 999);
    app->closeDisposableDocuments();
    app->document(0)->setDisposable(true);
    EXPECT_TRUE(app->quitIfOnlyDisposable());
    EXPECT_EQ(app->documentCount(), 0u);
    EXPECT_EQ(windows.log.quitCode, 0);
}

TEST_F(ApplicationTest, CloseAllStopsAtTheFirstRefusal) {
    start();
    DocumentController* first = app->newDefaultDocument();
    app->newDefaultDocument();
    first->setModified(true);
    windows.log.closeChoice = DocumentWindow::CancelClose;
    // The unchanged second document would close without a question, yet it stays as well, because
    // the refusal for the first ends the whole run.
    EXPECT_FALSE(app->closeAllDocuments());
    EXPECT_EQ(app->documentCount(), 2u);
    windows.log.closeChoice = DocumentWindow::Discard;
    EXPECT_TRUE(app->closeAllDocuments());
    EXPECT_EQ(app->documentCount(), 0u);
    app->activateLastDocument(); // nothing to bring forward
    EXPECT_EQ(windows.log.front, nullptr);
}

TEST_F(ApplicationTest, AFreshUserInheritsTheMachinesAccessibilityChoice) {
    RegistryKey base;
    ASSERT_TRUE(base.create(RegistryRoot::LocalMachine, PathString(w(u"Software\\Vorel\\Vorel6\\BASE")),
                            RegistryAccess::All));
    ASSERT_TRUE(base.writeString(w(u"UseMSAA"), PathString(w(u"1"))));
    start();
    EXPECT_EQ(app->appSettings().getInt(AppSetting::UseMsaa), 1);
    // Leaving writes the current stamp along with the settings. The "0" stored next therefore
    // counts as the user's choice and wins over the machine's "1", which is still in place.
    app.reset();
    // Stored settings keep the user's own choice.
    store(kApp, u"UseMsaa", u"0");
    start();
    EXPECT_EQ(app->appSettings().getInt(AppSetting::UseMsaa), 0);
    // The fixture never removes this machine-wide value, so it would otherwise decide the setting
    // for later tests that start without stored settings.
    base.deleteValue(w(u"UseMSAA"));
}

TEST_F(ApplicationTest, InstallAndDictionaryFolders) {
    RegistryKey base;
    ASSERT_TRUE(base.create(RegistryRoot::LocalMachine, PathString(w(u"Software\\Vorel\\Vorel6\\BASE")),
                            RegistryAccess::All));
    PathString withSlash = standinInstall();
    withSlash.append(w(u"\\"));
    ASSERT_TRUE(base.writeString(w(u"Instdir"), withSlash));
    app = Application::create(false, windows, work.folder);
    ASSERT_TRUE(app) << "the stored install folder, not the start folder";
    EXPECT_EQ(u16(app->installDir()), u16(standinInstall())) << "without its trailing backslash";
    EXPECT_EQ(u16(PathString(app->baseSettings().getWString(BaseSetting::Instdir))), u16(standinInstall()));
    struct Case { const char16_t* setting; const char16_t* tail; };
    const Case cases[] = {{u"0", u"\\Vorel"}, {u"1", u"\\Vorel\\medical_dic"}, {u"2", u""}};
    // The folder follows the setting at each call, without a restart: "0" adds "\Vorel", "1" goes
    // on to its "medical_dic", and "2" gives the install folder itself.
    for (const Case& c : cases) {
        app->appSettings().setWString(AppSetting::BrailleDic, w(c.setting));
        EXPECT_EQ(u16(app->engineDictDir()), u16(standinInstall()) + c.tail);
    }
    PathString t;
    ASSERT_TRUE(app->templatePath(9, &t));
    EXPECT_EQ(u16(t), u16(standinInstall()) + u"\\etc\\template-2-18-32.vrf3");
    EXPECT_TRUE(app->registerTemplate(t));
    EXPECT_FALSE(app->registerTemplate(t)) << "registered once";
    app->userTemplates().remove(0);
    base.deleteValue(w(u"Instdir"));
}

TEST_F(ApplicationTest, CloseByPathSavesWhenAsked) {
    start();
    PathString file = workFile(u"byname.vrf3", "withhistory.vrf3");
    DocumentController* d = app->openDocument(file, nativeOpen(), false);
    EXPECT_FALSE(app->closeDocumentByPath(workFile(u"other.vrf3", "withhistory.vrf3"), true)) << "not open";
    // Marked as changed so that closing has something to save; the backup checked below is the
    // trace of that save.
    d->setModified(true);
    ASSERT_TRUE(app->closeDocumentByPath(file, true));
    EXPECT_EQ(app->documentCount(), 0u);
    PathString bak = work.folder;
    bak.append(w(u"\\byname.bak"));
    EXPECT_TRUE(fileExists(bak)) << "saved over its file, with a backup";

    // A text file is saved as a native document beside it.
    PathString text = work.folder;
    text.append(w(u"\\plain.txt"));
    ASSERT_EQ(writeFileBytes(text, "abc\r\n"), FileBytesResult::Done);
    DocFileSpec r;
    r.initForOpenAs(FileFormat::Txt);
    r.category = FileFormat::TextImport;
    DocumentController* t = app->openDocument(text, r, false);
    t->setModified(true);
    // The document is found by the path it was opened from, but the save goes to the same name
    // with the native extension: plain.txt produces plain.vrf3.
    ASSERT_TRUE(app->closeDocumentByPath(text, true));
    PathString native = work.folder;
    native.append(w(u"\\plain.vrf3"));
    EXPECT_NE(bytesOfFile(native).find("<doc ver=\"3.0\""), std::string::npos);
    EXPECT_EQ(bytesOfFile(text), "abc\r\n") << "the text file stays as it was";

    // Without the save flag nothing is written.
    d = app->openDocument(workFile(u"unsaved.vrf3", "withhistory.vrf3"), nativeOpen(), false);
    d->setModified(true);
    PathString unsavedBak = work.folder;
    unsavedBak.append(w(u"\\unsaved.bak"));
    ASSERT_TRUE(app->closeDocumentByPath(d->model().filePath(), false));
    // Saving over an existing file leaves a ".bak", as the first part shows, so its absence here
    // means that no save ran.
    EXPECT_FALSE(fileExists(unsavedBak));
}

} // namespace

/*
 * Exercises one document's controller: its untitled name, autosave, the question asked on closing,
 * and the backup made before a save. The fixture starts an application on cleared settings, and
 * the documents are obtained from it, as copies of a sample file or as untitled ones.
 * ScriptedPrompt supplies answers and keeps the messages shown, while FakeWindows logs titles and
 * backup errors and holds the window's choices. Two states are kept apart throughout: a document
 * may be unsaved while its latest changes are already autosaved.
 */
#include "editor/app/core/DocumentController.h"

#include "AppTestSupport.h"
#include "editor/app/core/Application.h"
#include "editor/braille/FileBytes.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileFormat.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/Registry.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

const unsigned short* w(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

// Widening the digits one by one is enough, since they are plain ASCII.
std::u16string numbered(const char16_t* prefix, int n) {
    std::string d = std::to_string(n);
    return prefix + std::u16string(d.begin(), d.end());
}

std::string bytesOf(const PathString& path) {
    std::string b;
    EXPECT_EQ(readFileBytes(path, &b), FileBytesResult::Done) << std::string(u16(path).begin(), u16(path).end());
    return b;
}

class ControllerTest : public ::testing::Test {
protected:
    // The keys are cleared before create reads them, so each test begins with the default
    // settings, among them FileSaveUndo switched off.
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
        // Destroying the application writes its settings, so this has to come before the keys are
        // deleted.
        app.reset();
        work.remove();
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(u"Software\\Vorel\\Vorel6\\App")));
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(w(u"Software\\Vorel\\Vorel6\\Editor")));
    }
    PathString inWork(const char16_t* name) {
        PathString p = work.folder;
        p.append(w(u"\\"));
        p.append(w(name));
        return p;
    }
    // Writes a fresh copy of the sample under the given name and opens it. The name fixes where
    // the test looks for the files beside it, such as "book.$$$" for "book.vrf3".
    DocumentController* openCopy(const char16_t* name) {
        PathString p = inWork(name);
        std::string bytes;
        EXPECT_EQ(readFileBytes(appTestData("withhistory.vrf3"), &bytes), FileBytesResult::Done);
        EXPECT_EQ(writeFileBytes(p, bytes), FileBytesResult::Done);
        DocFileSpec r;
        r.initForOpenAs(FileFormat::Vrf3);
        r.category = FileFormat::NativeDocument;
        return app->openDocument(p, r, true);
    }
    DocumentController* untitled() {
        DocumentController* d = app->newDefaultDocument();
        EXPECT_TRUE(d);
        PathString folder = work.folder;
        // An untitled document has no folder of its own and asks this callback for one. It is
        // pointed at the work folder, and the path is captured by value because the callback
        // outlives this function.
        d->autoSaveFolder = [folder](PathString* out) {
            out->assign(folder);
            return true;
        };
        return d;
    }

    FakeWindows windows;
    TempFolder work;
    std::unique_ptr<Application> app;
};

TEST_F(ControllerTest, UntitledNamesCountEveryDocumentOfTheRun) {
    DocumentController* a = untitled();
    // Read after the first document exists, so n is that document's own number. The next untitled
    // one takes n + 1 and c takes n + 2, although the first has been closed in between.
    int n = DocumentController::createdCount();
    EXPECT_EQ(a->untitledName(), numbered(u"無題", n));
    EXPECT_EQ(a->displayPath(), a->untitledName());
    EXPECT_EQ(windows.log.titles.back(), a->untitledName());
    a->window()->close();
    untitled();
    DocumentController* c = untitled();
    EXPECT_EQ(c->untitledName(), numbered(u"無題", n + 2)) << "closed documents keep their numbers";
}

TEST_F(ControllerTest, AutoSaveWritesThe20FormatBesideTheFile) {
    DocumentController* d = openCopy(u"book.vrf3");
    PathString dollar = inWork(u"book.$$$");
    // With no change since opening, autosave reports success without writing, so a true result
    // does not prove that a file exists.
    EXPECT_TRUE(d->autoSave());
    EXPECT_FALSE(fileExists(dollar)) << "nothing pending: nothing written";
    d->setModified(true);
    EXPECT_TRUE(d->autoSave());
    std::string bytes = bytesOf(dollar);
    EXPECT_NE(bytes.find("<doc ver=\"2.0\""), std::string::npos);
    EXPECT_TRUE(d->isModified()) << "autosave is no save";
    // Autosave clears only its own pending mark. The modified state stays, so closing the document
    // will still ask.
    EXPECT_FALSE(d->model().isAutosaveDirty());
}

TEST_F(ControllerTest, AutoSaveWithoutFileSaveUndoKeepsTheLiveHistory) {
    DocumentController* d = openCopy(u"hist.vrf3");
    unsigned count = d->model().undoHistory()->count();
    ASSERT_GT(count, 0u);
    d->setModified(true);
    ASSERT_TRUE(d->autoSave());
    // The history is left out of the file only. It must still be complete in memory, or undo would
    // stop working after the first autosave.
    EXPECT_EQ(d->model().undoHistory()->count(), count) << "the open document keeps its history";
    std::string bytes = bytesOf(inWork(u"hist.$$$"));
    EXPECT_EQ(bytes.find("<undoinfo ptr=\"1\""), std::string::npos) << "the file does without it";
    EXPECT_NE(bytes.find("</body>"), std::string::npos);
    // The recovery file opens as a document of its own.
    DocFileSpec r;
    // Opened as Vrf2 because autosave writes the 2.0 format, whatever the format of the document
    // it protects.
    r.initForOpenAs(FileFormat::Vrf2);
    r.category = FileFormat::NativeDocument;
    try {
        DocumentController* recovered = app->openDocument(inWork(u"hist.$$$"), r, false);
        EXPECT_EQ(recovered->model().undoHistory()->count(), 0u);
        EXPECT_EQ(recovered->model().paraCount(), d->model().paraCount());
    } catch (ErrorMsg* e) {
        std::unique_ptr<ErrorMsg> owned(e);
        std::u16string m = u16(e->message);
        ADD_FAILURE() << e->code << " " << std::string(m.begin(), m.end());
    }

    // The next autosave writes the same; the tree is whole again.
    d->setModified(true);
    ASSERT_TRUE(d->autoSave());
    // Equal bytes show that the first autosave left nothing behind in the tree, and the undo
    // element checked next is still in its place.
    EXPECT_EQ(bytesOf(inWork(u"hist.$$$")), bytes);
    EXPECT_NE(d->model().undoElement(), nullptr);
}

TEST_F(ControllerTest, AutoSaveWithFileSaveUndoWritesTheHistory) {
    // Counterpart of the test before: the same steps with the setting on put the history into the
    // file.
    app->editorSettings().setBool(EditorSetting::FileSaveUndo, true);
    DocumentController* d = openCopy(u"withundo.vrf3");
    d->setModified(true);
    ASSERT_TRUE(d->autoSave());
    EXPECT_NE(bytesOf(inWork(u"withundo.$$$")).find("<undoinfo ptr=\"1\""), std::string::npos);
}

TEST_F(ControllerTest, UntitledAutoSaveLeavesAnEarlierRunsFileAlone) {
    DocumentController* d = untitled();
    // A recovery file of the same name from an earlier run.
    PathString earlier = inWork((d->untitledName() + u".$$$").c_str());
    ASSERT_EQ(writeFileBytes(earlier, "earlier run"), FileBytesResult::Done);
    d->setModified(true);
    ASSERT_TRUE(d->autoSave());
    EXPECT_EQ(bytesOf(earlier), "earlier run");
    // The plain name is taken, so the document moves to the next free one: for number 5, "無題5.$$$"
    // exists and "無題5 (2).$$$" is used.
    EXPECT_EQ(u16(d->autoSavePath()), u16(inWork((d->untitledName() + u" (2).$$$").c_str())));
    // Later autosaves of the document keep its own file.
    d->setModified(true);
    ASSERT_TRUE(d->autoSave());
    // The chosen path is kept. A new search would find the document's own file in the way and move
    // on to another name each time.
    EXPECT_EQ(u16(d->autoSavePath()), u16(inWork((d->untitledName() + u" (2).$$$").c_str())));
}

TEST_F(ControllerTest, UntitledAutoSaveWithoutAFolderFails) {
    DocumentController* d = untitled();
    // Replaces the callback set by untitled(); answering false means that there is no folder to
    // write to.
    d->autoSaveFolder = [](PathString*) { return false; };
    d->setModified(true);
    ScriptedPrompt prompt;
    EXPECT_FALSE(d->autoSave());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].caption, u"自動保存エラー");
    EXPECT_NE(prompt.shown[0].text.find(u"自動保存先フォルダーが存在しません"), std::u16string::npos);
    // A failed autosave must leave the pending mark set, since without it the next call would take
    // the document as already written.
    EXPECT_TRUE(d->model().isAutosaveDirty()) << "the next tick tries again";
}

TEST_F(ControllerTest, TheCloseQuestion) {
    struct Case {
        int answer;     // the prompt's button
        bool mayClose;
        const char* note;
    };
    const Case cases[] = {
        {kPromptNo, true, "do not save"},
        {kPromptCancel, false, "cancel"},
        {0, false, "dismissed without a choice"},
    };
    for (const Case& c : cases) {
        DocumentController* d = untitled();
        // Asked before any change and before the prompt exists, so the question can only come from
        // the change made next.
        EXPECT_TRUE(d->queryClose()) << "an unchanged document closes unasked";
        d->setModified(true);
        ScriptedPrompt prompt({c.answer});
        EXPECT_EQ(d->queryClose(), c.mayClose) << c.note;
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].caption, u"ファイルがセーブされていません");
        EXPECT_EQ(prompt.shown[0].text, u"以下のファイルは保存されていません。保存しますか。\n" + d->untitledName());
        // Only the button set is compared; the mask removes the other bits of the style.
        EXPECT_EQ(prompt.shown[0].style & kPromptButtonsMask, kPromptButtonsYesNoCancel);
    }
    // The window's own dialog closed by its close box: no choice, no close.
    DocumentController* d = untitled();
    d->setModified(true);
    // The value -1 is no choice at all and has to count as a refusal, or closing the dialog would
    // lose the changes.
    windows.log.closeChoice = -1;
    EXPECT_FALSE(d->queryClose());
}

TEST_F(ControllerTest, SavingFromTheCloseQuestion) {
    DocumentController* d = openCopy(u"saved.vrf3");
    d->setModified(true);
    ScriptedPrompt prompt({kPromptYes});
    EXPECT_TRUE(d->queryClose());
    EXPECT_FALSE(d->isModified());
    EXPECT_TRUE(fileExists(inWork(u"saved.bak"))) << "the save kept a backup";
}

TEST_F(ControllerTest, BackupRotationAndItsFailures) {
    DocumentController* d = openCopy(u"rot.vrf3");
    PathString file = inWork(u"rot.vrf3");
    std::string original = bytesOf(file);
    ASSERT_EQ(writeFileBytes(inWork(u"rot.bak"), "older"), FileBytesResult::Done);
    // Rotation moves each file one step on: "older" passes from rot.bak to rot.$$$, and the
    // document's bytes take its place in rot.bak. The ".$$$" name is the one autosave uses beside
    // a file too.
    EXPECT_TRUE(d->backupExistingFile(file));
    EXPECT_EQ(bytesOf(inWork(u"rot.bak")), original);
    EXPECT_EQ(bytesOf(inWork(u"rot.$$$")), "older");
    // Takes the document's path, not the backup's, and removes the ".$$$" file derived from it.
    EXPECT_TRUE(d->removeBackupFile(file));
    EXPECT_FALSE(fileExists(inWork(u"rot.$$$")));

    // A read-only file cannot be rotated: told once, then silenced.
    ASSERT_EQ(writeFileBytes(file, original), FileBytesResult::Done);
    ASSERT_TRUE(FileSystem::setReadOnly(file, true));
    // Makes the window answer the first message with the wish to hear no more, which the
    // controller then remembers for itself.
    windows.log.silenceBackupErrors = true;
    {
        // The scope ends this prompt before the one for the other document is set up, so their
        // messages are counted separately.
        ScriptedPrompt prompt;
        EXPECT_FALSE(d->backupExistingFile(file));
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].caption, u"バックアップファイルエラー");
        EXPECT_TRUE(d->backupErrorsSilenced());
        EXPECT_FALSE(d->backupExistingFile(file));
        EXPECT_EQ(prompt.shown.size(), 1u) << "silenced";
    }
    // Another document is still told.
    DocumentController* other = untitled();
    ScriptedPrompt prompt;
    // The silence belongs to one controller, so the same file fails with a message again here. The
    // path is passed in, which lets an untitled document try it.
    EXPECT_FALSE(other->backupExistingFile(file));
    EXPECT_EQ(prompt.shown.size(), 1u);
    // Lifted so that the work folder can be cleared away with the file in it.
    FileSystem::setReadOnly(file, false);
}

TEST_F(ControllerTest, ASaveTellsOfAFailedRotationAndGoesOn) {
    DocumentController* d = openCopy(u"tell.vrf3");
    // A ".bak" the file cannot become: a folder with a file in it.
    PathString dollar = inWork(u"tell.bak");
    ASSERT_TRUE(FileSystem::createDirectory(dollar));
    PathString inside = dollar;
    inside.append(w(u"\\keep"));
    ASSERT_EQ(writeFileBytes(inside, "x"), FileBytesResult::Done);
    d->setModified(true);
    ScriptedPrompt prompt;
    // A failed backup is reported but does not stop the save, so the document ends up unmodified
    // even though no backup was made.
    EXPECT_TRUE(d->saveCommand()) << "the save itself goes on";
    EXPECT_FALSE(d->isModified());
    ASSERT_GE(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].caption, u"バックアップファイルエラー");
    // Every message shown was counted by the window as a backup error, so none came from the save
    // itself.
    EXPECT_EQ(windows.log.backupErrors, static_cast<int>(prompt.shown.size()));
    deleteFile(inside);
}

} // namespace

/*
 * Builds the editor's shared state, opens and closes documents on it, and takes it down again.
 * Start-up runs as profiles, template list, translator, file services, because later steps read
 * settings and folders from earlier ones. An opened file or template becomes a Document, which
 * adopt wraps in a controller, gives a window and appends to the list. Removal goes through
 * closeDocument, reached from the controller's onClosed callback or from destroyWindowOf.
 * Documents are given plain pointers to the translator, settings and file services, so they must
 * be deleted before those.
 */
#include "editor/app/core/Application.h"

#include "editor/app/core/SystemTemplates.h"
#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileFormat.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/files/UserTemplateList.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/Registry.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/prompt/Prompt.h"

#include <algorithm>

namespace {

const unsigned short* wide(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

std::u16string textOf(const KBL::TString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

// Compares spellings only, without regard to case: a short and a long name of one file count as
// different, so openDocument expands its path before searching.
bool samePath(const PathString& a, const PathString& b) {
    PathString other(b);
    return a.length() == b.length() && a.compareNoCase(other.cStr()) == 0;
}

void showError(const ErrorMsg& e) {
    promptMessageW(textOf(e.message), textOf(e.title), kPromptTopmost | kPromptIconError);
}

// The error travels as a heap pointer; whoever catches it must delete it.
[[noreturn]] void raisePathError(unsigned code, const char16_t* format, PathString path) {
    ErrorMsg* e = new ErrorMsg(code, static_cast<const char*>(nullptr));
    e->formatW(wide(format), path.cStr());
    throw e;
}

// The machine-wide accessibility choice a fresh user inherits.
bool readUseMsaa() {
    RegistryKey key;
    if (!key.open(RegistryRoot::LocalMachine, PathString(wide(u"Software\\Vorel\\Vorel6\\BASE")),
                  RegistryAccess::Read))
        return false;
    KBL::TString<unsigned short> value;
    // Only the first character decides: "1" and "10" both mean yes, while "0", an empty value or a
    // missing one means no.
    return key.readString(wide(u"UseMSAA"), &value, 256) && value.length() > 0 && value.data()[0] == '1';
}

} // namespace

namespace {

// Closes the window of a document; a window that does not report its end
// (or none at all) still takes the document out.
void destroyWindowOf(Application& a, DocumentController* d) {
    // Closing the window may run onClosed, which deletes the controller. The count shows this
    // without touching `d` again: 3 falling to 2 means it is gone, still 3 means it must be taken
    // out here.
    size_t before = a.documentCount();
    if (d->window())
        d->window()->close();
    if (a.documentCount() == before)
        a.closeDocument(d);
}

} // namespace

// The file operations' view of the application: its folders and settings,
// its documents, and its boxes through the prompt in force.
class Application::FileServices : public DocumentFileServices {
public:
    explicit FileServices(Application& a) : owner(a) {}
    void messageBox(const char* text, const char* caption, unsigned style) override {
        promptMessage(text, caption, style);
    }
    // The leading :: picks the function above; without it the method would call itself without
    // end.
    void showError(const ErrorMsg& error) override { ::showError(error); }
    // The document's controller tells the user of a failed rotation.
    bool backupExistingFile(const Document& document, const PathString& path) override {
        // A document still being read by openByType is not in the list yet, as adopt adds it
        // afterwards; the base class then does the work.
        DocumentController* c = controllerOf(document);
        return c ? c->backupExistingFile(path) : DocumentFileServices::backupExistingFile(document, path);
    }
    bool removeBackupFile(const Document& document, const PathString& path) override {
        DocumentController* c = controllerOf(document);
        return c ? c->removeBackupFile(path) : DocumentFileServices::removeBackupFile(document, path);
    }
    Document* findDocumentByPath(const PathString& path, const Document* skip) override {
        for (const auto& d : owner.documents)
            if (&d->document() != skip && d->model().hasFile() && samePath(d->model().filePath(), path))
                return &d->document();
        return nullptr;
    }

private:
    DocumentController* controllerOf(const Document& document) const {
        for (const auto& d : owner.documents)
            if (&d->document() == &document)
                return d.get();
        return nullptr;
    }

    Application& owner;
};

std::unique_ptr<Application> Application::create(bool initProfile, ApplicationWindows& windows,
                                                 const PathString& startFolder) {
    std::unique_ptr<Application> a(new Application(windows, startFolder));
    if (!a->start(initProfile))
        return nullptr;
    return a;
}

Application::Application(ApplicationWindows& w, const PathString& folder) : windows(w) {
    startFolder.assign(folder);
}

bool Application::start(bool initProfile) {
    base.reset(createBaseProfile());
    // Stored settings of another version (or none, on a first run) leave
    // the defaults in force; saving them at exit writes a current set with
    // its stamp.
    loadedStored = !initProfile && storedSettingsAreCurrent();
    app.reset(createAppProfile(loadedStored));
    editor.reset(createEditorProfile(loadedStored));
    templates.reset(new UserTemplateList(app.get()));
    templates->load();
    // A stored choice must not be overwritten, so the machine-wide value counts only while the
    // defaults are in force.
    if (!loadedStored)
        app->setBool(AppSetting::UseMsaa, readUseMsaa());

    translator_.reset(new BrailleTranslator());
    PathString corpusFolder(editor->getWString(EditorSetting::Corpus30gDataDir));
    PathString userDictionary;
    if (!translator_->init(installDir(), engineDictDir(), userDictionary, editor->getBool(EditorSetting::CorpusUnitTest),
                           corpusFolder, editor->getBool(EditorSetting::UseCorpus30g)))
        return false;
    translator_->setUseCorpusCorrection(editor->getBool(EditorSetting::UseCorpusCorrection));
    // Must exist before readEditorSettings, which fills its folder, template path and flags only
    // when it is there.
    files.reset(new FileServices(*this));
    readEditorSettings();
    return true;
}

Application::~Application() {
    // The documents go first: their editors use the translator and settings.
    documents.clear();
    // Documents were given its address, so it follows them. The template list was built on the App
    // settings and goes before them.
    files.reset();
    translator_.reset();
    templates.reset();
    editor.reset(); // each saves itself as it goes
    app.reset();
    base.reset();
}

void Application::readEditorSettings() {
    editingSettings.autoTrans = editor->getBool(EditorSetting::EditorAutoTrans);
    editingSettings.errorBeep = editor->getBool(EditorSetting::EditorErrorBeep);
    if (files) {
        PathString dir = installDir();
        dir.append(wide(u"\\"));
        files->installDir.assign(dir);
        files->defaultTemplatePath.assign(defaultTemplatePath());
        files->fileBackup = editor->getBool(EditorSetting::FileBackup);
        files->fileSaveUndo = editor->getBool(EditorSetting::FileSaveUndo);
    }
}

PathString Application::installDir() {
    PathString dir(base->getWString(BaseSetting::Instdir));
    if (dir.length() == 0)
        dir.assign(startFolder);
    // Callers append "\..." to the result, so one trailing backslash is cut: "D:\Ed\" gives
    // "D:\Ed". The length test comes first because an empty path has no last character.
    if (dir.length() > 0 && dir.data()[dir.length() - 1] == '\\') {
        dir.assign(dir.data(), dir.length() - 1);
        // The cut form is stored as well, even when it came from the start folder.
        base->setWString(BaseSetting::Instdir, dir.cStr());
    }
    return dir;
}

PathString Application::engineDictDir() {
    PathString dir = installDir();
    // For the install folder "D:\Ed", 0 gives "D:\Ed\Vorel", 1 gives "D:\Ed\Vorel\medical_dic",
    // and another number leaves "D:\Ed" itself.
    switch (app->getInt(AppSetting::BrailleDic)) {
    case 0:
        dir.append(wide(u"\\Vorel"));
        break;
    case 1:
        dir.append(wide(u"\\Vorel\\medical_dic"));
        break;
    }
    return dir;
}

bool Application::templatePath(int number, PathString* path, bool* isUserTemplate) {
    bool user = false;
    bool ok = resolveTemplatePath(number, installDir(), templates.get(), path, &user);
    if (isUserTemplate)
        *isUserTemplate = user;
    return ok;
}

PathString Application::defaultTemplatePath() {
    PathString p;
    templatePath(kDefaultTemplateNumber, &p);
    return p;
}

bool Application::registerTemplate(const PathString& path) {
    if (templates->contains(path))
        return false;
    templates->add(path);
    return true;
}

DocumentSettings Application::documentSettings() const {
    DocumentSettings s;
    s.fileSaveUndo = editor->getBool(EditorSetting::FileSaveUndo);
    s.fileLoadUndo = editor->getBool(EditorSetting::FileLoadUndo);
    s.useUndo = editor->getBool(EditorSetting::UseUndo);
    s.undoUnlimited = editor->getBool(EditorSetting::UndoSizeUnlimited);
    s.undoCount = editor->getInt(EditorSetting::UndoSizeCount);
    return s;
}

void Application::applyUndoSettingsToAll() {
    DocumentSettings s = documentSettings();
    for (const auto& d : documents)
        d->applyUndoSettings(s);
}

// Passes addresses of members without ownership. Call it only after start has built the translator
// and the file services, or those pointers are null.
Document::Services Application::services() {
    Document::Services s;
    s.translator = translator_.get();
    s.settings = &editingSettings;
    s.readyFlag = &ready;
    s.appSettings = app.get();
    s.files = files.get();
    return s;
}

DocumentController* Application::findDocumentByPath(const PathString& path,
                                                   const DocumentController* excluded) const {
    for (const auto& d : documents)
        if (d.get() != excluded && d->model().hasFile() && samePath(d->model().filePath(), path))
            return d.get();
    return nullptr;
}

DocumentController* Application::adopt(std::unique_ptr<Document> document, bool interactive, bool nativeFormat) {
    std::unique_ptr<DocumentController> c(new DocumentController(std::move(document), documentSettings()));
    c->dropLoadedHistoryUnlessKept(nativeFormat);
    // Set before a window is attached, so an early close already finds its callback. It captures
    // `this`, so no controller may outlive the application.
    c->onClosed = [this](DocumentController* d) { closeDocument(d); };
    // The window side gets the controller itself, whose address does not change when the
    // unique_ptr moves into the list. If this throws, the list is still unchanged.
    c->attachWindow(windows.createDocumentWindow(*c, interactive));
    documents.push_back(std::move(c));
    windows.documentListChanged();
    return documents.back().get();
}

DocumentController* Application::openDocument(const PathString& path, const DocFileSpec& given, bool show) {
    PathString full;
    // Both checks come before the file is read, so a refused path leaves the list and LastOpenDir
    // as they were.
    if (!getLongPathName(path, &full))
        raisePathError(119, u"%s のファイルが開けません。", path);
    if (findDocumentByPath(full, nullptr))
        raisePathError(120, u"%s のファイルは既に開かれています。", full);
    DocFileSpec request = given;
    // A native file that cannot be written is opened read-only; for other categories the caller's
    // choice stands.
    if (request.category == FileFormat::NativeDocument && !isWritableFile(full))
        request.readOnly = 1;
    std::unique_ptr<Document> document = Document::openByType(full, request, show, services());
    DocumentController* c = adopt(std::move(document), show, request.formatId == FileFormat::Vrf3);
    // Reached only after a successful open, so a failed one keeps the old folder.
    app->setWString(AppSetting::LastOpenDir, directoryOf(full).cStr());
    if (show && c->window())
        c->window()->show();
    return c;
}

DocumentController* Application::newDocumentFromTemplate(int number) {
    PathString path;
    if (!templatePath(number, &path)) {
        ErrorMsg e(190, wide(u"ひな型番号の指定が異常です。"));
        showError(e);
        return nullptr;
    }
    DocFileSpec request;
    request.initForOpenAs(FileFormat::Vrf2);
    request.category = FileFormat::NativeDocument;
    request.keepUntitled = true;
    std::unique_ptr<Document> document;
    try {
        document = Document::openByType(path, request, true, services());
    } catch (ErrorMsg* e) {
        // Reading errors end here in a box, while openDocument lets them through to its caller.
        // The caught pointer is deleted once shown.
        showError(*e);
        delete e;
        return nullptr;
    }
    DocumentController* c = adopt(std::move(document), true, false);
    if (c->window())
        c->window()->show();
    return c;
}

DocumentController* Application::newDefaultDocument() {
    return newDocumentFromTemplate(app->getInt(AppSetting::DefaultTemplateNum));
}

// `document` is only compared, never followed, so a pointer no longer in the list does nothing.
// After a match it is dead on return.
void Application::closeDocument(DocumentController* document) {
    auto it = std::find_if(documents.begin(), documents.end(),
                           [document](const std::unique_ptr<DocumentController>& d) { return d.get() == document; });
    if (it == documents.end())
        return;
    // Ownership moves out before the erase, so the controller is deleted at the end of the
    // function, when the list is already without it and the window side has been told.
    std::unique_ptr<DocumentController> gone = std::move(*it);
    documents.erase(it);
    windows.documentListChanged();
}

bool Application::closeDocumentByPath(const PathString& path, bool save) {
    DocumentController* d = findDocumentByPath(path, nullptr);
    if (!d)
        return false;
    DocumentModel& m = d->model();
    if (save && m.hasFile() && m.isModified()) {
        int category = m.fileFormat().category;
        DocFileSpec request;
        request.initForSave();
        // Imported text is saved as a native file beside its source: "a.txt" is written to
        // "a.vrf3".
        if (category == FileFormat::TextImport || category == FileFormat::Html ||
            category == FileFormat::StructuredText) {
            static const unsigned short kVrf3[] = {'v', 'r', 'f', '3', 0};
            PathString target = changeExtension(m.filePath(), kVrf3);
            request.formatId = FileFormat::Vrf3;
            request.category = FileFormat::NativeDocument;
            request.direction = DocFileSpec::Save;
            d->document().saveByFormat(target, request, files->fileBackup);
            // Runs only once the save has succeeded; a throw above leaves the document its old
            // path and format.
            m.setFile(target, request);
        } else {
            request.assign(m.fileFormat());
            request.direction = DocFileSpec::Save;
            d->document().saveByFormat(m.filePath(), request, files->fileBackup);
        }
        d->setModified(false);
    }
    destroyWindowOf(*this, d);
    return true;
}

bool Application::closeAllDocuments() {
    // Each pass takes out the front document, so the loop ends. A refusal does not bring back
    // those already closed: if the second of three refuses, the first is gone and two remain.
    while (!documents.empty()) {
        DocumentController* d = documents.front().get();
        if (!d->queryClose())
            return false;
        destroyWindowOf(*this, d);
    }
    return true;
}

void Application::closeDisposableDocuments() {
    if (documents.size() != 2)
        return;
    for (const auto& d : documents)
        if (d->isDisposable()) {
            // Taking a document out changes the vector this loop runs over, so the function must
            // return at once.
            destroyWindowOf(*this, d.get());
            return;
        }
}

bool Application::quitIfOnlyDisposable() {
    // Every document is checked before the first is closed, so one in use leaves them all open. An
    // empty list passes too and quits.
    for (const auto& d : documents)
        if (!d->isDisposable())
            return false;
    while (!documents.empty())
        destroyWindowOf(*this, documents.front().get());
    windows.quit(0);
    return true;
}

void Application::activateLastDocument() {
    if (!documents.empty() && documents.back()->window())
        documents.back()->window()->bringToFront();
}

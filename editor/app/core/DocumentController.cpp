/*
 * Joins an engine document to its frame window and carries out saving, autosaving and closing for
 * it. The path and the modified flag are read from the model on each call, while the controller
 * itself holds the untitled name, the last autosave path and the silence flag. autoSave and the
 * two backup methods tell failures through reportFailure, and queryClose passes on the result of
 * saveCommand. The window is attached after construction, so the code also copes without one.
 */
#include "editor/app/core/DocumentController.h"

#include "editor/engine/editing/Document.h"
#include "editor/formats/DocumentFiles.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileFormat.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/prompt/Prompt.h"
#include "editor/model/tree/ModelNames.h"
#include "kbl/base/Attr.h"
#include "kbl/base/Element.h"

#include <string>

namespace {

// Counts every construction, including documents that have a file, so the untitled numbers can
// have gaps.
int documentsMade = 0;

std::u16string textOf(const KBL::TString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

PathString pathOf(const std::u16string& s) { return PathString(reinterpret_cast<const unsigned short*>(s.c_str())); }

bool defaultAutoSaveFolder(PathString* folder) { return getMyDocumentsFolder(folder) || getTempFolder(folder); }

// Makes the tree read as a document whose history was cleared for as long
// as it lives: the version 2.0 file carries only the history's pointer, so
// that pointer reads 0 while the file is written, and the open document
// keeps its history.
class HistoryPointerAside {
public:
    explicit HistoryPointerAside(DocumentModel& m) : model(m), info(m.undoInfoElement()) {
        if (!info)
            return;
        if (KBL::Attr* ptr = model.attrNode(info, ModelName::ptr)) {
            had = true;
            old.assign(ptr->getNodeValue());
        }
        model.setAttr(info, ModelName::ptr, "0");
    }
    ~HistoryPointerAside() {
        if (!info)
            return;
        // An attribute that was missing is removed again, so that the tree ends as it began
        // instead of keeping a stray 0.
        if (had)
            model.setAttr(info, ModelName::ptr, old);
        else
            model.removeAttr(info, ModelName::ptr);
    }
    HistoryPointerAside(const HistoryPointerAside&) = delete;
    HistoryPointerAside& operator=(const HistoryPointerAside&) = delete;

private:
    DocumentModel& model;
    KBL::Element* info;
    bool had = false;
    KBL::TString<char> old;
};

const char16_t kAutoSaveErrorTitle[] = u"自動保存エラー";
const char16_t kBackupErrorTitle[] = u"バックアップファイルエラー";

} // namespace

DocumentController::DocumentController(std::unique_ptr<Document> document, const DocumentSettings& settings)
    : autoSaveFolder(defaultAutoSaveFolder), document_(std::move(document)), settings_(settings) {
    ++documentsMade;
    std::string n = std::to_string(documentsMade);
    untitled = u"無題";
    for (char c : n)
        untitled.push_back(static_cast<char16_t>(c));
    applyUndoSettings(settings);
}

// Defined here, where Document is a complete type, as its unique_ptr must be able to delete it.
// Members go in reverse order of declaration, so the window is destroyed before the document.
DocumentController::~DocumentController() = default;

int DocumentController::createdCount() { return documentsMade; }

DocumentModel& DocumentController::model() const { return *document_->model(); }

std::u16string DocumentController::displayPath() const {
    return model().hasFile() ? textOf(model().filePath()) : untitled;
}

void DocumentController::attachWindow(std::unique_ptr<DocumentWindow> window) {
    window_ = std::move(window);
    if (window_)
        window_->updateTitle(displayPath());
}

bool DocumentController::isReadOnly() const { return model().isReadOnly(); }
void DocumentController::setModified(bool flag) { document_->setModified(flag); }
bool DocumentController::isModified() const { return model().isModified(); }
void DocumentController::setDisposable(bool flag) { model().setDisposable(flag); }
bool DocumentController::isDisposable() const { return model().isDisposable(); }

void DocumentController::applyUndoSettings(const DocumentSettings& settings) {
    settings_ = settings;
    // A limit of 0 stands for unlimited: the default settings pass 0 and leave their undoCount of
    // 100 unused.
    if (UndoHistory* h = model().undoHistory())
        h->configure(settings.useUndo, settings.undoUnlimited ? 0u : static_cast<unsigned>(settings.undoCount));
}

void DocumentController::dropLoadedHistoryUnlessKept(bool nativeFormat) {
    UndoHistory* h = model().undoHistory();
    // The history survives only when all three hold: a native file, fileLoadUndo and useUndo. A
    // file of another format loses it whatever the settings say.
    if (h && (!nativeFormat || !settings_.fileLoadUndo || !settings_.useUndo))
        h->clear();
}

bool DocumentController::chooseUntitledAutoSavePath(PathString* path) {
    // A name chosen earlier in this run stays this document's own.
    if (autosavePath.length()) {
        path->assign(autosavePath);
        return true;
    }
    PathString folder;
    if (!autoSaveFolder || !autoSaveFolder(&folder)) {
        reportFailure(folder, u"自動保存先フォルダーが存在しません", kAutoSaveErrorTitle, false);
        return false;
    }
    // The untitled numbers start again each run: a file of the same name
    // is a recovery file of an earlier run and must be left alone.
    for (int n = 1; n < 10000; ++n) {
        // For 無題2 in C:\Docs the names tried are C:\Docs\無題2.$$$, then C:\Docs\無題2 (2).$$$, and so
        // on up to (9999).
        std::u16string name = textOf(folder) + u"\\" + untitled;
        if (n > 1) {
            std::string digits = std::to_string(n);
            name += u" (" + std::u16string(digits.begin(), digits.end()) + u")";
        }
        name += u".$$$";
        PathString candidate = pathOf(name);
        if (!fileExists(candidate)) {
            path->assign(candidate);
            return true;
        }
    }
    reportFailure(folder, u"自動保存に失敗しました", kAutoSaveErrorTitle, false);
    return false;
}

bool DocumentController::autoSave() {
    DocumentModel& m = model();
    if (!m.isAutosaveDirty())
        return true;
    PathString path;
    if (m.hasFile()) {
        static const unsigned short kDollar[] = {'.', '$', '$', '$', 0};
        path = makePathWithExtension(m.filePath(), kDollar);
    } else if (!chooseUntitledAutoSavePath(&path)) {
        return false;
    }
    bool written;
    if (settings_.fileSaveUndo) {
        written = m.writeVrf2(path);
    } else {
        // The destructor puts the pointer back at the end of this block, whether or not the write
        // succeeded.
        HistoryPointerAside aside(m);
        written = m.writeVrf2(path);
    }
    if (!written) {
        reportFailure(path, u"自動保存に失敗しました", kAutoSaveErrorTitle, false);
        return false;
    }
    // Reached only after a successful write. A failed one leaves the dirty flag set, so the next
    // call tries again, and the remembered path lets an untitled document overwrite its own file.
    autosavePath.assign(path);
    m.clearAutosaveDirty();
    return true;
}

// Returns false in every case, so callers can return its result as their own failure. Backup
// failures pass honourSilence and stop being shown once the user silences them; autosave failures
// pass false, are shown each time and cannot set the flag.
bool DocumentController::reportFailure(const PathString& file, const std::u16string& message,
                                       const std::u16string& title, bool honourSilence) {
    if (honourSilence && silenced)
        return false;
    bool silence = window_ ? window_->backupFileError(textOf(file), message, title)
                           : (promptMessageW(textOf(file) + u"\n" + message, title, kPromptIconError), false);
    if (honourSilence && silence)
        silenced = true;
    return false;
}

bool DocumentController::backupExistingFile(const PathString& path) {
    PathString errorPath;
    KBL::TString<char> errorText;
    if (rotateBackupFiles(path, &errorPath, &errorText))
        return true;
    // The error text arrives as Shift-JIS and is converted for the prompt. False is returned even
    // when silenced, so the caller still learns of the failure.
    return reportFailure(errorPath, promptTextFromSjis(errorText.cStr()), kBackupErrorTitle, true);
}

bool DocumentController::removeBackupFile(const PathString& path) {
    PathString errorPath;
    KBL::TString<char> errorText;
    if (deleteOldBackup(path, &errorPath, &errorText))
        return true;
    return reportFailure(errorPath, promptTextFromSjis(errorText.cStr()), kBackupErrorTitle, true);
}

bool DocumentController::saveCommand() {
    DocumentModel& m = model();
    if (!m.hasFile()) {
        document_->saveAs(false);
        return !m.isModified();
    }
    if (m.isReadOnly())
        return false;
    DocFileSpec request;
    request.initForSave();
    request.assign(m.fileFormat());
    request.direction = DocFileSpec::Save;
    const DocumentFileServices* files = document_->services().files;
    try {
        document_->saveByFormat(m.filePath(), request, files ? files->fileBackup : true);
    } catch (ErrorMsg* error) {
        promptMessageW(textOf(error->message), textOf(error->title), kPromptTopmost | kPromptIconError,
                       window_ ? window_->handle() : 0);
        // The exception is a heap object thrown by pointer, so it is deleted here once its texts
        // have been shown.
        delete error;
        return false;
    }
    setModified(false);
    return true;
}

bool DocumentController::queryClose() {
    if (!isModified())
        return true;
    // With no window to ask through, a modified document stays open.
    int choice = window_ ? window_->ensureClose(displayPath()) : DocumentWindow::CancelClose;
    switch (choice) {
    case DocumentWindow::SaveFirst:
        // A save that fails, or is refused for a read-only document, keeps the document open.
        return saveCommand();
    case DocumentWindow::Discard:
        return true;
    }
    // Cancel, and a question closed by its close box: nothing is lost.
    return false;
}

void DocumentController::onWindowDestroyed() {
    // The hook may delete this controller, so no member may be touched after it returns.
    if (onClosed)
        onClosed(this);
}

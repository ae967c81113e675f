#ifndef EDITOR_APP_CORE_DOCUMENTCONTROLLER_H
#define EDITOR_APP_CORE_DOCUMENTCONTROLLER_H

#include "editor/app/core/DocumentWindow.h"
#include "editor/model/files/PathString.h"

#include <functional>
#include <memory>
#include <string>

class Document;
class DocumentModel;

// The settings a document reads from the Editor profile.
struct DocumentSettings {
    bool fileSaveUndo = false; // FileSaveUndo: the history goes into saved files
    bool fileLoadUndo = true;  // FileLoadUndo: a native file keeps its stored history
    bool useUndo = true;       // UseUndo
    bool undoUnlimited = true; // UndoSizeUnlimited
    int undoCount = 100;       // UndoSizeCount
};

// The controller of one open document in the program: the engine's
// document (model and layer editors) with its frame window, its untitled
// name, autosave, the reporting of backup failures and the close question.
//
// Who deletes whom: the controller owns the engine's document and the
// window object; the application owns the controller and deletes it when
// the window reports that it is gone.
class DocumentController {
public:
    DocumentController(std::unique_ptr<Document> document, const DocumentSettings& settings);
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    // How many controllers this process has made; it numbers the untitled
    // names and never goes down.
    static int createdCount();

    Document& document() const { return *document_; }
    DocumentModel& model() const;
    const std::u16string& untitledName() const { return untitled; }
    // The file's path, or the untitled name for a document without a file.
    std::u16string displayPath() const;

    void attachWindow(std::unique_ptr<DocumentWindow> window);
    DocumentWindow* window() const { return window_.get(); }

    bool isReadOnly() const;
    void setModified(bool flag);
    bool isModified() const;
    void setDisposable(bool flag);
    bool isDisposable() const;

    // Applies the undo settings to the history; `loadedFromNative` says
    // whether the document came from a native file with its format id 0,
    // whose stored history it may keep.
    void applyUndoSettings(const DocumentSettings& settings);
    void dropLoadedHistoryUnlessKept(bool nativeFormat);

    // Writes a pending change to the autosave file in the 2.0 format: the
    // file's own name with ".$$$", or for an untitled document a name in
    // the documents (else the temporary) folder that no other file holds.
    // True when nothing was pending or the write succeeded.
    bool autoSave();
    // The file the last autosave wrote; empty before.
    const PathString& autoSavePath() const { return autosavePath; }
    // Where an untitled document's autosave goes; by default the user's
    // documents folder, else the temporary folder. False when neither exists.
    std::function<bool(PathString*)> autoSaveFolder;

    // The backup rotation around a save, reporting a failure to the user
    // until the user silences it for this document.
    bool backupExistingFile(const PathString& path);
    bool removeBackupFile(const PathString& path);
    bool backupErrorsSilenced() const { return silenced; }

    // Saves under the document's own file and format, or through save-as
    // for a document without one. True when the document is saved.
    bool saveCommand();
    // Asks to save a modified document. True when it may close: saved, or
    // the user chose not to save. Cancelling, or dismissing the question
    // without a choice, keeps it open.
    bool queryClose();

    // The window is gone: the owner's hook runs (it deletes this controller).
    std::function<void(DocumentController*)> onClosed;
    void onWindowDestroyed();

private:
    bool reportFailure(const PathString& file, const std::u16string& message, const std::u16string& title,
                       bool honourSilence);
    bool chooseUntitledAutoSavePath(PathString* path);

    std::unique_ptr<Document> document_;
    std::unique_ptr<DocumentWindow> window_;
    DocumentSettings settings_;
    std::u16string untitled;
    PathString autosavePath;
    bool silenced = false;
};

#endif

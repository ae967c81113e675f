#ifndef EDITOR_APP_CORE_APPLICATION_H
#define EDITOR_APP_CORE_APPLICATION_H

#include "editor/app/core/DocumentController.h"
#include "editor/engine/editing/Document.h"
#include "editor/formats/DocumentFiles.h"
#include "editor/model/files/PathString.h"

#include <memory>
#include <vector>

class BrailleTranslator;
class DocFileSpec;
class RegistoryProfile;
class UserTemplateList;

// What the application needs of the window side: a frame window for each
// document, the end of the message loop, and the window menus to rebuild.
class ApplicationWindows {
public:
    virtual ~ApplicationWindows() {}
    virtual std::unique_ptr<DocumentWindow> createDocumentWindow(DocumentController& document, bool interactive) = 0;
    // Posts the loop's quit with the code.
    virtual void quit(int code) = 0;
    // The list of open documents changed.
    virtual void documentListChanged() {}
};

// The one object that owns the editor's shared state: the settings
// profiles, the translator, the user templates and the open documents.
//
// Who deletes whom: the application owns the profiles, the translator, the
// template list and every document controller; a controller leaves the
// list (and is deleted) when its window is gone. The window side outlives
// the application.
class Application {
public:
    // Null when the translator cannot start: the editor cannot run
    // without one. `startFolder` stands in for an empty install folder.
    static std::unique_ptr<Application> create(bool initProfile, ApplicationWindows& windows,
                                               const PathString& startFolder);
    // Saves the Editor settings, then the App settings.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    RegistoryProfile& baseSettings() const { return *base; }
    RegistoryProfile& appSettings() const { return *app; }
    RegistoryProfile& editorSettings() const { return *editor; }
    BrailleTranslator& translator() const { return *translator_; }
    UserTemplateList& userTemplates() const { return *templates; }
    // Whether the stored App and Editor settings were loaded (their stamp
    // was current and no re-initialisation was asked).
    bool storedSettingsLoaded() const { return loadedStored; }

    // The install folder without a trailing backslash; the start folder
    // when the BASE setting is empty.
    PathString installDir();
    // The engine dictionaries' folder under the install folder.
    PathString engineDictDir();
    // The file of a template number; false when the number names none.
    bool templatePath(int number, PathString* path, bool* isUserTemplate = nullptr);
    PathString defaultTemplatePath();
    // False when the path is registered already.
    bool registerTemplate(const PathString& path);

    // ---- the open documents, in opening order
    size_t documentCount() const { return documents.size(); }
    DocumentController* document(size_t index) const { return documents[index].get(); }
    DocumentController* findDocumentByPath(const PathString& path, const DocumentController* excluded) const;
    // Opens and (with `show`) shows a file. Throws an ErrorMsg (a pointer):
    // 119 when the path cannot be taken, 120 when it is open already, or
    // the reader's own.
    DocumentController* openDocument(const PathString& path, const DocFileSpec& request, bool show);
    // A new untitled document from a template; null after telling the user
    // why not.
    DocumentController* newDocumentFromTemplate(int number);
    DocumentController* newDefaultDocument();
    // The window of `document` is gone: it leaves the list and is deleted.
    void closeDocument(DocumentController* document);
    // Closes the open document of that path without a question; with
    // `save`, a modified document is saved first: in its own format, or as
    // a native document of the same name with ".vrf3" when it came from a
    // text, HTML or structured-text file. False when none is open. A failed
    // save throws its ErrorMsg and leaves the document open.
    bool closeDocumentByPath(const PathString& path, bool save);
    // Asks each document to close; false as soon as one refuses.
    bool closeAllDocuments();
    // With exactly two documents open, the first disposable one closes: the
    // untouched blank start document gives way to the first real file.
    void closeDisposableDocuments();
    // When every open document is disposable, closes them all and quits.
    bool quitIfOnlyDisposable();
    void activateLastDocument();

    DocumentSettings documentSettings() const;
    void applyUndoSettingsToAll();

private:
    class FileServices;
    Application(ApplicationWindows& windows, const PathString& startFolder);
    bool start(bool initProfile);
    DocumentController* adopt(std::unique_ptr<Document> document, bool interactive, bool nativeFormat);
    Document::Services services();
    void readEditorSettings();

    ApplicationWindows& windows;
    PathString startFolder;
    std::unique_ptr<RegistoryProfile> base;
    std::unique_ptr<RegistoryProfile> app;
    std::unique_ptr<RegistoryProfile> editor;
    std::unique_ptr<UserTemplateList> templates;
    std::unique_ptr<BrailleTranslator> translator_;
    std::unique_ptr<FileServices> files;
    EditorSettings editingSettings;
    bool ready = true;
    bool loadedStored = false;
    std::vector<std::unique_ptr<DocumentController>> documents;
};

#endif

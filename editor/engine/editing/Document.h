#ifndef EDITOR_ENGINE_EDITING_DOCUMENT_H
#define EDITOR_ENGINE_EDITING_DOCUMENT_H

#include <memory>
#include <string>
#include <vector>

class BrailleTranslator;
class CoverPageDialog;
class DocFileSpec;
class DocumentFileServices;
class DocumentModel;
class PathString;
class EditUndo;
class Editor;
class EditorBeeper;
class EditorView;
class Ep;
class ProgressSink;
class SearchController;
class SuperProfile;
struct ReadingCandidate;

namespace KBL {
class Element;
template <class T> class TSubString;
} // namespace KBL

// The editor settings the editing engine reads (Editor profile).
struct EditorSettings {
    bool autoTrans = true;          // EditorAutoTrans
    bool errorBeep = true;          // EditorErrorBeep
    bool autoSetInfoLang = false;   // AutoSetInfoLang
    bool convertEndNotice = true;   // ConvertEndNotice
    bool undoCursorSelect = false;  // UndoCursorSelectAction
    bool permitUpToHeader = true;   // PermitUpMovingToTheHeader
    bool permitDownToHeader = true; // PermitDownMovingToTheHeader
    int screenReader = 0;           // ScreenReader
    bool copyParaAttr = false;      // CopyParaAttr
    int tenjiInputType = 0;         // TenjiInputType: six-key layout 0-13, 15; 14 kana
};

// The controller of one open document as its editors use it: it owns the
// model and one editor per layer, and knows the services of the process
// (translator, settings, user interface).
//
// Who deletes whom: the controller owns the model, the three editors and
// the kept reading candidates; the translator, the settings, the undo
// recorder and the user-interface services belong to the caller and must
// outlive the controller.
class Document {
public:
    struct Services {
        BrailleTranslator* translator = nullptr;
        EditorSettings* settings = nullptr;
        EditUndo* undo = nullptr;          // may be null: nothing recorded
        EditorBeeper* beeper = nullptr;    // may be null: silent
        EditorView* view = nullptr;        // may be null: nothing shown
        ProgressSink* progress = nullptr;  // may be null: no progress shown
        bool* readyFlag = nullptr;         // the application's ready flag
        SearchController* search = nullptr; // told when the document closes; may be null
        CoverPageDialog* coverDialog = nullptr; // may be null: cover and imprint cancelled
        // The application's App settings; may be null: the defaults hold.
        const SuperProfile* appSettings = nullptr;
        DocumentFileServices* files = nullptr; // may be null: no dialogs, no settings
    };

    Document(std::unique_ptr<DocumentModel> model, const Services& services);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    DocumentModel* model() const { return model_.get(); }
    Editor* editor(int layer) const;
    const Services& services() const { return services_; }
    EditorSettings& settings() const;

    bool isReadOnly() const;
    void setModified(bool flag);
    // Steps the undo history back (or forward) one transaction and lays
    // the layers out again; false when the history could not.
    bool redoOrUndo(bool undo);

    // Keeps the candidate list (owned) and a copy of the word's position
    // for the later choice; frees what was kept before.
    void setReadingCandidates(ReadingCandidate* list, const Ep* position);
    ReadingCandidate* readingCandidates() const { return candidates; }
    const Ep* candidatePosition() const { return candidateEp.get(); }

    // A translation or correction run pumps messages between paragraphs,
    // so a queued job may run in its middle. While such a run is under way
    // the document refuses to be closed or changed by a queued job.
    void beginLongOperation() { ++longOperations; }
    void endLongOperation() { --longOperations; }
    bool inLongOperation() const { return longOperations > 0; }
    // What the job runner asks before it closes the document or lets a job
    // change it: false while a long run is under way.
    bool canClose() const { return !inLongOperation(); }
    bool acceptsQueuedJob() const { return !inLongOperation(); }

    // ---- cover and imprint pages (false for a read-only document; with
    // the query flag only whether the command is offered)
    bool makeCover(bool query);
    bool makeImprint(bool query);

    // ---- opening, inserting and saving by file type. Failures throw an
    // ErrorMsg (a pointer; the catcher shows and deletes it). An open makes
    // a new document with the given services.
    static std::unique_ptr<Document> openByType(const PathString& path, const DocFileSpec& request, bool show,
                                                const Services& services);
    static std::unique_ptr<Document> createWindow(const PathString& path, const PathString& displayPath,
                                                  const DocFileSpec& request, bool show, const Services& services);
    static std::unique_ptr<Document> createWindowForImport(const DocFileSpec& request, bool show,
                                                           const Services& services);
    static std::unique_ptr<Document> openOldFormat(const PathString& path, const PathString& displayPath,
                                                   const DocFileSpec& request, bool show, const Services& services);
    static std::unique_ptr<Document> openBes(const PathString& path, const PathString& displayPath,
                                             const DocFileSpec& request, bool show, const Services& services);
    static std::unique_ptr<Document> openText(const PathString& path, const DocFileSpec& request, bool show,
                                              const Services& services);
    static std::unique_ptr<Document> openHtml(const PathString& path, const DocFileSpec& request, bool show,
                                              const Services& services);
    static std::unique_ptr<Document> openXml(const PathString& path, const PathString& displayPath,
                                             const DocFileSpec& request, bool show, const Services& services);
    static std::unique_ptr<Document> openDocx(const PathString& path, const DocFileSpec& request, bool show,
                                              const Services& services);
    void finishImport(bool show, bool translate);
    void appendTextLines(const KBL::TSubString<char>& text);
    void insertTextLinesAt(KBL::Element* before, const KBL::TSubString<char>& text);
    void insertFile(const PathString& path, const DocFileSpec& request, bool show, KBL::Element* before);
    void insertXml(const PathString& path, KBL::Element* before, bool show);
    void insertDocx(const PathString& path, KBL::Element* before, bool show);

    void saveByFormat(const PathString& path, const DocFileSpec& request, bool backup);
    void saveBrailleFile(const PathString& path, const DocFileSpec& request, bool backup);
    void saveAsText(const PathString& path, const DocFileSpec& request, bool backup);
    void saveAsVrf3(const PathString& path, const DocFileSpec& request, bool backup);
    void saveAsVrf2(const PathString& path, const DocFileSpec& request, bool backup);
    void saveAsVrf(const PathString& path, const DocFileSpec& request, bool backup);
    void saveAsBrl(const PathString& path, const DocFileSpec& request, bool backup);
    void saveAsBes(const PathString& path, const DocFileSpec& request, bool backup);
    void saveAsDyx(const PathString& path, const DocFileSpec& request, bool backup);
    void saveThroughConverter(const PathString& path, const DocFileSpec& request);
    // "名前を付けて保存"; true for a query unless the document is read-only.
    bool saveAs(bool query);
    // The candidate index record of the text layer's paragraph at the
    // selection start, shown in Notepad.
    bool dumpCandidateIndex(bool query);

    // ---- bookmarks
    // The marker menu holds the first ten bookmarks of the document.
    static const unsigned kMarkerMenuSize = 10;
    // Marks the document modified, collects the bookmarks of the body's
    // paragraphs again and hands them to the view.
    void rebuildMarkerMenu();
    // The bookmark texts of the menu as last rebuilt.
    const std::vector<std::string>& markerMenu() const { return markerMenu_; }

    // ---- the active layer: the one whose window has the focus
    void setActiveLayer(int layer);
    int activeLayer() const { return activeLayer_; }
    Editor* activeEditor() const { return editor(activeLayer_); }
    // Lets the active editor place its cursor again from its page and line
    // after the layout changed under it.
    void relocateCursor();

private:
    std::unique_ptr<DocumentModel> model_;
    Services services_;
    std::unique_ptr<Editor> editors[3];
    ReadingCandidate* candidates = nullptr;
    std::unique_ptr<Ep> candidateEp;
    int longOperations = 0;
    std::vector<std::string> markerMenu_;
    int activeLayer_ = 0;
};

#endif

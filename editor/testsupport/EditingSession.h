#ifndef EDITOR_TESTSUPPORT_EDITINGSESSION_H
#define EDITOR_TESTSUPPORT_EDITINGSESSION_H

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/DocumentCover.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/engine/editing/SearchController.h"
#include "editor/engine/editing/ModelEditUndo.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class BrailleTranslator;
class DocumentModel;
class Editor;
class Mp;

namespace KBL {
class Element;
class Node;
}

// Plain user-interface services that count what the editors ask of them.
class CountingBeeper : public EditorBeeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class RecordingView : public EditorView {
public:
    void refreshLayers() override { ++refreshes; }
    void destroyCaret(int) override { ++caretsDestroyed; }
    void notifySelection(int layer, int child) override { selectionEvents.push_back(layer * 1000 + child); }
    void statusText(const char* text) override { status = text; }
    void waitCursor(bool on) override { waitDepth += on ? 1 : -1; ++waitChanges; }
    bool convertEndNotice(bool) override { ++notices; return dontShowAgain; }
    void playMultiCandidateSound(int) override { ++cues; }
    void markerMenuChanged(const std::vector<std::string>& bookmarks) override {
        ++markerMenus;
        markers = bookmarks;
    }

    int refreshes = 0, caretsDestroyed = 0, waitDepth = 0, waitChanges = 0, notices = 0, cues = 0;
    bool dontShowAgain = false;
    std::vector<int> selectionEvents;
    std::string status;
    int markerMenus = 0;
    std::vector<std::string> markers; // as the view was last told
};

// A progress sink whose run a script can cancel after some steps, and
// which calls a hook on every step the way pumped messages reach queued
// jobs.
class ScriptedProgress : public ProgressSink {
public:
    void start(int count) override { ++starts; lastCount = count; }
    bool step() override {
        ++steps;
        if (onStep)
            onStep();
        return cancelAfter < 0 || steps < cancelAfter;
    }
    void finish() override { ++finishes; }

    int starts = 0, steps = 0, finishes = 0, lastCount = 0;
    int cancelAfter = -1; // -1: never
    std::function<void()> onStep;
};

// The editors' transactions go into the document's own undo history; a
// script steps back through it the way the undo command does.
class SessionUndo : public ModelEditUndo {
public:
    explicit SessionUndo(DocumentModel** model) : ModelEditUndo(nullptr), modelRef(model) {}
    void addMark() override {
        ++marks;
        ModelEditUndo::addMark();
    }
    // Undoes one step (a marked group as one); false when nothing is left.
    bool undo();
    // The recorded transactions that are not marks.
    int transactions() const;
    int marks = 0;

private:
    DocumentModel** modelRef;
};

// Answers the cover and imprint dialog as a test set it up, and keeps
// what the dialog was shown.
class ScriptedCoverDialog : public CoverPageDialog {
public:
    ScriptedCoverDialog() {
        for (bool& c : answer.choices)
            c = true;
    }
    CoverPageAnswer ask(CoverPageKind kind, bool exists, const KBL::TString<char> properties[33]) override {
        ++asked;
        lastKind = kind;
        lastExists = exists;
        shown.clear();
        for (int i = 0; i < 33; ++i)
            shown.push_back(std::string(properties[i].data(), properties[i].length()));
        return answer;
    }
    CoverPageAnswer answer; // every line chosen, made
    int asked = 0;
    CoverPageKind lastKind = CoverPageKind::Cover;
    bool lastExists = false;
    std::vector<std::string> shown;
};

// A scripted editing session on one document: one step per line, run
// against the editor of the active layer through the stand-in engines.
//
//   layer N                 make layer N (0 text, 1 kana, 2 braille) active
//                           (the document's active layer too)
//   caret P O               caret in paragraph P (0-based) at layer offset O
//   select P O P O          selection between two such places
//   type TEXT               type the UTF-8 text (as Shift_JIS) at the caret
//   key K                   one key through the editor's command for it:
//                           Left Right Up Down Home End PageUp PageDown,
//                           Ctrl+ Left Right Up Down Home End PageUp
//                           PageDown 0 9 A B D, Shift+ Left Right Up Down,
//                           Ctrl+Shift+Left|Right, Enter Back Delete Tab
//                           (the moves need a laid-out session)
//   input TEXT              the UTF-8 text as Shift_JIS, one WM_CHAR byte
//                           at a time
//   bytes HH HH ...         single WM_CHAR bytes given in hexadecimal
//   page N                  jump to the page showing number N
//   corpus                  correct the document by the corpus
//   cancel-after N          the progress run asks to stop at its N-th step
//   translate               translate the selection's paragraphs
//   translate-all           translate the document with dialogs
//   undo                    step back one step of the undo history
//   set autotrans|beep|permitup|permitdown|copyattr|screenreader|infolang on|off
//   src | unsrc             mark or unmark the selection's layer
//   ctrl N                  a control character
//   copy | cut | paste      the clipboard commands (their answers: result)
//   clipboard TEXT          another program puts TEXT on the clipboard as
//                           plain text, NUL-terminated (escapes \r \n \t
//                           \0 \\ and \xHH)
//   clipboard-block NAME TEXT   a block of exactly these bytes (no NUL
//                           added) in the format registered as NAME
//   result true|false       the answer of the last clipboard, find, replace
//                           or character step
//   find up|down case|nocase TEXT   find next in the active layer
//   replace TEXT            replace the selection
//   replace-all case|nocase NEEDLE REPLACEMENT   (a replaced count: replaced)
//   replaced N              the count of the last replace-all
//   char N                  one WM_CHAR byte to the active editor
//   chars TEXT              the Shift_JIS bytes of TEXT as WM_CHAR bytes
//   keydown K | keyup K     a key of the six-key layouts: a letter, comma or
//                           a number (the virtual-key code)
//   set input N             the braille input type (layout or 14 kana)
//   set readonly on|off     the document's read-only flag
//
// Steps the session does not know fail the run with a message.
class EditingSession {
public:
    // laidOut: the model gets the engine's layer formatters and is laid
    // out with the carets at the top, as an opened document is; without it
    // the layers lay out nothing and the carets are unset.
    EditingSession(const std::string& xml, BrailleTranslator* translator, bool laidOut = false);
    // A session on a model that was loaded from a file.
    EditingSession(std::unique_ptr<DocumentModel> model, BrailleTranslator* translator);
    ~EditingSession();

    // Runs the script; false with the failing step in error().
    bool run(const std::string& script);
    // The canonical dump of the document's body.
    std::string bodyDump() const;
    // The whole tree without the undo history, which every edit changes.
    std::string treeDump() const;
    int beeps() const { return beeper.beeps; }
    const std::string& error() const { return error_; }

    Document& document() { return *doc; }
    EditorSettings settings;
    CountingBeeper beeper;
    RecordingView view;
    ScriptedProgress progress;
    ScriptedCoverDialog coverDialog;
    SessionUndo undo;
    SearchController search;
    bool ready = true;
    bool lastResult = false;
    int lastReplaced = 0;

private:
    void open(std::unique_ptr<DocumentModel> model, BrailleTranslator* translator);
    bool step(const std::string& line);
    bool keyStep(Editor* e, const std::string& key);
    // Brings the layouts' selections in line with the model's.
    void showSelection();
    KBL::Element* paraAt(int index) const;
    bool placeAt(int para, int offset, Mp* out) const;
    bool inputStep(const std::string& verb, std::istringstream& words, const std::string& line);

    DocumentModel* modelPtr = nullptr;
    std::unique_ptr<Document> doc;
    int active = 0;
    bool laidOut_ = false;
    std::string error_;
};

// UTF-8 text as Shift_JIS bytes.
std::string sjisOf(const std::string& utf8);

#endif

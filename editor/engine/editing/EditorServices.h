#ifndef EDITOR_ENGINE_EDITING_EDITORSERVICES_H
#define EDITOR_ENGINE_EDITING_EDITORSERVICES_H

#include <string>
#include <vector>

namespace KBL {
class Element;
}

// What the editors ask of the user interface, as small interfaces so that
// the editing engine carries no window types. The application plugs in the
// window-backed ones; tests plug in plain ones that count.

// The warning sound of a refused edit or move.
class EditorBeeper {
public:
    virtual ~EditorBeeper();
    virtual void beep() = 0;
};

// The document window as the editors see it.
class EditorView {
public:
    virtual ~EditorView();
    // Recompute and repaint the three layer windows.
    virtual void refreshLayers() = 0;
    // Hide the caret of the layer window while a selection shows.
    virtual void destroyCaret(int layer) = 0;
    // The accessibility selection event for the layer window; child is the
    // 1-based physical line of the cursor.
    virtual void notifySelection(int layer, int child) = 0;
    virtual void statusText(const char* text) = 0;
    virtual void waitCursor(bool on) = 0;
    // The modal notice at the end of a document translation; true when the
    // user asked not to see it again.
    virtual bool convertEndNotice(bool beep) = 0;
    // The cue for screen-reader users: the caret stands on a word with
    // several readings.
    virtual void playMultiCandidateSound(int layer);
    // The bookmarks of the window's marker menu, anew: the bookmark texts
    // (Shift_JIS) of the marked paragraphs in document order, as many as
    // the menu holds; empty when there is none.
    virtual void markerMenuChanged(const std::vector<std::string>& bookmarks);
};

// The progress of a long translation or correction run. Stepping pumps the
// window messages, so other commands and queued jobs run in between; a
// sink that answers false from step asks the run to stop.
class ProgressSink {
public:
    virtual ~ProgressSink();
    virtual void start(int count) = 0;
    virtual bool step() = 0;
    virtual void finish() = 0;
};

// The undo transactions the editors open and close around their changes.
// A transaction brackets one change of the tree; the history stores what
// lies between begin and end.
class EditUndo {
public:
    virtual ~EditUndo();
    virtual void beginParaEdit(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) = 0;
    virtual void endParaEdit(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) = 0;
    virtual void beginSelection(int layer) = 0;
    virtual void endSelection(int layer) = 0;
    virtual void beginLayerAttrChange(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) = 0;
    virtual void endLayerAttrChange(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) = 0;
    virtual void addMark() = 0;
    // Takes back the last transaction (undo) or makes the next one again;
    // a recorder that cannot answers false.
    virtual bool stepBack(bool undo);
};

#endif

#ifndef EDITOR_MODEL_UNDO_UNDOREPLAY_H
#define EDITOR_MODEL_UNDO_UNDOREPLAY_H

class DocumentModel;
class UndoRecord;

namespace KBL {
class Element;
}

// Undo and redo on a model: replaces the current state by the side of a
// recorded transaction and records that replacement again as a new
// transaction, while `ptr` moves one step. A mark replays its whole group
// up to the next mark. The document controller marks the document
// modified, activates the layer window and repaints; this changes the tree,
// lays the layers out again and restores the selection.
//
// Records come from files and from old states of the tree, so every one is
// checked before it is applied (the container exists, the paragraph range
// fits, the saved elements are of the right kind); a record that does not
// fit is refused and the history, which can no longer be trusted, is
// cleared.
class UndoReplay {
public:
    enum Result {
        Nothing = 0, // no target, a kind-0 target or a read-only document
        Applied = 1,
        Refused = 2  // a malformed record; the history was cleared
    };

    explicit UndoReplay(DocumentModel* model) : model(model) {}

    // Whether the command is offered: a target exists and is not kind 0,
    // and the document is not read-only.
    bool canUndo() const { return canReplay(true); }
    bool canRedo() const { return canReplay(false); }
    bool canReplay(bool undo) const;

    Result undo() { return run(true); }
    Result redo() { return run(false); }
    Result run(bool undo);

    // The layer whose selection the last step restored; -1 when none.
    int activeLayer() const { return restoredLayer; }

private:
    KBL::Element* target(bool undo) const;
    Result applyOne(const UndoRecord& record, bool undo);
    Result applyGroup(bool undo);
    bool validate(const UndoRecord& record, bool undo) const;
    void applyParaEdit(const UndoRecord& record, bool undo);
    void applyAttributes(const UndoRecord& record, bool undo, int kind);
    void restoreSelection(const UndoRecord& record, bool undo);
    void refuse();

    DocumentModel* model;
    int restoredLayer = -1;
};

#endif

#ifndef EDITOR_ENGINE_EDITING_MODELEDITUNDO_H
#define EDITOR_ENGINE_EDITING_MODELEDITUNDO_H

#include "editor/engine/editing/EditorServices.h"

class UndoHistory;

// The editors' transactions recorded in a document's own undo history, so
// that what they change can be undone, redone and saved with the file.
//
// Who deletes whom: the history belongs to its model; this only points at
// it and must not outlive it.
class ModelEditUndo : public EditUndo {
public:
    explicit ModelEditUndo(UndoHistory* history) : history_(history) {}

    void beginParaEdit(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) override;
    void endParaEdit(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) override;
    void beginSelection(int layer) override;
    void endSelection(int layer) override;
    void beginLayerAttrChange(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) override;
    void endLayerAttrChange(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) override;
    void addMark() override;
    // Undoes or redoes one step of the history (a marked group as one).
    bool stepBack(bool undo) override;

    UndoHistory* history() const { return history_; }
    void setHistory(UndoHistory* history) { history_ = history; }

private:
    UndoHistory* history_; // null: nothing is recorded
};

#endif

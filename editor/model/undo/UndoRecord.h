#ifndef EDITOR_MODEL_UNDO_UNDORECORD_H
#define EDITOR_MODEL_UNDO_UNDORECORD_H

class DocumentModel;

namespace KBL {
class Element;
}

// Reads one `transaction` of the undo history back. The undo side is the
// `before` part, the redo side the `after` part. A value object made for
// each undo or redo step; it owns nothing. Every reader tolerates a
// transaction that lacks what it asks for (null, 0 or false).
class UndoRecord {
public:
    UndoRecord() = default;
    UndoRecord(const DocumentModel* model, KBL::Element* transaction) { set(model, transaction); }

    void set(const DocumentModel* model, KBL::Element* transaction);
    KBL::Element* transaction() const { return tx; }

    // 0 to 7 from `type`; 0 also for any other letter.
    int kind() const;
    // `before` for the undo side, `after` for the redo side.
    KBL::Element* part(bool undoSide) const;
    KBL::Element* selection(bool undoSide) const;

    // 0, 1 or 2 from `x`; 0 for any other value.
    int selectionLayer(bool undoSide) const;
    int selectionPageNum(bool undoSide) const;
    int selectionPageLineNum(bool undoSide) const;
    int selectionColumnNum(bool undoSide) const;
    int selectionEndPageNum(bool undoSide) const;
    int selectionEndPageLineNum(bool undoSide) const;
    int selectionEndColumnNum(bool undoSide) const;
    int selectionValue(bool undoSide, int nameId) const;
    // All three end attributes present.
    bool hasSelectionEnd(bool undoSide) const;

    // Both `para_pos` and `ptype` present.
    bool hasParaPos(bool undoSide) const;
    int paraPos(bool undoSide) const;
    int ptype(bool undoSide) const;

    KBL::Element* firstPara(bool undoSide) const;
    unsigned paraCount(bool undoSide) const;

    // The first saved element of the side (what a "b", "l" or "c" record
    // keeps first).
    KBL::Element* savedBody(bool undoSide) const { return firstSaved(undoSide); }
    KBL::Element* savedLayerInfo(bool undoSide) const { return firstSaved(undoSide); }
    KBL::Element* savedLayerElement(bool undoSide) const { return firstSaved(undoSide); }
    // 0, 1 or 2 by the name of the saved info element; 0 when none matches.
    int savedLayerInfoLayer(bool undoSide) const;
    // Saved element children, the selection record aside.
    unsigned savedElementCount(bool undoSide) const;
    KBL::Element* firstSaved(bool undoSide) const;
    // The saved element after one, the selection record aside.
    KBL::Element* nextSaved(const KBL::Element* e) const;

private:
    const DocumentModel* model = nullptr;
    KBL::Element* tx = nullptr;
};

#endif

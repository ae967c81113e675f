#ifndef EDITOR_MODEL_MODELPARTS_H
#define EDITOR_MODEL_MODELPARTS_H

class DocumentModel;
class LayerFormatter;

// The undo history as the model owns it: made with the model and deleted
// with it. The undo subsystem derives the real history from it.
class UndoHistoryBase {
public:
    UndoHistoryBase(bool enabled, int maxCount) : undoEnabled(enabled), maxUndoCount(maxCount) {}
    virtual ~UndoHistoryBase();

    bool undoEnabled;
    int maxUndoCount;
};

// Makes the parts a model owns but later subsystems define: the three layer
// formatters and the undo history. The plain parts lay out nothing and
// record nothing; an application installs its own maker.
class ModelParts {
public:
    virtual ~ModelParts();

    // Layer 0 text, 1 kana, 2 braille; the model deletes it.
    virtual LayerFormatter* createFormatter(DocumentModel* model, int layer) const;
    virtual UndoHistoryBase* createUndoHistory(DocumentModel* model, bool enabled, int maxCount) const;

    // The maker used when a model is made without one.
    static const ModelParts& plain();
};

#endif

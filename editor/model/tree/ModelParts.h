#ifndef EDITOR_MODEL_TREE_MODELPARTS_H
#define EDITOR_MODEL_TREE_MODELPARTS_H

class DocumentModel;
class LayerFormatter;
class UndoHistory;

// Makes the parts a model owns: the three layer formatters, which a later
// subsystem defines, and the undo history. The plain parts lay out nothing;
// an application installs its own maker.
class ModelParts {
public:
    virtual ~ModelParts();

    // Layer 0 text, 1 kana, 2 braille; the model deletes it.
    virtual LayerFormatter* createFormatter(DocumentModel* model, int layer) const;
    // maxCount 0: unlimited; a negative count counts as unlimited too.
    virtual UndoHistory* createUndoHistory(DocumentModel* model, bool enabled, int maxCount) const;

    // The maker used when a model is made without one.
    static const ModelParts& plain();
};

#endif

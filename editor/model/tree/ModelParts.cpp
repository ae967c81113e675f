/*
 * Makes the default parts of a model: each create call returns a new object for the model to
 * delete, while plain() shares one instance built on its first call.
 */
#include "editor/model/tree/ModelParts.h"

#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/undo/UndoHistory.h"

ModelParts::~ModelParts() {}

LayerFormatter* ModelParts::createFormatter(DocumentModel* model, int layer) const {
    return new PlainLayerFormatter(model, layer);
}

UndoHistory* ModelParts::createUndoHistory(DocumentModel* model, bool enabled, int maxCount) const {
    return new UndoHistory(model, enabled, maxCount > 0 ? static_cast<unsigned>(maxCount) : 0u);
}

const ModelParts& ModelParts::plain() {
    static const ModelParts parts;
    return parts;
}

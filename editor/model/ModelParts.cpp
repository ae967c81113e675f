/*
 * Supplies a model's default parts: a new counting formatter for each layer asked for and a bare
 * undo record, handed out by one shared maker.
 */
#include "editor/model/ModelParts.h"

#include "editor/model/LayerFormatter.h"

UndoHistoryBase::~UndoHistoryBase() {}

ModelParts::~ModelParts() {}

LayerFormatter* ModelParts::createFormatter(DocumentModel* model, int layer) const {
    return new PlainLayerFormatter(model, layer);
}

UndoHistoryBase* ModelParts::createUndoHistory(DocumentModel*, bool enabled, int maxCount) const {
    return new UndoHistoryBase(enabled, maxCount);
}

const ModelParts& ModelParts::plain() {
    // Built on the first call and kept until the program ends; it has no fields, so callers can
    // share it.
    static const ModelParts parts;
    return parts;
}

/*
 * Passes the editors' edit brackets and marks on to a document's undo history, and drops them
 * while no history is attached. Recording goes through the history itself, while stepping back or
 * forward is done by a replay object built for that one step on the history's model.
 */
#include "editor/engine/editing/ModelEditUndo.h"

#include "editor/model/undo/UndoHistory.h"
#include "editor/model/undo/UndoReplay.h"

void ModelEditUndo::beginParaEdit(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) {
    if (history_)
        history_->beginParaEdit(layer, ptype, firstPara, lastPara);
}

void ModelEditUndo::endParaEdit(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) {
    if (history_)
        history_->endParaEdit(layer, ptype, firstPara, lastPara);
}

void ModelEditUndo::beginSelection(int layer) {
    if (history_)
        history_->beginSelection(layer);
}

void ModelEditUndo::endSelection(int layer) {
    if (history_)
        history_->endSelection(layer);
}

void ModelEditUndo::beginLayerAttrChange(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) {
    if (history_)
        history_->beginLayerAttrChange(layer, ptype, firstPara, lastPara);
}

void ModelEditUndo::endLayerAttrChange(int layer, int ptype, KBL::Element* firstPara, KBL::Element* lastPara) {
    if (history_)
        history_->endLayerAttrChange(layer, ptype, firstPara, lastPara);
}

void ModelEditUndo::addMark() {
    if (history_)
        history_->addMark();
}

bool ModelEditUndo::stepBack(bool undo) {
    if (!history_)
        return false;
    // Any outcome other than Applied comes back as false, the same answer as having no history at
    // all.
    UndoReplay replay(history_->model());
    return replay.run(undo) == UndoReplay::Applied;
}

/*
 * Replays recorded transactions on the tree, singly or as a group between two marks. run() drops
 * leftover open transactions, picks the target and hands it to applyOne() or applyGroup().
 * applyOne() validates the record, then changes the tree between a begin and an end call on the
 * history, so that the step records its own reversal. The `undo` side of a record is the state to
 * restore, and the `other` side describes what the tree holds now. Layers are formatted before a
 * selection is restored, because its position is looked up in the layout.
 */
#include "editor/model/undo/UndoReplay.h"

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/model/undo/UndoRecord.h"

#include "kbl/base/Element.h"

#include <vector>

namespace {

bool isContainerKind(int ptype) {
    return ptype == PT_NORMAL || ptype == PT_HEADER || ptype == PT_FOOTER || ptype == PT_STYLE || ptype == PT_PROP;
}

unsigned paraCountIn(const DocumentModel* m, const KBL::Element* container) {
    unsigned n = 0;
    for (KBL::Element* p = firstChildElement(container, m->name(ModelName::para)); p; p = m->nextPara(p))
        ++n;
    return n;
}

// The layer a saved layer element stands for; -1 when it is none.
int layerOfElement(const DocumentModel* m, const KBL::Node* e) {
    for (int layer = 0; layer < 3; ++layer)
        if (e && e->getNodeName() == m->layerNameId(layer))
            return layer;
    return -1;
}

} // namespace

KBL::Element* UndoReplay::target(bool undo) const {
    UndoHistory* h = model->undoHistory();
    return undo ? h->undoTarget() : h->redoTarget();
}

bool UndoReplay::canReplay(bool undo) const {
    if (!model->dom() || model->isReadOnly())
        return false;
    UndoRecord r(model, target(undo));
    return r.transaction() && r.kind() != UndoHistory::KindEmpty;
}

UndoReplay::Result UndoReplay::run(bool undo) {
    // Reset before the check, so that a Nothing result does not leave the layer of an earlier
    // step.
    restoredLayer = -1;
    if (!canReplay(undo))
        return Nothing;
    UndoHistory* h = model->undoHistory();
    // A command that never closed its transaction left an incomplete
    // record open; without dropping it nothing would be recorded again.
    while (!h->isBalanced() && h->depth() > 0)
        h->cancelTransaction();
    UndoRecord r(model, target(undo));
    Result res = r.kind() == UndoHistory::KindMark ? applyGroup(undo) : applyOne(r, undo);
    if (res == Applied)
        h->trimAfterReplay();
    return res;
}

// Gives the replayed records marks of their own, so that the group can be replayed the other way.
// For a history of mark, A, B, mark, undo starts at the last mark and records mark, B reversed, A
// reversed, mark. A refused record ends the group at once; refuse() has cleared the history by
// then, so no closing mark is added.
UndoReplay::Result UndoReplay::applyGroup(bool undo) {
    UndoHistory* h = model->undoHistory();
    h->beginReplay();
    h->addMark();
    h->endReplay(undo);
    for (;;) {
        UndoRecord r(model, target(undo));
        if (!r.transaction()) {
            // The history ended before the closing mark: the group ends
            // there. The mark that closes the replayed group is recorded as
            // part of the replay, so that ptr stays at the start and undo
            // runs out instead of starting again from the end.
            h->beginReplay();
            h->addMark();
            h->endReplay(undo);
            return Applied;
        }
        int kind = r.kind();
        if (kind == UndoHistory::KindMark) {
            h->beginReplay();
            h->addMark();
            h->endReplay(undo);
            return Applied;
        }
        // There is nothing to change, but the empty begin and end pair still moves the position;
        // without that the loop would meet the same record again.
        if (kind == UndoHistory::KindEmpty) {
            h->beginReplay();
            h->endReplay(undo);
            continue;
        }
        if (applyOne(r, undo) == Refused)
            return Refused;
    }
}

// Compares the record with the present tree and changes nothing, so a refusal leaves the tree as
// this record found it.
bool UndoReplay::validate(const UndoRecord& r, bool undo) const {
    int kind = r.kind();
    bool other = !undo;
    switch (kind) {
    case UndoHistory::KindSelection:
        return true;
    case UndoHistory::KindParaEdit: {
        unsigned removeCount = r.paraCount(other);
        unsigned insertCount = r.paraCount(undo);
        KBL::Element* removeFrom = nullptr;
        if (r.hasParaPos(other)) {
            int pt = r.ptype(other);
            int pos = r.paraPos(other);
            removeFrom = isContainerKind(pt) ? model->containerOfPtype(pt) : nullptr;
            // The position test comes first so that the unsigned subtraction cannot wrap. With 5
            // paragraphs, position 3 and count 2 fit (5 - 3 = 2), while position 4 and count 2 do
            // not (5 - 4 = 1).
            if (!removeFrom || pos < 0 || static_cast<unsigned>(pos) > paraCountIn(model, removeFrom) ||
                removeCount > paraCountIn(model, removeFrom) - static_cast<unsigned>(pos))
                return false;
        } else if (removeCount) {
            // Paragraphs without a position cannot be located. A side with neither is accepted and
            // means there is nothing to remove.
            return false;
        }
        if (r.hasParaPos(undo)) {
            int pt = r.ptype(undo);
            int pos = r.paraPos(undo);
            KBL::Element* into = isContainerKind(pt) ? model->containerOfPtype(pt) : nullptr;
            if (!into || pos < 0)
                return false;
            // The insert position counts paragraphs as they will stand after the removal. With 5
            // in the container and 2 of them to go, n becomes 3, and position 3 still fits as an
            // append. removeCount was checked above, so n cannot wrap.
            unsigned n = paraCountIn(model, into);
            if (into == removeFrom)
                n -= removeCount;
            if (static_cast<unsigned>(pos) > n)
                return false;
        } else if (insertCount) {
            return false;
        }
        return true;
    }
    case UndoHistory::KindBodyAttr:
        return model->bodyElement() && model->isElementNamed(r.savedBody(undo), ModelName::body);
    case UndoHistory::KindLayerInfo: {
        KBL::Element* saved = r.savedLayerInfo(undo);
        int layer = r.savedLayerInfoLayer(undo);
        // An unknown name also reads as layer 0, so the name is compared as well. kinfo + layer
        // needs the ids of the three info names to follow one another in layer order.
        return saved && saved->getNodeName() == model->name(ModelName::kinfo + layer) &&
               model->layerInfoElement(layer);
    }
    case UndoHistory::KindParaAttr:
    case UndoHistory::KindLayerAttr: {
        unsigned saved = r.savedElementCount(undo);
        if (!r.hasParaPos(undo))
            return saved == 0;
        int pt = r.ptype(undo);
        int pos = r.paraPos(undo);
        KBL::Element* c = isContainerKind(pt) ? model->containerOfPtype(pt) : nullptr;
        if (!c || pos < 0 || static_cast<unsigned>(pos) > paraCountIn(model, c) ||
            saved > paraCountIn(model, c) - static_cast<unsigned>(pos))
            return false;
        // The first saved element sets the layer and the loop holds the rest to it. Saved elements
        // and paragraphs are paired in order, and the range check above keeps p from running out.
        int layer = kind == UndoHistory::KindLayerAttr ? layerOfElement(model, r.savedLayerElement(undo)) : -1;
        KBL::Element* p = model->undoHistory()->elementAt(pt, static_cast<unsigned>(pos));
        for (KBL::Element* e = r.firstSaved(undo); e; e = r.nextSaved(e), p = model->nextPara(p)) {
            if (kind == UndoHistory::KindParaAttr ? !model->isElementNamed(e, ModelName::para)
                                                  : (layerOfElement(model, e) != layer || layer < 0 ||
                                                     !model->layerElement(p, layer)))
                return false;
        }
        return true;
    }
    }
    return false;
}

// Open transactions and a running replay are ended before the history is emptied, so that no
// half-finished step outlives it.
void UndoReplay::refuse() {
    UndoHistory* h = model->undoHistory();
    while (h->depth() > 0)
        h->cancelTransaction();
    if (h->isReplaying())
        h->endReplay(true);
    h->clear();
}

// The cases below use the record's containers, positions and layer elements without testing them,
// so validate has to succeed first. Each case opens its transaction before it touches the tree and
// closes it once the new state is complete.
UndoReplay::Result UndoReplay::applyOne(const UndoRecord& r, bool undo) {
    if (!validate(r, undo)) {
        refuse();
        return Refused;
    }
    UndoHistory* h = model->undoHistory();
    int kind = r.kind();
    bool other = !undo;
    h->beginReplay();
    switch (kind) {
    case UndoHistory::KindSelection: {
        int layer = r.selectionLayer(undo);
        h->beginSelection(layer);
        model->formatAllLayers();
        restoreSelection(r, undo);
        h->endSelection(layer);
        break;
    }
    case UndoHistory::KindParaEdit: {
        int layer = r.selectionLayer(undo);
        KBL::Element* first = nullptr;
        KBL::Element* last = nullptr;
        int pt = PT_NORMAL;
        // Finds the range about to be replaced: position 4 with count 3 gives elements 4 and 4 + 3
        // - 1 = 6. Both pointers stay null when there is nothing to remove.
        if (r.hasParaPos(other) && r.paraCount(other)) {
            pt = r.ptype(other);
            first = h->elementAt(pt, static_cast<unsigned>(r.paraPos(other)));
            last = h->elementAt(pt, static_cast<unsigned>(r.paraPos(other)) + r.paraCount(other) - 1);
        }
        h->beginParaEdit(layer, pt, first, last);
        applyParaEdit(r, undo);
        model->formatAllLayers();
        restoreSelection(r, undo);
        // The removed paragraphs have been deleted, so their pointers must not reach endParaEdit;
        // the range is found again from the side just put in.
        first = last = nullptr;
        if (r.hasParaPos(undo) && r.paraCount(undo)) {
            pt = r.ptype(undo);
            first = h->elementAt(pt, static_cast<unsigned>(r.paraPos(undo)));
            last = h->elementAt(pt, static_cast<unsigned>(r.paraPos(undo)) + r.paraCount(undo) - 1);
        }
        h->endParaEdit(layer, pt, first, last);
        break;
    }
    case UndoHistory::KindBodyAttr: {
        h->beginBodyAttrChange();
        KBL::Element* body = model->bodyElement();
        // Clearing first also drops attributes added since the saved state, which copying alone
        // would leave. The body element itself stays, with its children.
        removeAllAttributes(body);
        copyAttributes(body, r.savedBody(undo));
        // The layout keeps its own reading of the body's settings; it reads
        // them again as when the document was opened.
        model->loadLayerGeometry();
        model->readBodyAttributes();
        model->formatAllLayers();
        h->endBodyAttrChange();
        break;
    }
    case UndoHistory::KindLayerInfo: {
        int layer = r.savedLayerInfoLayer(undo);
        h->beginLayerInfoChange(layer);
        KBL::Element* old = model->layerInfoElement(layer);
        // The tree gets a deep copy and the record keeps its own element. replaceChild only
        // detaches the old one, so it is deleted here.
        KBL::Node* copy = r.savedLayerInfo(undo)->cloneNode(true);
        old->getParentNode()->replaceChild(copy, old);
        delete old;
        if (LayerFormatter* f = model->formatter(layer))
            f->loadLayerInfo();
        model->formatAllLayers();
        h->endLayerInfoChange(layer);
        break;
    }
    case UndoHistory::KindParaAttr:
    case UndoHistory::KindLayerAttr: {
        int layer = kind == UndoHistory::KindLayerAttr ? layerOfElement(model, r.savedLayerElement(undo)) : 0;
        KBL::Element* first = nullptr;
        KBL::Element* last = nullptr;
        int pt = r.ptype(undo);
        unsigned n = r.savedElementCount(undo);
        // Only attributes change in this case, so the paragraphs stay in place and the same two
        // pointers serve the end call as well.
        if (r.hasParaPos(undo) && n) {
            first = h->elementAt(pt, static_cast<unsigned>(r.paraPos(undo)));
            last = h->elementAt(pt, static_cast<unsigned>(r.paraPos(undo)) + n - 1);
        }
        if (kind == UndoHistory::KindParaAttr)
            h->beginParaAttrChange(pt, first, last);
        else
            h->beginLayerAttrChange(layer, pt, first, last);
        applyAttributes(r, undo, kind);
        model->formatAllLayers();
        if (kind == UndoHistory::KindParaAttr)
            h->endParaAttrChange(pt, first, last);
        else
            h->endLayerAttrChange(layer, pt, first, last);
        break;
    }
    }
    h->endReplay(undo);
    return Applied;
}

void UndoReplay::applyParaEdit(const UndoRecord& r, bool undo) {
    UndoHistory* h = model->undoHistory();
    bool other = !undo;
    bool selectionLost = false;
    if (r.hasParaPos(other)) {
        KBL::Element* container = model->containerOfPtype(r.ptype(other));
        KBL::Element* p = h->elementAt(r.ptype(other), static_cast<unsigned>(r.paraPos(other)));
        // Collected before anything is deleted, because nextPara has to start from a paragraph
        // that is still in the tree.
        std::vector<KBL::Element*> gone;
        for (unsigned n = r.paraCount(other); n && p; --n, p = model->nextPara(p))
            gone.push_back(p);
        // A selection inside a paragraph about to go would point at a
        // deleted element; such selections are placed again below.
        for (int layer = 0; layer < 3 && !selectionLost; ++layer)
            for (KBL::Element* g : gone)
                if (model->begMp(layer).para == g || model->endMp(layer).para == g)
                    selectionLost = true;
        if (selectionLost)
            for (int layer = 0; layer < 3; ++layer)
                model->setCaret(layer, Mp());
        for (KBL::Element* g : gone)
            delete container->removeChild(g);
    }
    KBL::Element* firstNew = nullptr;
    if (r.hasParaPos(undo)) {
        int pt = r.ptype(undo);
        KBL::Element* container = model->containerOfPtype(pt);
        // Looked up after the removal, as the position counts the shortened list. When 2
        // paragraphs at position 3 are replaced, the one that was at 5 is now at 3 and becomes
        // ref. Each copy goes in front of it, which keeps their order; a null ref means the end.
        KBL::Element* ref = h->elementAt(pt, static_cast<unsigned>(r.paraPos(undo)));
        for (KBL::Element* s = r.firstPara(undo); s; s = model->nextPara(s)) {
            auto* copy = static_cast<KBL::Element*>(s->cloneNode(true));
            if (ref)
                container->insertBefore(copy, ref);
            else
                container->appendChild(copy);
            // Properties carry no paragraph extension. The saved copy is
            // the paragraph exactly as it was edited: the clean-up a file's
            // paragraphs get on loading (line ends dropped) would change
            // what the edit put there, so only its candidate record is read.
            if (pt != PT_PROP) {
                model->buildParaExt(copy, false);
                if (pt != PT_STYLE)
                    model->loadCandidateInfo(copy);
            }
            if (!firstNew)
                firstNew = copy;
        }
        // Lost carets move to a new paragraph only in the PT_NORMAL container; otherwise the
        // model's first paragraph takes them.
        if (firstNew && r.ptype(undo) != PT_NORMAL)
            firstNew = nullptr;
    }
    if (selectionLost)
        model->moveCaretsToPara(firstNew ? firstNew : model->firstPara());
}

// Relies on validate having paired each saved element with a paragraph and, for layer attributes,
// with an existing layer element.
void UndoReplay::applyAttributes(const UndoRecord& r, bool undo, int kind) {
    if (!r.hasParaPos(undo))
        return;
    KBL::Element* p = model->undoHistory()->elementAt(r.ptype(undo), static_cast<unsigned>(r.paraPos(undo)));
    for (KBL::Element* e = r.firstSaved(undo); e && p; e = r.nextSaved(e), p = model->nextPara(p)) {
        KBL::Element* targetElement =
            kind == UndoHistory::KindParaAttr ? p : model->layerElement(p, layerOfElement(model, e));
        removeAllAttributes(targetElement);
        copyAttributes(targetElement, e);
    }
}

// restoredLayer changes only when the side has a selection and its layer a formatter, so in a
// group the last such step decides what activeLayer returns.
void UndoReplay::restoreSelection(const UndoRecord& r, bool undo) {
    if (!r.selection(undo))
        return;
    int layer = r.selectionLayer(undo);
    LayerFormatter* f = model->formatter(layer);
    if (!f)
        return;
    Mp beg;
    if (!f->positionAtColumn(r.selectionPageNum(undo), r.selectionPageLineNum(undo), r.selectionColumnNum(undo),
                             &beg)) {
        // A place the layout no longer has: the caret goes to the top
        // rather than to a stale position.
        if (!model->begMp(layer).para)
            model->moveCaretsToPara(model->firstPara());
        restoredLayer = layer;
        return;
    }
    Mp end;
    // An end that is incomplete or no longer found leaves a plain caret at the start position.
    if (r.hasSelectionEnd(undo) && f->positionAtColumn(r.selectionEndPageNum(undo), r.selectionEndPageLineNum(undo),
                                                       r.selectionEndColumnNum(undo), &end))
        model->setSelection(layer, beg, end);
    else
        model->setCaret(layer, beg);
    model->syncSelections(layer);
    restoredLayer = layer;
}

/*
 * Looks up the pieces of one stored transaction element, with the DocumentModel supplying
 * attribute and element names. part() picks the side, and the selection, paragraph and
 * saved-element readers build on it, so a missing side ends in null, 0 or false further up. Since
 * 0 can also be a stored value, hasParaPos and hasSelectionEnd tell whether the numbers are there
 * at all. Nothing is cached: each call searches the tree again.
 */
#include "editor/model/undo/UndoRecord.h"

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Element.h"


void UndoRecord::set(const DocumentModel* m, KBL::Element* transaction) {
    model = m;
    tx = transaction;
}

int UndoRecord::kind() const {
    if (!model || !tx)
        return 0;
    const KBL::TString<char>* t = model->attrValue(tx, ModelName::type);
    // Only a one-letter type is compared with the letters of kinds 1 to 7; the length test also
    // keeps data()[0] from being read on an empty value.
    if (t->length() != 1)
        return 0;
    for (int k = 1; k <= 7; ++k)
        if (UndoHistory::kindLetter(k) == t->data()[0])
            return k;
    return 0;
}

KBL::Element* UndoRecord::part(bool undoSide) const {
    if (!model || !tx)
        return nullptr;
    return firstChildElement(tx, model->name(undoSide ? ModelName::before : ModelName::after));
}

KBL::Element* UndoRecord::selection(bool undoSide) const {
    return model ? firstChildElement(part(undoSide), model->name(ModelName::selection)) : nullptr;
}

// 0 comes back for a missing selection as well as for an x that is neither h nor b, so it does not
// prove that a selection exists.
int UndoRecord::selectionLayer(bool undoSide) const {
    KBL::Element* s = selection(undoSide);
    if (!s)
        return 0;
    const KBL::TString<char>* x = model->attrValue(s, ModelName::x);
    if (x->length() != 1)
        return 0;
    switch (x->data()[0]) {
    case 'h': return 1;
    case 'b': return 2;
    }
    return 0;
}

int UndoRecord::selectionValue(bool undoSide, int nameId) const {
    KBL::Attr* a = model ? model->attrNode(selection(undoSide), nameId) : nullptr;
    return a ? a->getNodeValueInt() : 0;
}

int UndoRecord::selectionPageNum(bool s) const { return selectionValue(s, ModelName::pagenum); }
int UndoRecord::selectionPageLineNum(bool s) const { return selectionValue(s, ModelName::pagelinenum); }
int UndoRecord::selectionColumnNum(bool s) const { return selectionValue(s, ModelName::columnnum); }
int UndoRecord::selectionEndPageNum(bool s) const { return selectionValue(s, ModelName::endpagenum); }
int UndoRecord::selectionEndPageLineNum(bool s) const { return selectionValue(s, ModelName::endpagelinenum); }
int UndoRecord::selectionEndColumnNum(bool s) const { return selectionValue(s, ModelName::endcolumnnum); }

// selection() gives null without a model, so a non-null s is enough to allow the model calls.
bool UndoRecord::hasSelectionEnd(bool undoSide) const {
    KBL::Element* s = selection(undoSide);
    return s && model->hasAttr(s, ModelName::endpagenum) && model->hasAttr(s, ModelName::endpagelinenum) &&
           model->hasAttr(s, ModelName::endcolumnnum);
}

bool UndoRecord::hasParaPos(bool undoSide) const {
    KBL::Element* p = part(undoSide);
    return p && model->hasAttr(p, ModelName::para_pos) && model->hasAttr(p, ModelName::ptype);
}

int UndoRecord::paraPos(bool undoSide) const {
    KBL::Attr* a = model ? model->attrNode(part(undoSide), ModelName::para_pos) : nullptr;
    return a ? a->getNodeValueInt() : 0;
}

int UndoRecord::ptype(bool undoSide) const {
    KBL::Attr* a = model ? model->attrNode(part(undoSide), ModelName::ptype) : nullptr;
    return a ? a->getNodeValueInt() : 0;
}

KBL::Element* UndoRecord::firstPara(bool undoSide) const {
    return model ? firstChildElement(part(undoSide), model->name(ModelName::para)) : nullptr;
}

unsigned UndoRecord::paraCount(bool undoSide) const {
    unsigned n = 0;
    for (KBL::Element* p = firstPara(undoSide); p; p = model->nextPara(p))
        ++n;
    return n;
}

// Text and other non-element nodes are stepped over, as is the selection element wherever it
// stands. A non-null part implies a model, so model is not tested again.
KBL::Element* UndoRecord::firstSaved(bool undoSide) const {
    KBL::Element* p = part(undoSide);
    if (!p)
        return nullptr;
    for (KBL::Node* n = p->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE && !model->isNamed(n, ModelName::selection))
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

// Uses model unchecked, so e has to come from a record that has one; a null e gives null.
KBL::Element* UndoRecord::nextSaved(const KBL::Element* e) const {
    for (KBL::Node* n = e ? e->getNextSibling() : nullptr; n; n = n->getNextSibling())
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE && !model->isNamed(n, ModelName::selection))
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

// 0 covers a missing element and an unknown name too, so UndoReplay::validate compares the name
// itself before it accepts layer 0.
int UndoRecord::savedLayerInfoLayer(bool undoSide) const {
    KBL::Element* e = firstSaved(undoSide);
    if (model && model->isNamed(e, ModelName::hinfo))
        return 1;
    if (model && model->isNamed(e, ModelName::binfo))
        return 2;
    return 0;
}

unsigned UndoRecord::savedElementCount(bool undoSide) const {
    unsigned n = 0;
    for (KBL::Element* e = firstSaved(undoSide); e; e = nextSaved(e))
        ++n;
    return n;
}

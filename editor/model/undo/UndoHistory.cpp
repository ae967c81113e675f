/*
 * Records changes to a document as transaction elements with a before and an after part, and moves
 * a pointer through their list for undo and redo. A begin call opens the transaction and saves the
 * old state, the matching end saves the new one, and finish trims the list and points ptr at the
 * newest entry. Nested pairs save nothing of their own. The list lives in the tree; a deque of
 * pointers mirrors it and is checked before use. During a replay, finish leaves ptr and the
 * trimming to endReplay and trimAfterReplay. UndoScope pairs the calls for one command.
 */
#include "editor/model/undo/UndoHistory.h"

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <cstdio>

namespace {

// Indexed by the Kind number, so the letters must stay in the enum's order.
const char kKindLetters[] = "espblacm";

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm* t = std::localtime(&now);
    // localtime answers a pointer to shared storage, so the value is copied out; on failure every
    // field is zero.
    return t ? *t : std::tm{};
}

} // namespace

UndoHistory::UndoHistory(DocumentModel* model, bool enabled, unsigned maxCount)
    : enabled(enabled), maximum(maxCount), owner(model), clock(localNow) {}

UndoHistory::~UndoHistory() {}

void UndoHistory::setClock(Clock c) { clock = c ? c : Clock(localNow); }

// ---- binding

void UndoHistory::detach() {
    // Only the pointers are dropped; the elements belong to the tree and are not deleted here.
    document = nullptr;
    undo = undoinfo = undobody = nullptr;
    current = currentBefore = currentAfter = nullptr;
    depth_ = 0;
    replaying = false;
    index.clear();
    forgetParaIndex();
}

void UndoHistory::attach() {
    detach();
    KBL::Element* root = owner ? owner->rootElement() : nullptr;
    if (!root)
        return;
    // Must be set before setCurrentIndex below: that calls ensureBound, which would attach again
    // while document differs from the model's tree.
    document = owner->dom();
    undo = owner->undoElement();
    if (!undo)
        undo = static_cast<KBL::Element*>(root->appendChild(newElement(ModelName::undo)));
    undoinfo = firstChildElement(undo, owner->name(ModelName::undoinfo));
    if (!undoinfo)
        undoinfo = static_cast<KBL::Element*>(undo->appendChild(newElement(ModelName::undoinfo)));
    undobody = firstChildElement(undo, owner->name(ModelName::undobody));
    if (!undobody)
        undobody = static_cast<KBL::Element*>(undo->appendChild(newElement(ModelName::undobody)));
    syncIndex();
    // A pointer outside the history stays as the file has it: the targets
    // are looked up within bounds, so it only means nothing to undo.
    if (!owner->hasAttr(undoinfo, ModelName::ptr))
        setCurrentIndex(0);
}

bool UndoHistory::ensureBound() {
    // A different document pointer tells that the model has a new tree; the element pointers into
    // the old one must then be replaced before use.
    if (!undobody || document != (owner ? owner->dom() : nullptr))
        attach();
    return undobody != nullptr;
}

void UndoHistory::syncIndex() {
    if (!undobody)
        return;
    KBL::Node* first = undobody->getFirstChild();
    KBL::Node* last = undobody->getLastChild();
    if (index.empty() ? first == nullptr : (first == index.front() && last == index.back()))
        return;
    // Something other than this history changed the list: read it again,
    // dropping what is not a transaction so that the ends stay a check.
    index.clear();
    KBL::Node* n = first;
    while (n) {
        KBL::Node* next = n->getNextSibling();
        if (owner->isElementNamed(n, ModelName::transaction))
            index.push_back(static_cast<KBL::Element*>(n));
        else
            delete undobody->removeChild(n);
        n = next;
    }
}

KBL::Element* UndoHistory::newElement(int nameId) {
    KBL::Document* doc = owner ? owner->dom() : nullptr;
    const KBL::TString<char>* n = owner ? owner->name(nameId) : nullptr;
    return doc && n ? doc->createElement(*n) : nullptr;
}

// ---- recording

void UndoHistory::beginSelection(int layer) { begin(KindSelection, layer, PT_NONE, nullptr, nullptr); }
void UndoHistory::endSelection(int layer) { end(layer, PT_NONE, nullptr, nullptr); }

void UndoHistory::beginParaEdit(int layer, int ptype, KBL::Element* first, KBL::Element* last) {
    begin(KindParaEdit, layer, ptype, first, last);
}
void UndoHistory::endParaEdit(int layer, int ptype, KBL::Element* first, KBL::Element* last) {
    end(layer, ptype, first, last);
}

void UndoHistory::beginBodyAttrChange() { begin(KindBodyAttr, 0, PT_NONE, nullptr, nullptr); }
void UndoHistory::endBodyAttrChange() { end(0, PT_NONE, nullptr, nullptr); }

void UndoHistory::beginLayerInfoChange(int layer) { begin(KindLayerInfo, layer, PT_NONE, nullptr, nullptr); }
void UndoHistory::endLayerInfoChange(int layer) { end(layer, PT_NONE, nullptr, nullptr); }

void UndoHistory::beginParaAttrChange(int ptype, KBL::Element* first, KBL::Element* last) {
    begin(KindParaAttr, 0, ptype, first, last);
}
void UndoHistory::endParaAttrChange(int ptype, KBL::Element* first, KBL::Element* last) {
    end(0, ptype, first, last);
}

void UndoHistory::beginLayerAttrChange(int layer, int ptype, KBL::Element* first, KBL::Element* last) {
    begin(KindLayerAttr, layer, ptype, first, last);
}
void UndoHistory::endLayerAttrChange(int layer, int ptype, KBL::Element* first, KBL::Element* last) {
    end(layer, ptype, first, last);
}

void UndoHistory::begin(int kind, int layer, int ptype, KBL::Element* first, KBL::Element* last) {
    if (!enabled)
        return;
    // Binding first: binding to a new tree starts the nesting afresh.
    ensureBound();
    // Paragraphs may come or go anywhere in an edit whose range is unknown.
    if (kind == KindParaEdit && !first)
        forgetParaIndex();
    // Nested begins only raise the depth; the state saved by the outermost stands for the whole
    // change.
    if (depth_++ > 0)
        return;
    depth_ = 1;
    current = appendTransaction(kind);
    // With no transaction the depth stays 1, so the matching end still brings it back to 0,
    // without saving anything.
    if (!current)
        return;
    currentKind = kind;
    currentBefore = newElement(ModelName::before);
    current->appendChild(currentBefore);
    saveState(currentBefore, kind, layer, ptype, first, last);
}

void UndoHistory::end(int layer, int ptype, KBL::Element* first, KBL::Element* last) {
    if (!enabled)
        return;
    // An end without a begin is ignored: a depth below 0 would make the
    // next nested begins open transactions of their own.
    if (depth_ <= 0) {
        depth_ = 0;
        return;
    }
    if (--depth_ > 0)
        return;
    if (current) {
        currentAfter = newElement(ModelName::after);
        current->appendChild(currentAfter);
        // Saved by the kind of the outermost begin, but with the layer and range given to this
        // last end.
        saveState(currentAfter, currentKind, layer, ptype, first, last);
    }
    finish();
}

KBL::Element* UndoHistory::appendTransaction(int kind) {
    if (!ensureBound())
        return nullptr;
    // Done before appending, so that the push below extends a list that already matches undobody
    // and both ends still agree afterwards.
    syncIndex();
    KBL::Element* t = newElement(ModelName::transaction);
    char letter[2] = {kindLetter(kind), 0};
    owner->setAttr(t, ModelName::type, letter);
    setTime(t);
    undobody->appendChild(t);
    index.push_back(t);
    return t;
}

void UndoHistory::setTime(KBL::Element* transaction) {
    std::tm t = clock();
    char buf[64];
    // When strftime answers 0 the buffer's contents are undefined, so an empty time is written
    // instead.
    if (std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &t) == 0)
        buf[0] = 0;
    owner->setAttr(transaction, ModelName::time, buf);
}

void UndoHistory::finish() {
    current = currentBefore = currentAfter = nullptr;
    currentKind = 0;
    depth_ = 0;
    // A replay leaves ptr to endReplay and the trimming to trimAfterReplay.
    if (replaying || !undobody)
        return;
    // Trimming comes first, so ptr gets the count that remains: with a maximum of 100 and 101
    // transactions, one goes and ptr becomes 100.
    trim();
    setCurrentIndex(static_cast<int>(count()));
}

unsigned UndoHistory::trim() {
    syncIndex();
    if (maximum == 0 || index.size() <= maximum)
        return 0;
    // The oldest go and the newest change stays, even after everything
    // was undone: clearing all would lose the change just made.
    unsigned e = static_cast<unsigned>(index.size()) - maximum;
    removeOldest(e);
    return e;
}

void UndoHistory::trimAfterReplay() {
    if (replaying || !ensureBound())
        return;
    int ptr = currentIndex();
    unsigned e = trim();
    if (e) {
        // The numbers shift down by those removed: ptr 5 with 2 removed becomes 3 and names the
        // same transaction; ptr 1 would become -1 and is set to 0.
        ptr -= static_cast<int>(e);
        setCurrentIndex(ptr < 0 ? 0 : ptr);
    }
}

void UndoHistory::removeOldest(unsigned n) {
    while (n-- && !index.empty()) {
        KBL::Element* t = index.front();
        // The deque and the tree shrink together, which keeps index.front() equal to the first
        // child, as syncIndex expects.
        index.pop_front();
        delete undobody->removeChild(t);
    }
}

void UndoHistory::addMark() {
    KBL::Element* t = appendTransaction(KindMark);
    if (!t || replaying)
        return;
    trim();
    setCurrentIndex(static_cast<int>(count()));
}

void UndoHistory::cancelTransaction() {
    if (depth_ <= 0) {
        depth_ = 0;
        return;
    }
    if (--depth_ > 0)
        return;
    // Opening the transaction neither moved ptr nor trimmed the list, so only its element has to
    // go, from the deque and from undobody.
    if (current && undobody) {
        syncIndex();
        if (!index.empty() && index.back() == current)
            index.pop_back();
        if (current->getParentNode() == undobody)
            delete undobody->removeChild(current);
    }
    current = currentBefore = currentAfter = nullptr;
    currentKind = 0;
    depth_ = 0;
}

// ---- saving state

void UndoHistory::saveState(KBL::Element* part, int kind, int layer, int ptype, KBL::Element* first,
                            KBL::Element* last) {
    switch (kind) {
    case KindSelection:
        part->appendChild(selectionRecordOf(layer));
        break;
    case KindParaEdit:
        part->appendChild(selectionRecordOf(layer));
        saveRange(part, kind, layer, ptype, first, last);
        break;
    case KindBodyAttr:
        if (KBL::Element* b = copyBodyAttributes())
            part->appendChild(b);
        break;
    case KindLayerInfo:
        if (KBL::Element* info = cloneLayerInfo(layer))
            part->appendChild(info);
        break;
    case KindParaAttr:
    case KindLayerAttr:
        saveRange(part, kind, layer, ptype, first, last);
        break;
    }
}

KBL::Element* UndoHistory::selectionRecordOf(int layer) {
    LayerFormatter* f = owner->formatter(layer);
    LayoutPlace start, end;
    bool hasStart = f && f->selectionPlace(false, &start);
    bool hasEnd = f && f->selectionPlace(true, &end);
    return selectionRecord(layer, hasStart ? &start : nullptr, hasEnd ? &end : nullptr);
}

void UndoHistory::saveRange(KBL::Element* part, int kind, int layer, int ptype, KBL::Element* first,
                            KBL::Element* last) {
    // Without a first paragraph the part carries no para_pos, no ptype and no copies.
    if (!first)
        return;
    KBL::Node* container = first->getParentNode();
    // The container the paragraph really lies in decides, so that replay
    // finds the same place again.
    int actual = ptypeOfContainer(container);
    // Counted from 0 among the para siblings: the third paragraph gets 2. elementAt turns such a
    // number back into a paragraph.
    owner->setIntAttr(part, ModelName::para_pos, static_cast<int>(paraIndex(first)));
    owner->setIntAttr(part, ModelName::ptype, actual != PT_NONE ? actual : ptype);
    for (KBL::Element* p = first; p; p = owner->nextPara(p)) {
        // A paragraph edit keeps deep copies; the two attribute kinds keep one element per
        // paragraph with attributes only. In each case the copies stand in paragraph order.
        if (kind == KindParaEdit) {
            part->appendChild(p->cloneNode(true));
        } else if (kind == KindParaAttr) {
            KBL::Element* copy = newElement(ModelName::para);
            copyAttributes(copy, p);
            part->appendChild(copy);
        } else {
            KBL::Element* copy = document->createElement(*owner->layerNameId(layer));
            // When layerElement answers null nothing is copied, but the empty element still holds
            // the paragraph's place in the sequence.
            copyAttributes(copy, owner->layerElement(p, layer));
            part->appendChild(copy);
        }
        // Tested after the copy, so last is included; with a null last, or one that is not
        // reached, the walk ends where nextPara answers null.
        if (p == last)
            break;
    }
}

int UndoHistory::ptypeOfContainer(const KBL::Node* container) const {
    if (!container)
        return PT_NONE;
    for (int t : {PT_NORMAL, PT_HEADER, PT_FOOTER, PT_STYLE, PT_PROP})
        if (owner->containerOfPtype(t) == container)
            return t;
    return PT_NONE;
}

// ---- navigation

unsigned UndoHistory::count() {
    if (!ensureBound())
        return 0;
    syncIndex();
    return static_cast<unsigned>(index.size());
}

KBL::Element* UndoHistory::transactionAt(unsigned n) {
    unsigned c = count();
    return n == 0 || n > c ? nullptr : index[n - 1];
}

int UndoHistory::currentIndex() {
    if (!ensureBound())
        return 0;
    // Read from the tree each time. A value from a file may lie outside the history; transactionAt
    // answers null for a number beyond the count.
    KBL::Attr* a = owner->attrNode(undoinfo, ModelName::ptr);
    return a ? a->getNodeValueInt() : 0;
}

void UndoHistory::setCurrentIndex(int n) {
    if (ensureBound())
        owner->setIntAttr(undoinfo, ModelName::ptr, n);
}

void UndoHistory::endReplay(bool undo) {
    replaying = false;
    int n = currentIndex();
    // undo here is the parameter, which hides the element pointer of the same name. From ptr 3 of
    // 5, undo gives 2 and redo 4; undo stays at 0 and redo stays at 5.
    if (undo) {
        if (n > 0)
            setCurrentIndex(n - 1);
    } else if (n < static_cast<int>(count())) {
        setCurrentIndex(n + 1);
    }
}

void UndoHistory::clear() {
    current = currentBefore = currentAfter = nullptr;
    currentKind = 0;
    depth_ = 0;
    index.clear();
    forgetParaIndex();
    if (!ensureBound())
        return;
    while (KBL::Node* child = undobody->getFirstChild())
        delete undobody->removeChild(child);
    // ensureBound may have attached and filled the deque again, with elements that the loop has
    // just deleted.
    index.clear();
    setCurrentIndex(0);
}

void UndoHistory::configure(bool enable, unsigned max) {
    maximum = max;
    // Changes made while disabled are not recorded, so older transactions would no longer fit the
    // document; a switch of the flag therefore starts an empty history.
    if (enable != enabled) {
        enabled = enable;
        clear();
    }
}

// ---- helpers

const char* UndoHistory::layerCode(int layer) {
    static const char* const codes[] = {"k", "h", "b"};
    return layer >= 0 && layer < 3 ? codes[layer] : "";
}

char UndoHistory::kindLetter(int kind) { return kind >= 0 && kind <= 7 ? kKindLetters[kind] : 'e'; }

unsigned UndoHistory::siblingIndex(const KBL::Node* para) const {
    unsigned n = 0;
    if (!para || !para->getParentNode())
        return 0;
    // Walks back over every earlier sibling, so the cost grows with the position; paraIndex avoids
    // repeating it.
    for (KBL::Node* p = para->getPreviousSibling(); p; p = p->getPreviousSibling())
        if (owner->isElementNamed(p, ModelName::para))
            ++n;
    return n;
}

unsigned UndoHistory::paraIndex(const KBL::Element* para) {
    const KBL::Node* parent = para->getParentNode();
    const KBL::Node* previous = para->getPreviousSibling();
    while (previous && !owner->isElementNamed(previous, ModelName::para))
        previous = previous->getPreviousSibling();
    // A paragraph moved elsewhere or given a new neighbour before it fails one of these tests and
    // is counted again.
    if (parent && para == indexed.para && parent == indexed.parent && previous == indexed.previous)
        return indexed.index;
    indexed.para = para;
    indexed.parent = parent;
    indexed.previous = previous;
    indexed.index = siblingIndex(para);
    return indexed.index;
}

KBL::Element* UndoHistory::elementAt(int ptype, unsigned index) const {
    KBL::Element* p = firstChildElement(owner->containerOfPtype(ptype), owner->name(ModelName::para));
    // index is the parameter, not the deque. The walk stops at null when the container has too few
    // paragraphs.
    for (; p && index; --index)
        p = owner->nextPara(p);
    return p;
}

KBL::Element* UndoHistory::selectionRecord(int layer, const LayoutPlace* start, const LayoutPlace* end) {
    KBL::Element* s = newElement(ModelName::selection);
    if (!s)
        return nullptr;
    LayoutPlace none;
    const LayoutPlace& b = start ? *start : none;
    owner->setAttr(s, ModelName::x, layerCode(layer));
    owner->setIntAttr(s, ModelName::pagenum, b.page);
    owner->setIntAttr(s, ModelName::pagelinenum, b.pageLine);
    owner->setIntAttr(s, ModelName::columnnum, b.column);
    if (end) {
        owner->setIntAttr(s, ModelName::endpagenum, end->page);
        owner->setIntAttr(s, ModelName::endpagelinenum, end->pageLine);
        owner->setIntAttr(s, ModelName::endcolumnnum, end->column);
    }
    return s;
}

KBL::Element* UndoHistory::copyBodyAttributes() {
    KBL::Element* copy = newElement(ModelName::body);
    if (copy)
        copyAttributes(copy, owner->bodyElement());
    return copy;
}

KBL::Element* UndoHistory::cloneLayerInfo(int layer) {
    KBL::Element* info = owner->layerInfoElement(layer);
    return info ? static_cast<KBL::Element*>(info->cloneNode(true)) : nullptr;
}

// ---- scope

UndoScope::UndoScope(UndoHistory* history, int kind, int layer, int ptype, KBL::Element* first, KBL::Element* last)
    : history(history), kind(kind), layer(layer), ptype(ptype), first(first), last(last), open(history != nullptr) {
    if (!history)
        return;
    switch (kind) {
    case UndoHistory::KindSelection: history->beginSelection(layer); break;
    case UndoHistory::KindParaEdit: history->beginParaEdit(layer, ptype, first, last); break;
    case UndoHistory::KindBodyAttr: history->beginBodyAttrChange(); break;
    case UndoHistory::KindLayerInfo: history->beginLayerInfoChange(layer); break;
    case UndoHistory::KindParaAttr: history->beginParaAttrChange(ptype, first, last); break;
    case UndoHistory::KindLayerAttr: history->beginLayerAttrChange(layer, ptype, first, last); break;
    // Other kinds, a mark among them, open nothing, so neither end nor the destructor may touch
    // the depth.
    default: open = false; break;
    }
}

UndoScope::~UndoScope() {
    // With recording disabled the depth is 0 and the cancel changes nothing.
    if (open)
        history->cancelTransaction();
}

// Uses the begin's paragraphs again, so they must still exist; a command that removed or replaced
// them passes the present ones to the other overload.
void UndoScope::end() { end(first, last); }

void UndoScope::end(KBL::Element* f, KBL::Element* l) {
    if (!open)
        return;
    // Cleared before the end call, so that a second end does nothing and the destructor does not
    // cancel a further level.
    open = false;
    switch (kind) {
    case UndoHistory::KindSelection: history->endSelection(layer); break;
    case UndoHistory::KindParaEdit: history->endParaEdit(layer, ptype, f, l); break;
    case UndoHistory::KindBodyAttr: history->endBodyAttrChange(); break;
    case UndoHistory::KindLayerInfo: history->endLayerInfoChange(layer); break;
    case UndoHistory::KindParaAttr: history->endParaAttrChange(ptype, f, l); break;
    case UndoHistory::KindLayerAttr: history->endLayerAttrChange(layer, ptype, f, l); break;
    }
}

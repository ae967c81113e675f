/*
 * Carries out edits on one layer of a document: typing, joining and inserting paragraphs, taking
 * ruby apart and marking text as source. The model, translator, undo recorder and settings are
 * reached through the owning Document, so an edit here works on state shared with the editors of
 * the other layers. Typing follows a fixed order: the undo record opens, the tree changes, caret
 * and source mark follow, translation and layout are renewed, the view is told and the record
 * closes. The ruby methods reshape the tree and therefore set the caret or selection again before
 * they return.
 */
#include "editor/engine/editing/EditorInternals.h"

using namespace editor_internals;

Editor::~Editor() = default;

// The base editor takes no keys itself and answers false for both events.
bool Editor::keyDown(unsigned) { return false; }
bool Editor::keyUp(unsigned) { return false; }

// Gives up with false when the setting is off, the paragraph is null or the paragraph has no
// element for this layer; otherwise the model decides, using the rule found for the paragraph.
bool Editor::autoSetInfoLang(KBL::Element* para) {
    if (!owner_->settings().autoSetInfoLang || !para)
        return false;
    KBL::Element* le = documentModel()->layerElement(para, layer());
    return le && documentModel()->autoSetInfoLang(le, ruleOf(para));
}

DocumentModel* Editor::documentModel() const { return owner_->model(); }
LayerFormatter* Editor::formatter() const { return documentModel()->formatter(layer()); }
BrailleTranslator* Editor::translator() const { return owner_->services().translator; }
EditUndo* Editor::undoHistory() const { return owner_->services().undo; }

void Editor::errorBeep() {
    if (owner_->settings().errorBeep && owner_->services().beeper)
        owner_->services().beeper->beep();
}

// Opens the undo record for the paragraphs from first to last. Each call needs a matching
// endParaUndo with the same ptype, and the tree may change only between the two. Without an undo
// recorder both calls do nothing.
void Editor::beginParaUndo(int ptype, KBL::Element* first, KBL::Element* last) {
    if (EditUndo* u = undoHistory())
        u->beginParaEdit(layer(), ptype, first, last);
}

// The range given here is the one left after the edit; it may differ from the range given at the
// start when paragraphs were added or removed.
void Editor::endParaUndo(int ptype, KBL::Element* first, KBL::Element* last) {
    if (EditUndo* u = undoHistory())
        u->endParaEdit(layer(), ptype, first, last);
}

// Cursor moves are recorded only when undoCursorSelect is on. endCursorUndo reads the setting
// again, so it must not change between the two calls or the pair is left unbalanced.
void Editor::beginCursorUndo() {
    if (owner_->settings().undoCursorSelect && undoHistory())
        undoHistory()->beginSelection(layer());
}

void Editor::endCursorUndo() {
    if (owner_->settings().undoCursorSelect && undoHistory())
        undoHistory()->endSelection(layer());
}

void Editor::formatAllLayers() {
    for (int i = 0; i < 3; ++i)
        if (LayerFormatter* f = documentModel()->formatter(i))
            f->formatAll();
}

// Only the edited paragraphs are laid out again, so that an edit costs the
// same in a long document as in a short one; a layer without the layout
// engine is laid out whole.
void Editor::reformatFromParagraph(KBL::Element* para) {
    // The three layers are gone through, not just this editor's, because an edit in one layer can
    // bring a new translation into the others.
    for (int i = 0; i < 3; ++i) {
        LayerFormatter* f = documentModel()->formatter(i);
        // The cast also yields null for a null f, so the other branch still has to test f before
        // using it.
        if (Formatter* lf = dynamic_cast<Formatter*>(f))
            lf->reformatParagraph(para);
        else if (f)
            f->formatAll();
    }
}

void Editor::reformatRange(KBL::Element* a, KBL::Element* b) {
    for (int i = 0; i < 3; ++i) {
        LayerFormatter* f = documentModel()->formatter(i);
        if (Formatter* lf = dynamic_cast<Formatter*>(f))
            lf->reformatRange(a, b);
        else if (f)
            f->formatAll();
    }
}

// Lays out this editor's layer alone and in full, with the wait cursor shown meanwhile;
// formatAllLayers is the one to use when the other layers changed too.
void Editor::formatLayer() {
    EditorView* v = owner_->services().view;
    if (v)
        v->waitCursor(true);
    if (LayerFormatter* f = formatter())
        f->formatAll();
    if (v)
        v->waitCursor(false);
}

void Editor::syncSelections() { documentModel()->syncSelections(layer()); }

void Editor::notifySelectionAndRefresh() {
    EditorView* v = owner_->services().view;
    if (!v)
        return;
    const Mp& end = documentModel()->endMp(layer());
    // A set end position means that a range is selected, so the caret is taken away; with a bare
    // caret this whole step is skipped and the view is just refreshed.
    if (end.ptype != PT_NONE) {
        v->destroyCaret(layer());
        // The accessibility clients hear of the cursor's line, counted
        // over every shown line from 1.
        const Formatter* f = layout();
        const int line = f ? f->cursorPhysicalLineIndex() : 0;
        if (line >= 0)
            v->notifySelection(layer(), line + 1);
    }
    v->refreshLayers();
}

bool Editor::reformatAndRedraw() {
    formatLayer();
    notifySelectionAndRefresh();
    return true;
}

// Checks the two ends of the selection: each must stand on a node that is still attached to a
// parent. A missing start means false, while a missing end means a bare caret, which is accepted
// once its one position has passed. With ruleCheck an end inside a horizontal rule is refused as
// well.
bool Editor::isSelectionEditable(bool ruleCheck) {
    Mp first, last;
    documentModel()->getOrderedSelection(layer(), &first, &last);
    if (first.ptype == PT_NONE)
        return false;
    const Mp* ends[2] = {&first, &last};
    for (int i = 0; i < 2; ++i) {
        const Mp& m = *ends[i];
        if (i == 1 && m.ptype == PT_NONE)
            return true;
        if (!m.bp || !m.bp->node || !m.bp->node->getParentNode())
            return false;
        if (ruleCheck) {
            KBL::Element* para = documentModel()->enclosingPara(m.bp->node->getParentNode());
            ParaNodeExt* ext = ParaNodeExt::of(para);
            // A horizontal rule holds no text of its own.
            if (ext && ext->style() && ext->style()->type == 10)
                return false;
        }
    }
    return true;
}


// Looks at the ends only, so a ruby lying wholly between them does not count.
bool Editor::selectionTouchesRuby() {
    Mp first, last;
    documentModel()->getOrderedSelection(layer(), &first, &last);
    if (first.bp && rubyOf(*documentModel(), first.bp->node))
        return true;
    return last.ptype != PT_NONE && last.bp && rubyOf(*documentModel(), last.bp->node);
}

// Shows the code in the status line and beeps, without changing the document. Only the low byte is
// shown, in at least two digits: 5 gives "INPUT: CTRL: 0x05". The key counts as handled, hence
// true.
bool Editor::inputControlChar(int c) {
    char text[32];
    std::snprintf(text, sizeof text, "INPUT: CTRL: 0x%02x", c & 0xFF);
    if (EditorView* v = owner_->services().view)
        v->statusText(text);
    errorBeep();
    return true;
}

// Steps back over one character, which takes two bytes when the byte two places back is a lead
// byte. At the start of the text the answer is -1, so a caller must test it before using it as an
// index.
int prevCharOffset(const char* text, int pos) {
    if (pos <= 0)
        return -1;
    if (pos >= 2 && isLead(static_cast<unsigned char>(text[pos - 2])))
        return pos - 2;
    return pos - 1;
}

// Moves a bare caret that stands in a ruby. At the ruby's edge it goes to the neighbouring text
// node; in the middle the ruby is dissolved. True means the caret was set anew; a selection, or a
// caret outside ruby, gives false and changes nothing.
bool Editor::moveCaretOutOfRuby() {
    DocumentModel& m = *documentModel();
    const Mp& beg = m.begMp(layer());
    if (m.endMp(layer()).ptype != PT_NONE || !beg.bp || !beg.bp->node)
        return false;
    KBL::Node* node = beg.bp->node;
    KBL::Element* ruby = rubyOf(m, node);
    if (!ruby)
        return false;
    KBL::Element* para = beg.para;
    KBL::Element* le = m.layerElement(para, layer());
    std::vector<KBL::Node*> texts;
    textNodesUnder(le, &texts);
    unsigned index = 0;
    // The node's place among the layer's text nodes gives its neighbours on both sides, whatever
    // elements they are nested in.
    while (index < texts.size() && texts[index] != node)
        ++index;
    unsigned offset = beg.bp->offset;
    std::unique_ptr<KBL::BufferPointer> at;
    if (offset == 0) {
        // With no text before the ruby the caret stays at the ruby's start
        // side by standing at the end of nothing: a new empty node there.
        if (index > 0) {
            // With the texts "ab" and a ruby's "cd", a caret at offset 0 of "cd" becomes offset 2
            // of "ab": the same place in the layer, but outside the second node.
            at.reset(new KBL::BufferPointer(texts[index - 1], texts[index - 1]->getNodeValue().length()));
        } else {
            KBL::Node* t = m.dom()->createTextNode(nullptr);
            ruby->getParentNode()->insertBefore(t, ruby);
            at.reset(new KBL::BufferPointer(t, 0));
        }
    } else if (offset >= node->getNodeValue().length()) {
        // The mirror case at the end of the node: the caret goes to offset 0 of the next text, or
        // into a new empty node behind the ruby when no text follows.
        if (index + 1 < texts.size()) {
            at.reset(new KBL::BufferPointer(texts[index + 1], 0));
        } else {
            KBL::Node* t = m.dom()->createTextNode(nullptr);
            ruby->getParentNode()->insertAfter(t, ruby);
            at.reset(new KBL::BufferPointer(t, 0));
        }
    } else {
        // The offset within the whole layer has to be taken before the ruby is dissolved, since
        // the node and offset pair need not hold afterwards; bufferPointerAt then turns it back
        // into a position.
        unsigned layerOffset = layerOffsetOf(le, *beg.bp);
        dissolveRuby(ruby);
        at.reset(bufferPointerAt(le, layerOffset));
    }
    if (!at)
        return false;
    Mp caret(PT_NORMAL, at.get(), para, 0, 0);
    m.setCaret(layer(), caret);
    return true;
}

// Dissolves the ruby at either end of a selection and selects the same stretch again. It needs
// both ends set; false means that no ruby was found and the selection is as before.
bool Editor::unwrapRubyAtSelectionEnds() {
    DocumentModel& m = *documentModel();
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    if (!first.bp || !last.bp || first.ptype == PT_NONE || last.ptype == PT_NONE)
        return false;
    KBL::Element* le1 = m.layerElement(first.para, layer());
    KBL::Element* le2 = m.layerElement(last.para, layer());
    // Both ends are kept as layer offsets before anything is dissolved, because the first
    // dissolving can already upset the other end when both lie in one paragraph.
    unsigned o1 = layerOffsetOf(le1, *first.bp), o2 = layerOffsetOf(le2, *last.bp);
    bool dissolved = false;
    if (first.bp->node == last.bp->node) {
        KBL::Element* r = rubyOf(m, first.bp->node);
        if (!r)
            return false;
        dissolveRuby(r);
        dissolved = true;
    } else {
        // At offset 0 nothing of the last node is selected, so its ruby can stay.
        KBL::Element* r2 = last.bp->offset > 0 ? rubyOf(m, last.bp->node) : nullptr;
        KBL::Element* r1 = rubyOf(m, first.bp->node);
        // When both ends lie in the same ruby it is left to the branch for r1, so that one element
        // is not dissolved twice.
        if (r2 && r2 != r1) {
            dissolveRuby(r2);
            dissolved = true;
        }
        if (r1) {
            dissolveRuby(r1);
            dissolved = true;
        }
    }
    if (!dissolved)
        return false;
    std::unique_ptr<KBL::BufferPointer> a(bufferPointerAt(le1, o1)), b(bufferPointerAt(le2, o2));
    Mp ma(PT_NORMAL, a.get(), first.para, 0, 0), mb(PT_NORMAL, b.get(), last.para, 0, 0);
    m.setSelection(layer(), ma, mb);
    return true;
}

namespace {

// True when each text node under the element is in the collection; an element without text nodes
// therefore counts as covered.
bool coveredBy(KBL::Node* element, const std::vector<KBL::Node*>& collection) {
    std::vector<KBL::Node*> texts;
    textNodesUnder(element, &texts);
    for (KBL::Node* t : texts) {
        bool found = false;
        for (KBL::Node* c : collection)
            found = found || c == t;
        if (!found)
            return false;
    }
    return true;
}

void collectCoveredElements(KBL::Node* parent, std::vector<KBL::Node*>* collection) {
    for (KBL::Node* c = parent->getFirstChild(); c; c = c->getNextSibling()) {
        if (c->getNodeType() != KBL::Node::ELEMENT_NODE)
            continue;
        // Going down first puts inner elements ahead of the outer ones that hold them.
        collectCoveredElements(c, collection);
        if (coveredBy(c, *collection))
            collection->push_back(c);
    }
}

} // namespace

// Collects the text nodes strictly between the two positions, then the elements they cover; the
// nodes holding the ends are left out. With texts A, B, C, D and ends in A and D, the result is B
// and C, followed by an element that holds just those two. A null from starts at the layer's first
// text and a null to runs to its end, but one of them must be given.
void Editor::collectNodesBetween(std::vector<KBL::Node*>* collection, const KBL::BufferPointer* from,
                                 const KBL::BufferPointer* to) {
    DocumentModel& m = *documentModel();
    const KBL::BufferPointer* anchor = from ? from : to;
    if (!anchor || !anchor->node)
        return;
    KBL::Node* le = m.enclosingLayerNode(anchor->node, layer());
    if (!le)
        return;
    std::vector<KBL::Node*> texts;
    textNodesUnder(le, &texts);
    bool started = from == nullptr;
    for (KBL::Node* t : texts) {
        if (to && t == to->node)
            break;
        if (started)
            collection->push_back(t);
        else if (t == from->node)
            started = true;
    }
    collectCoveredElements(le, collection);
}

// Moves the second paragraph's content behind the first's, layer by layer, then removes and
// deletes the second. The caller's pointer to it is dead afterwards, and so is any position kept
// inside it.
void Editor::joinParagraphs(KBL::Element* first, KBL::Element* second) {
    DocumentModel& m = *documentModel();
    for (int l = 0; l < 3; ++l) {
        KBL::Element* a = m.layerElement(first, l);
        KBL::Element* b = m.layerElement(second, l);
        if (!a || !b)
            continue;
        // Each pass takes the first child afresh, since moving a node breaks its link to its old
        // siblings.
        while (KBL::Node* c = b->getFirstChild()) {
            b->removeChild(c);
            a->appendChild(c);
        }
        // Merges the text nodes that now meet, so "ab" and "cd" become one node "abcd".
        a->normalize();
    }
    if (KBL::Node* parent = second->getParentNode()) {
        parent->removeChild(second);
        delete second;
    }
}

// Puts the bytes in at the caret of this layer. A read-only document refuses silently, an
// uneditable place with a beep; both return before any undo record is opened.
bool Editor::insertText(const KBL::TSubString<char>& bytes) {
    if (owner_->isReadOnly())
        return false;
    if (!isSelectionEditable(true)) {
        errorBeep();
        return false;
    }
    // Typing over a selection replaces it.
    deleteSelectedText();
    clearAllSelectionMarks();
    DocumentModel& m = *documentModel();
    Mp first, last;
    // Read after the deletion, because the selection tested above may be gone by now.
    m.getOrderedSelection(layer(), &first, &last);
    KBL::Element* para = first.para;
    int ptype = first.ptype;
    beginParaUndo(ptype, para, para);
    // The result does not matter here: whether or not the caret moved, the model's position read
    // next is the one to use.
    moveCaretOutOfRuby();
    const Mp& caret = m.begMp(layer());
    const int pageNum = caret.page_num, pageLineNum = caret.page_line_num;
    KBL::Node* node = caret.bp->node;
    unsigned offset = caret.bp->offset;
    KBL::TString<char> value(node->getNodeValue());
    if (offset > value.length())
        offset = value.length();
    // With "abcd", offset 2 and bytes "XY", the node becomes "abXYcd" and the caret goes to offset
    // 4, behind the inserted bytes.
    KBL::TString<char> changed(value.data(), offset);
    changed.append(bytes);
    changed.append(value.data() + offset, value.length() - offset);
    node->setNodeValue(changed);
    KBL::BufferPointer at(node, offset + bytes.length());
    Mp moved(ptype, &at, para, pageNum, pageLineNum);
    m.setCaret(layer(), moved);
    setSourceAttrAt(node);
    owner_->setModified(true);
    autoSetInfoLang(para);
    autoTranslateParagraph(para);
    syncSelections();
    // A body edit is laid out by paragraph, whereas a header or footer edit has the three layers
    // laid out whole.
    if (ptype == PT_NORMAL)
        reformatFromParagraph(para);
    else if (ptype == PT_HEADER || ptype == PT_FOOTER)
        formatAllLayers();
    notifySelectionAndRefresh();
    endParaUndo(ptype, para, para);
    return true;
}

// ---- source mark

bool Editor::hasSourceAttr(const KBL::Element* layerElement) const {
    return layerElement && documentModel()->hasAttr(layerElement, ModelName::src);
}

// True only when the mark was newly added. An element already marked is left alone, and its
// candidate record is not touched again.
bool Editor::setSourceAttr(KBL::Element* layerElement) {
    DocumentModel& m = *documentModel();
    // Every new paragraph gets the mark: looking for it and adding it take
    // one walk of the attributes.
    if (!m.setAttrIfMissing(layerElement, ModelName::src, "yes"))
        return false;
    markedSource(m.enclosingPara(layerElement));
    return true;
}

// Layer 1 drops the kana and layer 2 the braille; layer 0 drops neither, but the record is written
// back to the attributes in each case.
void Editor::markedSource(KBL::Element* para) {
    DocumentModel& m = *documentModel();
    ParaNodeExt* ext = ParaNodeExt::of(para);
    if (ext && ext->candidateInfo()) {
        // The kana or braille of a source no longer stems from the text.
        if (layer() == 1)
            ext->candidateInfo()->clearKana();
        else if (layer() == 2)
            ext->candidateInfo()->clearBraille();
        m.writeCandidateAttributes(para, *ext->candidateInfo());
    }
}

bool Editor::clearSourceAttr(KBL::Element* layerElement) {
    if (!layerElement || !hasSourceAttr(layerElement))
        return false;
    documentModel()->removeAttr(layerElement, ModelName::src);
    return true;
}

// The node may lie anywhere in the paragraph: the mark goes on the element of this editor's layer,
// which is found by way of the enclosing paragraph.
bool Editor::setSourceAttrAt(const KBL::Node* node) {
    DocumentModel& m = *documentModel();
    return setSourceAttr(m.layerElement(m.enclosingPara(node), layer()));
}

bool Editor::clearSourceAttrAt(const KBL::Node* node) {
    DocumentModel& m = *documentModel();
    return clearSourceAttr(m.layerElement(m.enclosingPara(node), layer()));
}

bool Editor::hasSourceAttrAt(const KBL::Node* node) const {
    DocumentModel& m = *documentModel();
    return hasSourceAttr(m.layerElement(m.enclosingPara(node), layer()));
}

namespace {

// The body line of the layout that holds a position; a position between
// two lines belongs to the first. Null when the layer is not laid out there.
const Line* lineHolding(const LayerFormatter* f, const Mp& mp) {
    if (!f || !mp.bp || !mp.para)
        return nullptr;
    // A line without units can hold no offset. The first such line of the paragraph is remembered
    // as the answer for when no unit matches, as in an empty paragraph.
    const Line* empty = nullptr;
    for (const Line* l = f->firstLine(); l; l = l->nextLink()) {
        if (l->para != mp.para)
            continue;
        LineUnit* unit = nullptr;
        l->unitAtOffset(*mp.bp, &unit, nullptr);
        if (unit)
            return l;
        if (!empty && !l->firstUnit())
            empty = l;
    }
    return empty;
}

} // namespace

// True when every laid-out line from the selection's start to its end carries the source flag. A
// bare caret tests its own line; if the end is not met going forward, the answer is false.
bool Editor::selectionHasSourceAttr() {
    Mp first, last;
    documentModel()->getOrderedSelection(layer(), &first, &last);
    const Line* from = lineHolding(formatter(), first);
    const Line* to = last.ptype != PT_NONE ? lineHolding(formatter(), last) : from;
    if (!from || !to)
        return false;
    for (const Line* l = from; l; l = l->nextLink()) {
        if ((l->default_attr & Line::kSource) == 0)
            return false;
        if (l == to)
            return true;
    }
    return false;
}

// With a bare caret the last paragraph is the same as the first, so callers can loop over the
// range without a special case.
void Editor::paraRange(KBL::Element** first, KBL::Element** last, int* ptype) {
    Mp f, l;
    documentModel()->getOrderedSelection(layer(), &f, &l);
    *ptype = f.ptype;
    *first = f.para;
    *last = l.ptype != PT_NONE && l.para ? l.para : f.para;
}

namespace {

// Runs step on this layer's element of each selected paragraph inside one undo record. The result
// tells whether any step changed something, but the document is marked modified and laid out again
// either way.
template <class Step> bool markSelection(Editor& e, Step step) {
    KBL::Element *first, *last;
    int ptype;
    DocumentModel& m = *e.documentModel();
    Mp f, l;
    m.getOrderedSelection(e.layer(), &f, &l);
    ptype = f.ptype;
    first = f.para;
    last = l.ptype != PT_NONE && l.para ? l.para : f.para;
    if (EditUndo* u = e.undoHistory())
        u->beginLayerAttrChange(e.layer(), ptype, first, last);
    bool any = false;
    for (KBL::Element* p = first; p; p = m.nextPara(p)) {
        // The step stands on the left of the "or" so that it runs for each paragraph; the other
        // way round, the first success would keep it from the rest.
        any = step(m.layerElement(p, e.layer())) || any;
        if (p == last)
            break;
    }
    if (EditUndo* u = e.undoHistory())
        u->endLayerAttrChange(e.layer(), ptype, first, last);
    e.owner()->setModified(true);
    e.formatLayer();
    e.notifySelectionAndRefresh();
    return any;
}

} // namespace

bool Editor::setSourceAttrOnSelection() {
    return markSelection(*this, [this](KBL::Element* le) { return setSourceAttr(le); });
}

bool Editor::clearSourceAttrOnSelection() {
    return markSelection(*this, [this](KBL::Element* le) { return clearSourceAttr(le); });
}

// Adds the paragraph first and fills it afterwards; null comes back when the model could not make
// one.
KBL::Element* Editor::appendParagraph(const KBL::TSubString<char>& text, int style) {
    KBL::Element* p = documentModel()->addNewPara(nullptr);
    if (p)
        fillNewParagraph(p, text, style);
    return p;
}

KBL::Element* Editor::insertParagraph(KBL::Element* ref, bool after, const KBL::TSubString<char>& text, int style) {
    DocumentModel& m = *documentModel();
    // The text goes in as the paragraph is made, and its layer comes back
    // with it: what fillNewParagraph does, without looking either up.
    KBL::Element* e;
    KBL::Element* p = m.insertNewParaWithText(ref, after, layer(), text, &e);
    if (!p)
        return nullptr;
    // The layer element is new: the mark cannot be there yet. Nor has the
    // new paragraph a candidate record for markedSource to clear.
    if (e)
        m.setAttrUnits(e, ModelName::src, "yes", 3);
    styleNewParagraph(p, style);
    return p;
}

// The tag goes on the paragraph itself, not on a layer's element, so it holds for the three layers
// together. A null tag leaves the paragraph untagged.
KBL::Element* Editor::insertParagraphWithAttr(KBL::Element* ref, bool after, const KBL::TSubString<char>& text,
                                              int style, const char* tag) {
    KBL::Element* p = insertParagraph(ref, after, text, style);
    if (p && tag)
        documentModel()->setAttr(p, ModelName::tag, tag);
    return p;
}

void Editor::fillNewParagraph(KBL::Element* para, const KBL::TSubString<char>& text, int style) {
    DocumentModel& m = *documentModel();
    KBL::Element* e = m.layerElement(para, layer());
    // As setSourceAttr, the paragraph already at hand.
    if (m.setAttrIfMissing(e, ModelName::src, "yes"))
        markedSource(para);
    // An existing text node is reused, so the new text replaces its content; only a layer element
    // without one gets a new node.
    if (KBL::Node* t = firstTextChild(e))
        t->setNodeValue(text);
    else if (e)
        e->appendChild(m.dom()->createTextNode(&text));
    styleNewParagraph(para, style);
}

// A style outside 0 to kNamedTypes - 1 leaves the paragraph as it is, which is how -1 comes to
// mean no style. Otherwise the document's own definition is taken first, then the model's style
// for the type, and the built-in defaults last.
void Editor::styleNewParagraph(KBL::Element* para, int style) {
    DocumentModel& m = *documentModel();
    if (style < 0 || style >= ParaStyle::kNamedTypes)
        return;
    // A document without a definition of the style still has the style's
    // defaults; without them the paragraph would silently stay unstyled.
    ParaStyle def(ParaStyle::None);
    if (!m.readDefStyle(style, &def)) {
        if (const ParaStyle* d = m.paraStyle(style))
            def = *d;
        else
            def.setDefaults(style);
    }
    const ParaStyle* typeDefault = m.paraStyle(style);
    ParaStyle builtIn(ParaStyle::None);
    builtIn.setDefaults(style);
    m.setParaStyle(para, def, typeDefault ? *typeDefault : builtIn);
    // The paragraph's record gets the style too, because isSelectionEditable looks there to
    // recognise a horizontal rule.
    if (ParaNodeExt* ext = m.ensureParaExt(para))
        ext->setStyle(def);
}

#include "editor/engine/editing/Editor.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/engine/layout/Ep.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/engine/translation/WordDivision.h"
#include "editor/model/tree/Bp.h"
#include "editor/model/layout/Line.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Attr.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool isLead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

KBL::TSubString<char> view(const KBL::TString<char>& s) { return KBL::TSubString<char>(s); }

// The text nodes under an element in document order.
void textNodesUnder(KBL::Node* node, std::vector<KBL::Node*>* out) {
    for (KBL::Node* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        if (c->getNodeType() == KBL::Node::TEXT_NODE)
            out->push_back(c);
        else if (c->getNodeType() == KBL::Node::ELEMENT_NODE)
            textNodesUnder(c, out);
    }
}

} // namespace

Editor::~Editor() = default;

bool Editor::keyDown(unsigned) { return false; }
bool Editor::keyUp(unsigned) { return false; }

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

void Editor::beginParaUndo(int ptype, KBL::Element* first, KBL::Element* last) {
    if (EditUndo* u = undoHistory())
        u->beginParaEdit(layer(), ptype, first, last);
}

void Editor::endParaUndo(int ptype, KBL::Element* first, KBL::Element* last) {
    if (EditUndo* u = undoHistory())
        u->endParaEdit(layer(), ptype, first, last);
}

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
    for (int i = 0; i < 3; ++i) {
        LayerFormatter* f = documentModel()->formatter(i);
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

namespace {

// The ruby element directly above a text node, or null.
KBL::Element* rubyOf(const DocumentModel& m, const KBL::Node* node) {
    KBL::Node* p = node ? node->getParentNode() : nullptr;
    return p && m.isElementNamed(p, ModelName::ruby) ? static_cast<KBL::Element*>(p) : nullptr;
}

// Dissolves a ruby into its base text: the children move in its place and
// the reading goes with the element.
void dissolveRuby(KBL::Element* ruby) {
    KBL::Node* parent = ruby->getParentNode();
    while (KBL::Node* c = ruby->getFirstChild()) {
        ruby->removeChild(c);
        parent->insertBefore(c, ruby);
    }
    parent->removeChild(ruby);
    delete ruby;
    parent->normalize();
}

} // namespace

bool Editor::selectionTouchesRuby() {
    Mp first, last;
    documentModel()->getOrderedSelection(layer(), &first, &last);
    if (first.bp && rubyOf(*documentModel(), first.bp->node))
        return true;
    return last.ptype != PT_NONE && last.bp && rubyOf(*documentModel(), last.bp->node);
}

bool Editor::inputControlChar(int c) {
    char text[32];
    std::snprintf(text, sizeof text, "INPUT: CTRL: 0x%02x", c & 0xFF);
    if (EditorView* v = owner_->services().view)
        v->statusText(text);
    errorBeep();
    return true;
}

int prevCharOffset(const char* text, int pos) {
    if (pos <= 0)
        return -1;
    if (pos >= 2 && isLead(static_cast<unsigned char>(text[pos - 2])))
        return pos - 2;
    return pos - 1;
}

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
    while (index < texts.size() && texts[index] != node)
        ++index;
    unsigned offset = beg.bp->offset;
    std::unique_ptr<KBL::BufferPointer> at;
    if (offset == 0) {
        // With no text before the ruby the caret stays at the ruby's start
        // side by standing at the end of nothing: a new empty node there.
        if (index > 0) {
            at.reset(new KBL::BufferPointer(texts[index - 1], texts[index - 1]->getNodeValue().length()));
        } else {
            KBL::Node* t = m.dom()->createTextNode(nullptr);
            ruby->getParentNode()->insertBefore(t, ruby);
            at.reset(new KBL::BufferPointer(t, 0));
        }
    } else if (offset >= node->getNodeValue().length()) {
        if (index + 1 < texts.size()) {
            at.reset(new KBL::BufferPointer(texts[index + 1], 0));
        } else {
            KBL::Node* t = m.dom()->createTextNode(nullptr);
            ruby->getParentNode()->insertAfter(t, ruby);
            at.reset(new KBL::BufferPointer(t, 0));
        }
    } else {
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

bool Editor::unwrapRubyAtSelectionEnds() {
    DocumentModel& m = *documentModel();
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    if (!first.bp || !last.bp || first.ptype == PT_NONE || last.ptype == PT_NONE)
        return false;
    KBL::Element* le1 = m.layerElement(first.para, layer());
    KBL::Element* le2 = m.layerElement(last.para, layer());
    unsigned o1 = layerOffsetOf(le1, *first.bp), o2 = layerOffsetOf(le2, *last.bp);
    bool dissolved = false;
    if (first.bp->node == last.bp->node) {
        KBL::Element* r = rubyOf(m, first.bp->node);
        if (!r)
            return false;
        dissolveRuby(r);
        dissolved = true;
    } else {
        KBL::Element* r2 = last.bp->offset > 0 ? rubyOf(m, last.bp->node) : nullptr;
        KBL::Element* r1 = rubyOf(m, first.bp->node);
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
        collectCoveredElements(c, collection);
        if (coveredBy(c, *collection))
            collection->push_back(c);
    }
}

} // namespace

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

void Editor::joinParagraphs(KBL::Element* first, KBL::Element* second) {
    DocumentModel& m = *documentModel();
    for (int l = 0; l < 3; ++l) {
        KBL::Element* a = m.layerElement(first, l);
        KBL::Element* b = m.layerElement(second, l);
        if (!a || !b)
            continue;
        while (KBL::Node* c = b->getFirstChild()) {
            b->removeChild(c);
            a->appendChild(c);
        }
        a->normalize();
    }
    if (KBL::Node* parent = second->getParentNode()) {
        parent->removeChild(second);
        delete second;
    }
}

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
    m.getOrderedSelection(layer(), &first, &last);
    KBL::Element* para = first.para;
    int ptype = first.ptype;
    beginParaUndo(ptype, para, para);
    moveCaretOutOfRuby();
    const Mp& caret = m.begMp(layer());
    const int pageNum = caret.page_num, pageLineNum = caret.page_line_num;
    KBL::Node* node = caret.bp->node;
    unsigned offset = caret.bp->offset;
    KBL::TString<char> value(node->getNodeValue());
    if (offset > value.length())
        offset = value.length();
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

bool Editor::setSourceAttr(KBL::Element* layerElement) {
    DocumentModel& m = *documentModel();
    // Every new paragraph gets the mark: looking for it and adding it take
    // one walk of the attributes.
    if (!m.setAttrIfMissing(layerElement, ModelName::src, "yes"))
        return false;
    markedSource(m.enclosingPara(layerElement));
    return true;
}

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

void Editor::paraRange(KBL::Element** first, KBL::Element** last, int* ptype) {
    Mp f, l;
    documentModel()->getOrderedSelection(layer(), &f, &l);
    *ptype = f.ptype;
    *first = f.para;
    *last = l.ptype != PT_NONE && l.para ? l.para : f.para;
}

namespace {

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
    if (KBL::Node* t = firstTextChild(e))
        t->setNodeValue(text);
    else if (e)
        e->appendChild(m.dom()->createTextNode(&text));
    styleNewParagraph(para, style);
}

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
    if (ParaNodeExt* ext = m.ensureParaExt(para))
        ext->setStyle(def);
}

// ---- translation

int Editor::ruleOf(const KBL::Element* para) const {
    ParaLayout layout = documentModel()->docDefaults();
    documentModel()->readLangAttr(para, &layout);
    return layout.lang;
}

namespace {

// Every child of the layer element removed and deleted, the text node put
// in their place.
void replaceLayerContent(KBL::Element* layerElement, KBL::Node* text) {
    while (KBL::Node* c = layerElement->getFirstChild()) {
        layerElement->removeChild(c);
        delete c;
    }
    layerElement->appendChild(text);
}

} // namespace

void Editor::setLayerText(KBL::Element* layerElement, const KBL::TSubString<char>& bytes) {
    replaceLayerContent(layerElement, layerElement->getOwnerDocument()->createTextNode(&bytes));
}

void Editor::readCarriedBrailleState(KBL::Element* para, unsigned short state[3]) {
    readCarriedBrailleState(para, ruleOf(para), state);
}

void Editor::readCarriedBrailleState(KBL::Element* para, int rule, unsigned short state[3]) {
    DocumentModel& m = *documentModel();
    KBL::Element* prev = m.prevPara(para);
    KBL::Element* pb = prev ? m.brailleLayerElement(prev) : nullptr;
    KBL::Attr* carried = pb ? m.attrNode(pb, ModelName::ekp) : nullptr;
    if (carried && ruleOf(prev) == rule) {
        int v = carried->getNodeValueInt();
        state[0] = static_cast<unsigned short>(v / 100 % 10);
        state[1] = static_cast<unsigned short>(v / 10 % 10);
        state[2] = static_cast<unsigned short>(v % 10);
        return;
    }
    state[0] = (rule == 7 || rule == 8) ? 1 : 0;
    state[1] = state[2] = 0;
}

void Editor::storeBrailleState(KBL::Element* brailleElement, const unsigned short state[3]) {
    // Each word is one decimal digit in practice; a larger one is written
    // whole, as the value has always been written.
    char text[24];
    unsigned n = 0;
    for (int i = 0; i < 3; ++i) {
        if (state[i] < 10) {
            text[n++] = static_cast<char>('0' + state[i]);
            continue;
        }
        char digits[8];
        unsigned d = 0;
        for (unsigned v = state[i]; v; v /= 10)
            digits[d++] = static_cast<char>('0' + v % 10);
        while (d)
            text[n++] = digits[--d];
    }
    text[n] = 0;
    documentModel()->setAttr(brailleElement, ModelName::ekp, text);
}

bool Editor::updateBrailleState(KBL::Element* b) {
    KBL::Element* para = documentModel()->enclosingPara(b);
    return updateBrailleState(para, b, ruleOf(para));
}

bool Editor::updateBrailleState(KBL::Element* para, KBL::Element* b, int rule) {
    unsigned short c[3], d[3];
    readCarriedBrailleState(para, rule, c);
    std::memcpy(d, c, sizeof d);
    if (KBL::Node* t = firstTextChild(b))
        translator()->brailleToKana(view(t->getNodeValue()), rule, d, 0, nullptr, nullptr);
    storeBrailleState(b, d);
    return std::memcmp(c, d, sizeof c) != 0;
}

void realignRubyCandidates(unsigned p, BrailleTranslator& translator, const KBL::TSubString<char>& text,
                           CandidateIndexInfo& info, int rule, KBL::TString<char>* kana,
                           KBL::TString<char>* braille) {
    ReadingCandidate* list = nullptr;
    translator.getCandidates(text, p, &list);
    if (!list)
        return;
    // An index past the record's count (text edited since the record was
    // made) means there is no candidate there.
    const int32_t* hkidx = info.hkidxData();
    const KBL::TString<char>& hk = info.hkText();
    if (!hkidx || p >= info.count() || hkidx[p] < 0 || static_cast<unsigned>(hkidx[p]) >= hk.length()) {
        freeCandidateList(list);
        return;
    }
    unsigned s = static_cast<unsigned>(hkidx[p]);
    int span = -1;
    for (ReadingCandidate* c = list; c; c = c->next) {
        if (c->reading[0] != '\\')
            continue;
        KBL::TString<char> plain;
        candidatePlainReading(*c, &plain);
        if (s + plain.length() <= hk.length() && std::memcmp(plain.data(), hk.data() + s, plain.length()) == 0) {
            span = c->count;
            break;
        }
    }
    for (int applied = 0; span > 0; ++applied) {
        ReadingCandidate* best = nullptr;
        for (ReadingCandidate* c = list; c; c = c->next)
            if (c->reading[0] != '\\' && c->count <= span && (!best || c->count > best->count))
                best = c;
        if (!best || best->count <= 0)
            break;
        bool keep = applied > 0 && p < info.ceCount();
        unsigned char before = keep ? info.ceData()[p] : 0;
        translator.applyReading(text, p, best->reading, static_cast<unsigned>(best->count), rule, kana, braille,
                                info);
        if (keep && p < info.ceCount()) {
            std::vector<unsigned char> ce(info.ceData(), info.ceData() + info.ceCount());
            ce[p] = before;
            info.setCe(ce.data(), static_cast<unsigned>(ce.size()));
        }
        span -= best->count;
        p += static_cast<unsigned>(best->count);
        if (span <= 0)
            break;
        freeCandidateList(list);
        list = nullptr;
        translator.getCandidates(text, p, &list);
    }
    freeCandidateList(list);
}

bool Editor::translateParagraph(KBL::Element* para, bool* stateChanged) {
    DocumentModel& m = *documentModel();
    bool dummy = false;
    bool& flag = stateChanged ? *stateChanged : dummy;
    flag = false;
    BrailleTranslator* tr = translator();
    if (!tr || !para)
        return false;
    int r = ruleOf(para);
    KBL::Element* k = m.textLayerElement(para);
    KBL::Element* h = m.kanaLayerElement(para);
    KBL::Element* b = m.brailleLayerElement(para);
    if (!k || !h || !b)
        return false;
    bool kSrc = hasSourceAttr(k), hSrc = hasSourceAttr(h), bSrc = hasSourceAttr(b);
    if (layer() == 0) {
        if (hSrc && bSrc)
            return false;
        owner_->setModified(true);
        KBL::TString<char> joined, kanaUnused, brailleUnused;
        // The results are written straight into the text nodes that take the
        // target layers' place, not copied there from a string of their own.
        std::unique_ptr<KBL::Node> kanaNode(hSrc ? nullptr : h->getOwnerDocument()->createTextNode(nullptr));
        std::unique_ptr<KBL::Node> brailleNode(bSrc ? nullptr : b->getOwnerDocument()->createTextNode(nullptr));
        KBL::TString<char>& kana = kanaNode ? *kanaNode->nodeValueString() : kanaUnused;
        KBL::TString<char>& braille = brailleNode ? *brailleNode->nodeValueString() : brailleUnused;
        // A layer of one text node (no ruby in it) is read where it stands;
        // any other is joined first.
        KBL::Node* sole = k->getFirstChild();
        if (sole && (sole->getNodeType() != KBL::Node::TEXT_NODE || sole->getNextSibling()))
            sole = nullptr;
        if (!sole)
            getNodeText(k, &joined);
        const KBL::TSubString<char> text = sole ? view(sole->getNodeValue()) : view(joined);
        // Made on the heap so that the paragraph takes it over without a copy.
        std::unique_ptr<CandidateIndexInfo> made(new CandidateIndexInfo);
        CandidateIndexInfo& info = *made;
        tr->translateWithCandidates(text, r, &kana, &braille, info);
        // Fixed readings replace the engine's reading of their base text.
        std::vector<KBL::Node*> texts;
        if (!sole)
            textNodesUnder(k, &texts);
        unsigned o = 0;
        for (KBL::Node* t : texts) {
            KBL::Element* ruby = rubyOf(m, t);
            if (ruby && t == ruby->getFirstChild() && m.hasAttr(ruby, ModelName::read)) {
                unsigned w = t->getNodeValue().length();
                realignRubyCandidates(o, *tr, text, info, r, &kana, &braille);
                const KBL::TString<char>* value = m.attrValue(ruby, ModelName::read);
                std::string read(value->data(), value->length()); // the engine reads it 0-terminated
                tr->applyReading(text, o, read.c_str(), w, r, &kana, &braille, info);
            }
            o += t->getNodeValue().length();
        }
        if (!hSrc)
            replaceLayerContent(h, kanaNode.release());
        else
            info.clearKana();
        if (!bSrc) {
            replaceLayerContent(b, brailleNode.release());
            flag = updateBrailleState(para, b, r);
        } else {
            info.clearBraille();
        }
        m.writeCandidateAttributes(para, info);
        m.ensureParaExt(para)->takeCandidateInfo(std::move(made));
        return true;
    }
    bool fromKana = layer() == 1;
    if (fromKana ? (kSrc && bSrc) : (kSrc && hSrc))
        return false;
    unsigned short c[3], d[3];
    if (!fromKana) {
        readCarriedBrailleState(para, r, c);
        std::memcpy(d, c, sizeof d);
    }
    owner_->setModified(true);
    KBL::Node* source = firstTextChild(fromKana ? h : b);
    if (!source)
        return false;
    KBL::TString<char> text, other;
    if (fromKana) {
        tr->kanaToBraille(view(source->getNodeValue()), r, kSrc ? nullptr : &text, bSrc ? nullptr : &other);
        if (!kSrc)
            setLayerText(k, view(text));
        if (!bSrc) {
            setLayerText(b, view(other));
            flag = updateBrailleState(para, b, r);
        }
    } else {
        tr->brailleToKana(view(source->getNodeValue()), r, d, 0, kSrc ? nullptr : &text, hSrc ? nullptr : &other);
        if (!kSrc)
            setLayerText(k, view(text));
        if (!hSrc)
            setLayerText(h, view(other));
        storeBrailleState(b, d);
        flag = std::memcmp(c, d, sizeof c) != 0;
    }
    ParaNodeExt* ext = ParaNodeExt::of(para);
    if (ext && ext->candidateInfo()) {
        CandidateIndexInfo* info = ext->candidateInfo();
        info->clearHalfKana();
        info->clearKana();
        info->clearBraille();
        m.writeCandidateAttributes(para, *info);
    }
    return true;
}

bool Editor::autoTranslateParagraph(KBL::Element* para) {
    if (owner_->settings().autoTrans)
        return translateParagraph(para);
    DocumentModel& m = *documentModel();
    if (KBL::Element* b = m.brailleLayerElement(para))
        if (translator())
            updateBrailleState(b);
    if (layer() == 0) {
        if (ParaNodeExt* ext = ParaNodeExt::of(para))
            ext->setCandidateInfo(nullptr);
        m.removeCandidateAttributes(para);
    }
    return false;
}

namespace {

// Holds the document in its long-operation state for one run, however the
// run ends.
struct LongOperation {
    explicit LongOperation(Document* d) : doc(d) { doc->beginLongOperation(); }
    ~LongOperation() { doc->endLongOperation(); }
    Document* doc;
};

} // namespace

bool Editor::translateSelection() {
    DocumentModel& m = *documentModel();
    KBL::Element *first, *last;
    int ptype;
    paraRange(&first, &last, &ptype);
    if (!first)
        return true;
    beginParaUndo(ptype, first, last);
    int count = 0;
    for (KBL::Element* p = first; p; p = m.nextPara(p)) {
        ++count;
        if (p == last)
            break;
    }
    ProgressSink* progress = count >= 100 ? owner_->services().progress : nullptr;
    {
        LongOperation busy(owner_);
        if (progress)
            progress->start(count);
        for (KBL::Element* p = first; p; p = m.nextPara(p)) {
            // The next paragraph is taken first: the last may end the walk.
            bool atLast = p == last;
            translateParagraph(p);
            if (progress && !progress->step())
                break;
            if (atLast)
                break;
        }
        if (progress)
            progress->finish();
    }
    syncSelections();
    formatAllLayers();
    notifySelectionAndRefresh();
    endParaUndo(ptype, first, last);
    return true;
}

bool Editor::translateDocument(bool withDialogs) {
    DocumentModel& m = *documentModel();
    KBL::Element* first = m.firstPara();
    KBL::Element* last = m.lastPara();
    beginParaUndo(PT_NORMAL, first, last);
    int count = 0;
    for (KBL::Element* p = first; p; p = m.nextPara(p))
        ++count;
    bool* ready = owner_->services().readyFlag;
    if (ready)
        *ready = false;
    EditorView* v = owner_->services().view;
    ProgressSink* progress = withDialogs ? owner_->services().progress : nullptr;
    {
        LongOperation busy(owner_);
        if (progress)
            progress->start(count);
        if (withDialogs && v)
            v->waitCursor(true);
        for (KBL::Element* p = first; p; p = m.nextPara(p)) {
            translateParagraph(p);
            if (progress && !progress->step())
                break;
        }
        if (withDialogs && v)
            v->waitCursor(false);
    }
    syncSelections();
    formatAllLayers();
    notifySelectionAndRefresh();
    endParaUndo(PT_NORMAL, first, last);
    if (progress)
        progress->finish();
    EditorSettings& s = owner_->settings();
    if (withDialogs && s.convertEndNotice && v)
        s.convertEndNotice = !v->convertEndNotice(s.errorBeep);
    if (ready)
        *ready = true;
    return true;
}

// ---- blank and break removal

namespace {

// Rewrites s keeping the bytes keep() accepts; characters are whole
// (a lead byte with its trail byte).
template <class Keep> bool filterChars(KBL::TString<char>* s, Keep keep) {
    KBL::TString<char> out;
    const unsigned char* d = reinterpret_cast<const unsigned char*>(s->data());
    unsigned n = s->length();
    bool removed = false;
    for (unsigned i = 0; i < n;) {
        unsigned w = isLead(d[i]) && i + 1 < n ? 2 : 1;
        if (keep(d, n, i, w))
            out.append(s->data() + i, w);
        else
            removed = true;
        i += w;
    }
    if (removed)
        s->assign(view(out));
    return removed;
}

// Whether the character before (after) the run of blanks at i is double-byte.
bool wideBefore(const unsigned char* d, unsigned i) {
    while (i > 0 && d[i - 1] == ' ')
        --i;
    return i >= 2 && isLead(d[i - 2]);
}

bool wideOrEndAfter(const unsigned char* d, unsigned n, unsigned i) {
    while (i < n && d[i] == ' ')
        ++i;
    return i >= n || isLead(d[i]);
}

} // namespace

bool removeHalfWidthSpaces(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned, unsigned i, unsigned w) { return w == 2 || d[i] != ' '; });
}

bool removeSpacesAroundWideChars(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned n, unsigned i, unsigned w) {
        if (w == 2 || d[i] != ' ')
            return true;
        return !(wideBefore(d, i) || wideOrEndAfter(d, n, i));
    });
}

bool removeFullWidthSpaces(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned, unsigned i, unsigned w) {
        return !(w == 2 && d[i] == 0x81 && d[i + 1] == 0x40);
    });
}

bool removeTabs(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned, unsigned i, unsigned w) { return w == 2 || d[i] != '\t'; });
}

void Editor::removeBlanksAndBreaks(bool wholeDocument, bool removeChars, bool removeLineBreaks, bool halfWidth,
                                   bool fullWidth, bool tabs, bool keepBlanks, int lineOption) {
    DocumentModel& m = *documentModel();
    KBL::Element *first, *last;
    if (wholeDocument) {
        first = m.firstPara();
        last = m.lastPara();
    } else {
        Mp f, l;
        m.getOrderedSelection(0, &f, &l);
        if (f.ptype == PT_NONE || f.ptype == PT_FOLD || !f.para) {
            errorBeep();
            return;
        }
        if (f.ptype == PT_HEADER || f.ptype == PT_FOOTER || l.ptype == PT_HEADER || l.ptype == PT_FOOTER)
            removeLineBreaks = false;
        first = f.para;
        last = l.ptype != PT_NONE && l.para ? l.para : f.para;
    }
    if (!first)
        return;
    EditUndo* undo = undoHistory();
    if (undo) {
        undo->addMark();
        undo->beginSelection(0);
    }
    m.moveCaretsToPara(m.firstPara());
    if (undo)
        undo->endSelection(0);
    // Every change is its own transaction; the layout runs once at the end
    // instead of after each of them, which made the run grow with the
    // number of changes times the document size.
    KBL::Element* carry = nullptr;
    for (KBL::Element* p = first; p;) {
        bool atLast = p == last;
        KBL::Element* next = atLast ? nullptr : m.nextPara(p);
        KBL::Element* k = m.textLayerElement(p);
        if (removeChars && k) {
            std::vector<KBL::Node*> texts;
            textNodesUnder(k, &texts);
            for (KBL::Node* t : texts) {
                KBL::TString<char> copy(t->getNodeValue());
                bool changed = false;
                if (halfWidth)
                    changed = (keepBlanks ? removeSpacesAroundWideChars(&copy) : removeHalfWidthSpaces(&copy)) || changed;
                if (fullWidth)
                    changed = removeFullWidthSpaces(&copy) || changed;
                if (tabs)
                    changed = removeTabs(&copy) || changed;
                if (!changed)
                    continue;
                if (undo)
                    undo->beginParaEdit(0, PT_NORMAL, p, p);
                t->setNodeValue(copy);
                m.moveCaretsToPara(m.firstPara());
                if (undo)
                    undo->endParaEdit(0, PT_NORMAL, p, p);
            }
        }
        bool drop = false;
        if (removeLineBreaks && k) {
            unsigned n = nodeTextLength(k);
            if (lineOption == 0) {
                if (p != first) {
                    if (undo)
                        undo->beginParaEdit(0, PT_NORMAL, first, first);
                    KBL::TString<char> text;
                    getNodeText(k, &text);
                    std::vector<KBL::Node*> texts;
                    textNodesUnder(m.textLayerElement(first), &texts);
                    if (!texts.empty()) {
                        KBL::TString<char> joined(texts.back()->getNodeValue());
                        joined.append(view(text));
                        texts.back()->setNodeValue(joined);
                    } else if (KBL::Element* fk = m.textLayerElement(first)) {
                        fk->appendChild(m.dom()->createTextNode(&text));
                    }
                    m.moveCaretsToPara(m.firstPara());
                    if (undo)
                        undo->endParaEdit(0, PT_NORMAL, first, first);
                    drop = true;
                }
            } else if (lineOption == 1) {
                drop = n == 0;
            } else if (lineOption == 2) {
                if (n == 0) {
                    if (!carry)
                        carry = p;
                    else
                        drop = true;
                } else {
                    carry = nullptr;
                }
            }
        }
        bool only = m.firstPara() == p && m.lastPara() == p;
        if (drop && !only && p->getParentNode()) {
            if (undo)
                undo->beginParaEdit(0, PT_NORMAL, p, p);
            KBL::Element* keep = p == m.firstPara() ? m.nextPara(p) : m.firstPara();
            m.moveCaretsToPara(keep);
            p->getParentNode()->removeChild(p);
            delete p;
            if (undo)
                undo->endParaEdit(0, PT_NORMAL, nullptr, nullptr);
        }
        p = next;
    }
    m.moveCaretsToPara(m.firstPara());
    m.formatAllLayers();
    if (owner_->settings().autoTrans)
        owner_->editor(0)->translateDocument(true);
    if (undo)
        undo->addMark();
}

// ---- reading candidates

namespace {

bool isCandidateCode(unsigned char c) { return (c & 5) != 0; }

// The word position of text byte j of a text layer element.
bool textPositionAt(KBL::Element* t, unsigned j, KBL::Node** node, unsigned* offset) {
    std::vector<KBL::Node*> texts;
    textNodesUnder(t, &texts);
    unsigned start = 0;
    for (KBL::Node* n : texts) {
        unsigned len = n->getNodeValue().length();
        if (j < start + len) {
            *node = n;
            *offset = j - start;
            return true;
        }
        start += len;
    }
    return false;
}

// Wraps bytes [o, o + w) of the element's text in a ruby with the two
// readings when they lie in one text node outside any ruby; null otherwise.
KBL::Element* wrapInRuby(DocumentModel& m, KBL::Element* t, unsigned o, unsigned w, const KBL::TString<char>& read,
                         const KBL::TString<char>& rt) {
    KBL::Node* node;
    unsigned offset;
    if (w == 0 || !textPositionAt(t, o, &node, &offset) || rubyOf(m, node))
        return nullptr;
    const KBL::TString<char>& v = node->getNodeValue();
    if (offset + w > v.length())
        return nullptr;
    KBL::TString<char> before(v.data(), offset), base(v.data() + offset, w),
        after(v.data() + offset + w, v.length() - offset - w);
    KBL::Element* ruby = m.dom()->createElement(*m.name(ModelName::ruby));
    m.setAttr(ruby, ModelName::read, view(read));
    m.setAttr(ruby, ModelName::rt, view(rt));
    ruby->appendChild(m.dom()->createTextNode(&base));
    KBL::Node* parent = node->getParentNode();
    parent->insertAfter(ruby, node);
    parent->insertAfter(m.dom()->createTextNode(&after), ruby);
    node->setNodeValue(before);
    return ruby;
}

} // namespace

bool Editor::prepareCandidates(const Bp& p, KBL::Element* para) {
    DocumentModel& m = *documentModel();
    if (!p.lu || (p.lu->attr & 0x50000) == 0 || !para)
        return false;
    KBL::Element* t = m.textLayerElement(para);
    KBL::Node* node = p.node;
    unsigned offset = p.offset;
    if (layer() != 0) {
        ParaNodeExt* ext = ParaNodeExt::of(para);
        const CandidateIndexInfo* info = ext ? ext->candidateInfo() : nullptr;
        if (!info)
            return false;
        const unsigned char* codes = layer() == 1 ? info->zkceData() : info->brceData();
        unsigned count = layer() == 1 ? info->zkceCount() : info->brceCount();
        unsigned c = p.offset;
        // After an edit made without translation the offsets no longer match
        // the arrays: a place past their end has no candidate.
        if (!codes || c >= count || codes[c] == 0)
            return false;
        // Counting flagged bytes would pair the n-th flagged kana byte with
        // the n-th flagged text byte, but the text flags every byte of a
        // word and the kana and braille only a word's first: the word's
        // text byte comes from the index arrays instead.
        unsigned j = layer() == 1 ? info->textOffsetOfKana(static_cast<int32_t>(c))
                                  : info->textOffsetOfBraille(static_cast<int32_t>(c));
        bool found = (layer() == 1 ? info->hasZkidx() : info->hasBridx()) && j < info->ceCount() &&
                     isCandidateCode(info->ceData()[j]);
        if (!found || !textPositionAt(t, j, &node, &offset))
            return false;
    }
    KBL::TString<char> text;
    getNodeText(t, &text);
    KBL::BufferPointer word(node, offset);
    unsigned pos = layerOffsetOf(t, word);
    ReadingCandidate* list = nullptr;
    translator()->getCandidates(view(text), pos, &list);
    int n = 0;
    for (ReadingCandidate* c = list; c; c = c->next)
        ++n;
    if (n < 2) {
        freeCandidateList(list);
        return false;
    }
    Ep e;
    e.set(PT_NORMAL, Bp(node, offset, nullptr), para, 0, 0, 0, 0);
    owner_->setReadingCandidates(list, &e);
    return true;
}

void Editor::applyCandidate(const Ep& e, const ReadingCandidate& entry) {
    DocumentModel& m = *documentModel();
    KBL::Element* para = e.para;
    if (!para || !e.bp)
        return;
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    int ptype = first.ptype;
    beginParaUndo(ptype, para, para);
    KBL::TString<char> rt, read;
    candidateReadingForms(entry, &rt, &read);
    KBL::Element* t = m.textLayerElement(para);
    unsigned o = layerOffsetOf(t, *e.bp);
    unsigned w = entry.count > 0 ? static_cast<unsigned>(entry.count) : 0;
    for (unsigned k = o + w; k-- > o;) {
        std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(t, k));
        if (bp)
            if (KBL::Element* r = rubyOf(m, bp->node))
                dissolveRuby(r);
    }
    if (KBL::Element* ruby = wrapInRuby(m, t, o, w, read, rt)) {
        owner_->editor(0)->translateParagraph(para);
        KBL::BufferPointer at(ruby->getFirstChild(), 0);
        m.setCaret(0, Mp(PT_NORMAL, &at, para, 0, 0));
    }
    syncSelections();
    reformatFromParagraph(para);
    notifySelectionAndRefresh();
    endParaUndo(ptype, para, para);
}

void Editor::removeReadingInfo(const Ep& e) {
    DocumentModel& m = *documentModel();
    KBL::Element* ruby = e.bp ? rubyOf(m, e.bp->node) : nullptr;
    if (!ruby)
        return;
    KBL::Element* para = e.para;
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    int ptype = first.ptype;
    beginParaUndo(ptype, para, para);
    KBL::Element* t = m.textLayerElement(para);
    KBL::BufferPointer start(ruby->getFirstChild(), 0);
    unsigned o = ruby->getFirstChild() ? layerOffsetOf(t, start) : nodeTextLength(t);
    dissolveRuby(ruby);
    std::unique_ptr<KBL::BufferPointer> at(bufferPointerAt(t, o));
    if (at) {
        owner_->editor(0)->translateParagraph(para);
        std::unique_ptr<KBL::BufferPointer> again(bufferPointerAt(t, o));
        m.setCaret(0, Mp(PT_NORMAL, again.get(), para, 0, 0));
        syncSelections();
        reformatFromParagraph(para);
        notifySelectionAndRefresh();
    }
    endParaUndo(ptype, para, para);
}

void Editor::correctParagraphByCorpus(KBL::Element* para) {
    DocumentModel& m = *documentModel();
    KBL::Element* b = m.brailleLayerElement(para);
    if (!b || !hasSourceAttr(b))
        return;
    // After translation or editing the layer holds one text node; any
    // further ones are read as one text with it.
    KBL::TString<char> old, corrected;
    getNodeText(b, &old);
    if (!applyCorpusCorrection(view(old), &corrected))
        corrected.assign(view(old));
    ParaNodeExt* ext = m.ensureParaExt(para);
    if (CandidateIndexInfo* info = ext->candidateInfo()) {
        info->clearBrce();
        info->remapBrce(view(old), view(corrected));
        m.writeCandidateAttributes(para, *info);
    } else {
        CandidateIndexInfo fresh;
        fresh.remapBrce(view(old), view(corrected));
        ext->setCandidateInfo(&fresh);
        m.writeCandidateAttributes(para, fresh);
    }
    setLayerText(b, view(corrected));
    translateParagraph(para);
}

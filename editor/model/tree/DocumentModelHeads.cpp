// Running-head paragraphs and their scopes, ruby, the body's settings and
// the paragraph helpers that loading and the editor share.

#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/ParaNodeExt.h"

#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"

#include "kbl/base/Attr.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NodeIterator.h"

// ---- running-head paragraphs

KBL::Element* DocumentModel::findHFPara(bool isHeader, const char* scope) const {
    return findParaByType(hfContainer(isHeader), scope, nullptr);
}

// Walks the whole range even when only the first paragraph is wanted. With a single uniq paragraph
// both ends are the same element, and with none the result is null.
KBL::Element* DocumentModel::uniqHFPara(bool isHeader, bool last) const {
    KBL::Element* first = nullptr;
    KBL::Element* final = nullptr;
    uniqHFParaRange(isHeader, &first, &final);
    return last ? final : first;
}

// Both results are cleared before the search, so a container without a uniq paragraph gives two
// nulls. Each found paragraph is passed back as the point to search on from; the container must
// not change during the walk.
void DocumentModel::uniqHFParaRange(bool isHeader, KBL::Element** first, KBL::Element** last) const {
    *first = *last = nullptr;
    KBL::Element* container = hfContainer(isHeader);
    for (KBL::Element* p = findParaByType(container, "uniq", nullptr); p; p = findParaByType(container, "uniq", p)) {
        if (!*first)
            *first = p;
        *last = p;
    }
}

namespace {

// A running-head paragraph of the given scope with its three layers, each
// shown with the page number at the right and one empty text node.
KBL::Element* newHFPara(DocumentModel* model, const char* scope) {
    // The paragraph is still outside the container when it is returned, so the calling method has
    // to insert it or, as addUniqHFPara does on failure, delete it.
    KBL::Element* para = model->newParaElement();
    model->setAttr(para, ModelName::page, scope);
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* e = model->dom()->createElement(*model->layerNameId(layer));
        model->setAttr(e, ModelName::pagenum, "right");
        model->setAttr(e, ModelName::show, "yes");
        // The empty text node gives the layer a place where a caret or typed text can stand.
        e->appendChild(model->dom()->createTextNode(nullptr));
        para->appendChild(e);
    }
    return para;
}

} // namespace

KBL::Element* DocumentModel::addEvenHFPara(bool isHeader) {
    KBL::Element* container = hfContainer(isHeader);
    KBL::Element* global = globalHFPara(isHeader);
    // Checked before the paragraph is made, so nothing has to be released when this throws.
    if (!container || !global)
        throw KBL::DOMException{KBL::DOMException::NOT_FOUND_ERR};
    KBL::Element* para = newHFPara(this, "even");
    // Directly after the global paragraph means ahead of the uniq ranges, which is the grouping
    // addUniqHFPara keeps when it looks for its place.
    container->insertAfter(para, global);
    return para;
}

KBL::Element* DocumentModel::addUniqHFPara(const int firstPages[3], const int lastPages[3], bool isHeader) {
    KBL::Element* container = hfContainer(isHeader);
    if (!container)
        throw KBL::DOMException{KBL::DOMException::NOT_FOUND_ERR};
    KBL::Element* para = newHFPara(this, "uniq");
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* e = layerElement(para, layer);
        // Pages count from 1 and offsets from 0, and the repetition is the number of pages
        // covered. Pages 3 to 5 give offset 2 and repetition 5 - 2 = 3. Each layer has its own
        // numbers because its pagination differs.
        int offset = firstPages[layer] - 1;
        setOffsetAttr(e, offset);
        setRepetitionAttr(e, lastPages[layer] - offset);
    }
    // Ranges stay in ascending order of their text-layer offset after the
    // global and even paragraphs; equal offsets keep the order of making.
    const int newOffset = firstPages[0] - 1;
    KBL::Element* insertAfter = nullptr;
    // insertAfter trails the walk as the last paragraph the new one may follow; paragraphs with
    // other page values are stepped over without moving it. With uniq offsets 0, 4 and 7, a new
    // offset of 4 ends up between 4 and 7.
    for (KBL::Element* p = firstChildElement(container, name(ModelName::para)); p; p = nextPara(p)) {
        const KBL::TString<char>* page = attrValue(p, ModelName::page);
        if (page->equals("global") || page->equals("even")) {
            insertAfter = p;
        } else if (page->equals("uniq")) {
            // Only a strictly greater offset stops the walk, which puts a new range behind
            // existing ones of the same offset. The kana and braille offsets play no part in the
            // order.
            if (readOffsetAttr(textLayerElement(p)) > newOffset)
                break;
            insertAfter = p;
        }
    }
    // Reached when there is no global or even paragraph and no uniq one at or before the new
    // offset. The new paragraph has no parent yet, so it must be deleted here before throwing.
    if (!insertAfter) {
        delete para;
        throw KBL::DOMException{KBL::DOMException::NOT_FOUND_ERR};
    }
    container->insertAfter(para, insertAfter);
    return para;
}

// Unlike addUniqHFPara, this takes the position from the caller and does not sort by offset, so
// the caller must choose `after` to keep the ranges ascending. The offsets are stored as given,
// already counted from 0. Only `pagenum` may be null; the other arrays are read for all three
// layers.
KBL::Element* DocumentModel::insertUniqHFPara(KBL::Element* after, bool isHeader, const bool show[3],
                                              const int pagenum[3], const int offset[3], const int repetition[3],
                                              const bool hasStartPage[3], const int startPage[3]) {
    KBL::Element* container = hfContainer(isHeader);
    if (!container || !after || after->getParentNode() != container)
        throw KBL::DOMException{KBL::DOMException::NOT_FOUND_ERR};
    KBL::Element* para = newParaElement();
    setAttr(para, ModelName::page, "uniq");
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* e = dom_->createElement(*layerNameId(layer));
        const char* kind = pagenum ? pageNumKindName(pagenum[layer]) : nullptr;
        // Both a null array and a kind without a name fall back to the value newHFPara uses.
        setAttr(e, ModelName::pagenum, kind ? kind : "right");
        // A layer that is not shown goes without the attribute instead of getting a second value,
        // the same state removeShowAttrs leaves behind.
        if (show[layer])
            setAttr(e, ModelName::show, "yes");
        setOffsetAttr(e, offset[layer]);
        setRepetitionAttr(e, repetition[layer]);
        if (hasStartPage[layer])
            setStartPageAttr(e, startPage[layer]);
        e->appendChild(dom_->createTextNode(nullptr));
        para->appendChild(e);
    }
    container->insertAfter(para, after);
    return para;
}

// Does nothing when the paragraph is not a direct child of the chosen container. Otherwise the
// element is deleted, and pointers to it or its layers must not be used afterwards.
void DocumentModel::removeHFPara(KBL::Element* para, bool isHeader) {
    KBL::Element* container = hfContainer(isHeader);
    if (container && para && para->getParentNode() == container)
        delete container->removeChild(para);
}

void DocumentModel::removeShowAttrs(KBL::Element* para) {
    for (int layer = 0; layer < 3; ++layer)
        removeAttr(layerElement(para, layer), ModelName::show);
}

// The repetition stays, so the whole range moves one page on: offset 2 with repetition 3 covers
// pages 3 to 5 before and 4 to 6 after.
void DocumentModel::shiftUniqOffsets(KBL::Element* para) {
    for (int layer = 0; layer < 3; ++layer)
        if (KBL::Element* e = layerElement(para, layer))
            setOffsetAttr(e, readOffsetAttr(e) + 1);
}

// ---- ruby

KBL::Element* DocumentModel::wrapInRuby(KBL::Element* layerElement, unsigned offset, unsigned length,
                                        const char* read, const char* rt) {
    // `offset` counts characters across the layer's direct children, with the text of each ruby
    // included. Null means that no ruby was made and the layer is unchanged.
    if (!layerElement || !dom_)
        return nullptr;
    unsigned total = 0;
    for (KBL::Node* child = layerElement->getFirstChild(); child; child = child->getNextSibling()) {
        unsigned covered = 0;
        if (child->getNodeType() == KBL::Node::TEXT_NODE)
            covered = child->getNodeValue().length();
        else if (isElementNamed(child, ModelName::ruby))
            covered = nodeTextLength(child);
        // The end is exclusive, so an offset on the border of two children belongs to the later
        // one, an empty text never matches, and an offset at the very end of the layer finds
        // nothing.
        if (offset >= total && offset < total + covered) {
            // No ruby inside a ruby, and none across text nodes.
            if (child->getNodeType() != KBL::Node::TEXT_NODE)
                return nullptr;
            unsigned d = offset - total;
            if (d + length > covered)
                return nullptr;
            const KBL::TString<char>& value = child->getNodeValue();
            // For "abcdef" with offset 2 and length 3 the ruby gets "cde", the rest is "f" and the
            // head "ab". The pieces are taken from the child's value, so they must be built before
            // that value is cut to the head.
            KBL::TSubString<char> stretch(value, d, length);
            KBL::TSubString<char> rest(value, d + length);
            KBL::Element* ruby = dom_->createElement(*name(ModelName::ruby));
            ruby->appendChild(dom_->createTextNode(&stretch));
            setAttr(ruby, ModelName::read, read ? read : "");
            setAttr(ruby, ModelName::rt, rt ? rt : "");
            KBL::Node* after = dom_->createTextNode(&rest);
            KBL::TString<char> head(value.data(), d);
            child->setNodeValue(head);
            // The order becomes head, ruby, rest. An empty head or rest is kept as a node, so the
            // ruby has a text on either side, as ensureTextAroundRuby requires.
            layerElement->insertAfter(ruby, child);
            layerElement->insertAfter(after, ruby);
            return ruby;
        }
        total += covered;
    }
    return nullptr;
}

namespace {

// The nearest text sibling in one direction, stepping over nodes that are
// neither elements nor text; an element in between means none.
KBL::Node* textNeighbour(KBL::Node* node, bool forward) {
    for (KBL::Node* n = forward ? node->getNextSibling() : node->getPreviousSibling(); n;
         n = forward ? n->getNextSibling() : n->getPreviousSibling()) {
        if (n->getNodeType() == KBL::Node::TEXT_NODE)
            return n;
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE)
            return nullptr;
    }
    return nullptr;
}

} // namespace

void DocumentModel::unwrapRuby(KBL::Element* ruby, KBL::BufferPointer** pos) { unwrapRubyInTree(dom_, ruby, pos); }

// Static, with the document passed in only to create a text node, so it also works on a tree that
// belongs to no model. `*pos` is nulled first and stays null on an early return.
void DocumentModel::unwrapRubyInTree(KBL::Document* dom, KBL::Element* ruby, KBL::BufferPointer** pos) {
    if (pos)
        *pos = nullptr;
    KBL::Node* parent = ruby ? ruby->getParentNode() : nullptr;
    if (!parent || !dom)
        return;
    // The text is copied because the ruby holding it is deleted below. Only this first text child
    // is carried over.
    KBL::Node* own = firstTextChild(ruby);
    KBL::TString<char> text;
    if (own)
        text.assign(own->getNodeValue());
    KBL::Node* left = textNeighbour(ruby, false);
    KBL::Node* right = textNeighbour(ruby, true);
    KBL::Node* at = nullptr;
    unsigned offset = 0;
    // With "ab" before the ruby, "cde" in it and "f" after it, the left node becomes "abcdef", the
    // right node is deleted and the offset is 2, where the ruby's text starts.
    if (left) {
        offset = left->getNodeValue().length();
        KBL::TString<char> merged(left->getNodeValue());
        merged.append(text);
        if (right) {
            merged.append(right->getNodeValue());
            delete parent->removeChild(right);
        }
        left->setNodeValue(merged);
        at = left;
    } else if (right) {
        KBL::TString<char> merged(text);
        merged.append(right->getNodeValue());
        right->setNodeValue(merged);
        at = right;
        offset = text.length();
    } else {
        // Without a text neighbour a new node takes the text. The ruby marks the insertion point,
        // so it can only be removed afterwards.
        at = parent->insertAfter(dom->createTextNode(&text), ruby);
    }
    delete parent->removeChild(ruby);
    if (pos)
        *pos = new KBL::BufferPointer(at, offset);
}

void DocumentModel::appendParaText(KBL::Element* target, const KBL::Element* source) {
    KBL::Element* to = textLayerElement(target);
    KBL::Element* from = textLayerElement(source);
    if (!to || !from)
        return;
    // The text goes to the end of the last text node found in the target's text layer; without one
    // the target stays as it is. The source arrives as plain characters, so its ruby elements are
    // not carried over, nor are its other two layers.
    KBL::Node* last = nullptr;
    KBL::NodeIterator it(to);
    while (KBL::Node* n = it.next())
        if (n->getNodeType() == KBL::Node::TEXT_NODE)
            last = n;
    if (!last)
        return;
    KBL::TString<char> text;
    getNodeText(from, &text);
    last->nodeValueString()->append(text);
}

// ---- body settings and paragraphs

void DocumentModel::readBodyAttributes() {
    // Starting from fresh defaults keeps values of an earlier body from surviving where the
    // present one lacks the attribute. The formatters are called last, once the defaults are
    // complete.
    doc_defaults = ParaLayout();
    KBL::Element* body = bodyElement();
    if (KBL::Attr* tab = attrNode(body, ModelName::tab))
        doc_defaults.tab = tab->getNodeValue().toInt();
    if (hasAttr(body, ModelName::lang))
        readLangAttr(body, &doc_defaults);
    for (int layer = 0; layer < 3; ++layer)
        if (LayerFormatter* f = formatter(layer))
            f->loadDocDefaults();
}

int DocumentModel::startPage() const {
    KBL::Attr* a = attrNode(bodyElement(), ModelName::startpage);
    return a ? a->getNodeValue().toInt() : 1;
}

void DocumentModel::setStartPage(int n) { setIntAttr(bodyElement(), ModelName::startpage, n); }

// Writes the attribute only. doc_defaults and the formatters follow when readBodyAttributes runs
// again; the same goes for setDocLang.
void DocumentModel::setDocTab(int n) { setTabAttr(bodyElement(), n); }

void DocumentModel::setDocLang(int n) { setLangAttr(bodyElement(), n); }

int DocumentModel::docLang() const {
    int lang = getLangAttr(bodyElement());
    // Callers never get 0 from here, as it is replaced by language number 2.
    return lang == 0 ? 2 : lang;
}

void DocumentModel::clearContents() {
    if (KBL::Element* body = bodyElement()) {
        while (KBL::Node* child = body->getFirstChild())
            delete body->removeChild(child);
        // The body is not left without a paragraph. Its own attributes and the running heads are
        // untouched.
        addNewPara(nullptr);
    }
    // Through the history, so that it forgets any open transaction and its
    // list of transactions with them.
    if (undoElement())
        undo_history->clear();
}

void DocumentModel::buildParaExt(KBL::Element* para, bool normalise) {
    if (!para)
        return;
    // Only `para` elements are normalised; others just get an extension. The record is held here
    // until the extension that will own it exists, so it is released if making the extension
    // throws.
    std::unique_ptr<CandidateIndexInfo> info(normalise && isElementNamed(para, ModelName::para) ? normaliseLayers(para)
                                                                                                : nullptr);
    ParaNodeExt* ext = ensureParaExt(para);
    if (info)
        ext->takeCandidateInfo(std::move(info));
    ext->clearStyle();
}

CandidateIndexInfo* DocumentModel::normaliseLayers(KBL::Element* para) {
    // One visit of the paragraph's layers: a book has thousands of
    // paragraphs and few of them are still in the cache by a second pass.
    // The candidate record is checked against the layers as the file had
    // them, before their line ends go.
    unsigned lengths[3] = {0, 0, 0};
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* e = layerElement(para, layer);
        if (!e)
            continue;
        bool hasText = false;
        KBL::NodeIterator it(e);
        while (KBL::Node* n = it.next())
            if (n->getNodeType() == KBL::Node::TEXT_NODE) {
                // Counted before the breaks go: "ab", a line break and "cd" count as 5 although 4
                // characters remain. A missing layer keeps length 0.
                lengths[layer] += n->getNodeValue().length();
                removeLineBreaks(n);
                hasText = true;
            }
        // Nodes are added only after the walk is over, so the iterator never runs over a changing
        // list of children.
        if (!hasText)
            e->appendChild(dom_->createTextNode(nullptr));
        ensureTextAroundRuby(e);
    }
    // A record that does not describe the paragraph's texts (edited by
    // hand, or from another version of the paragraph) would index past
    // them; the paragraph is better off without one.
    const KBL::TSubString<char>* v[7];
    // By now the layers are already normalised, so a null result means only that there is no
    // usable record.
    if (!candidateTexts(para, v))
        return nullptr;
    std::unique_ptr<CandidateIndexInfo> info(new CandidateIndexInfo());
    if (!info->fromAttributesFitting({v[0], v[1], v[2], v[3], v[4], v[5], v[6]}, lengths[0], lengths[1], lengths[2]))
        return nullptr;
    return info.release();
}

KBL::Element* DocumentModel::findParaBySbtifId(const char* text) const {
    for (KBL::Element* p = firstPara(); p; p = nextPara(p)) {
        KBL::Element* e = p;
        const KBL::TString<char>* v = e->getAttribute("sbtif_id");
        // An absent attribute can read as an empty value, so the node itself is looked up to keep
        // a search for empty text from matching a paragraph without the attribute. The first match
        // in the body wins.
        if (v && v->equals(text) && e->getAttributeNode(KBL::TString<char>("sbtif_id")))
            return p;
    }
    return nullptr;
}

void DocumentModel::moveCaretsToTop() { moveCaretsToPara(firstPara()); }

void DocumentModel::moveCaretsToBottom() { moveCaretsToPara(lastPara()); }

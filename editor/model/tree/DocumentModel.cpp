/*
 * Holds one document's node tree together with the layer formatters, undo history and default
 * paragraph styles that work on it. Setting a tree interns the names used in it, and later lookups
 * compare those atoms by address, so they hold for the current tree only. Accessors go down from
 * the root element by name; the paragraph functions build, place and number paragraphs and keep a
 * list of their extensions. A paragraph's number lives in its id attribute, with a copy in the
 * extension that searching by number uses. The attribute functions carry typed values to and from
 * the nodes, and the candidate records are built on them.
 */
#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocIterators.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/ModelParts.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/NodeIterator.h"

#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

// A layer is an index from 0 to 2: 0 is text, 1 kana, 2 braille. Both tables must keep this order,
// since the same index picks a paragraph's layer element and the layer's info element.
const int kLayerNames[3] = {ModelName::k, ModelName::h, ModelName::b};
const int kLayerInfoNames[3] = {ModelName::kinfo, ModelName::hinfo, ModelName::binfo};

// The candidate record's attributes in the order of its text forms.
const int kCandidateNames[7] = {ModelName::hk, ModelName::hkidx, ModelName::zkidx, ModelName::bridx,
                                ModelName::ce, ModelName::zkce, ModelName::brce};

} // namespace

// The names are cleared before the formatters and the history are made, because both are handed
// this model while it has no tree: a lookup by name then gives null instead of reading unset
// memory. Without `parts` the plain set is used. The objects made here are deleted by the
// destructor.
DocumentModel::DocumentModel(Document* owner, bool undoEnabled, int maxUndoCount, const ModelParts* parts)
    : owner_(owner) {
    const ModelParts& maker = parts ? *parts : ModelParts::plain();
    for (auto& n : name_ids)
        n = nullptr;
    for (int layer = 0; layer < 3; ++layer)
        layer_formatters[layer] = maker.createFormatter(this, layer);
    undo_history = maker.createUndoHistory(this, undoEnabled, maxUndoCount);
    for (int t = 0; t < 12; ++t)
        default_styles[t] = new ParaStyle(t);
}

// The parts that were given this model go first, then the tree, and the default styles last.
// Pointers are nulled as their objects go, so code run by a later step finds null and not a
// deleted object.
DocumentModel::~DocumentModel() {
    for (LayerFormatter*& f : layer_formatters) {
        delete f;
        f = nullptr;
    }
    delete undo_history;
    undo_history = nullptr;
    deleteDom();
    for (ParaStyle*& s : default_styles) {
        delete s;
        s = nullptr;
    }
}

// Selections are cleared first, while the nodes still exist. `closing` is set during the deletion
// so that `removeParaExt` only unlinks an extension and skips the search for its index entries,
// which would walk the list again and again for paragraphs that are all going anyway.
void DocumentModel::deleteDom() {
    clearSelections();
    closing = true;
    delete dom_;
    dom_ = nullptr;
    // Paragraphs taken out of the tree and still held elsewhere outlive
    // it; their extensions must not call back into this model.
    while (ParaNodeExt* ext = para_exts.removeFirst()) {
        // `removeFirst` has already taken the extension off the list, so `listed` must drop as
        // well: `removeParaExt` returns at once for an unlisted extension and does not unlink it
        // twice.
        ext->owner = nullptr;
        ext->listed = false;
    }
    closing = false;
}

// ---- the tree and its names

void DocumentModel::setDom(KBL::Document* doc) {
    // Passing the current tree again must stop here, since going on would delete the very tree
    // that is then stored. Any other document becomes this model's to delete; null leaves the
    // model without a tree.
    if (doc == dom_)
        return;
    // The history points into the old tree; it binds to the new one when
    // the loader attaches it or on its first use.
    if (undo_history)
        undo_history->detach();
    deleteDom();
    dom_ = doc;
    // Numbers belong to one tree, so the counter starts again and the first new number causes a
    // recount. If the largest id in the new tree is 57, the next new paragraph gets 58.
    last_para_id = 0;
    ids_counted = false;
    internNames();
}

// The table is refilled for each tree because the atoms come from the document itself. With no
// tree the entries become null, and `name`, `isNamed` and the attribute look-ups then find
// nothing.
void DocumentModel::internNames() {
    for (int i = 0; i < ModelName::count; ++i)
        name_ids[i] = dom_ ? dom_->internName(ModelName::texts[i]) : nullptr;
}

const KBL::TString<char>* DocumentModel::name(int nameId) const {
    return (nameId >= 0 && nameId < ModelName::count) ? name_ids[nameId] : nullptr;
}

const KBL::TString<char>* DocumentModel::layerNameId(int layer) const {
    return validLayer(layer) ? name_ids[kLayerNames[layer]] : nullptr;
}

// Compares addresses, not characters, which is enough because both sides are atoms. A name with
// the same spelling that is not that very atom does not match.
bool DocumentModel::isNamed(const KBL::Node* node, int nameId) const {
    const KBL::TString<char>* n = name(nameId);
    return node && n && node->getNodeName() == n;
}

bool DocumentModel::isElementNamed(const KBL::Node* node, int nameId) const {
    return isNamed(node, nameId) && node->getNodeType() == KBL::Node::ELEMENT_NODE;
}

// A document can have other nodes before its root, such as comments, so the children are searched
// for the first element.
KBL::Element* DocumentModel::rootElement() const {
    if (!dom_)
        return nullptr;
    for (KBL::Node* n = dom_->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE)
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

KBL::Attr* DocumentModel::getVersionAttr() const { return attrNode(rootElement(), ModelName::ver); }

// ---- file and flags

void DocumentModel::setFile(const PathString& path, const DocFileSpec& spec) {
    file_path.assign(path);
    file_format.assign(spec);
    has_file = true;
}

// Clearing the flag does not make the document disposable again: after true and then false,
// `modified` and `autosave_dirty` are false, and `disposable` is still false.
void DocumentModel::setModified(bool flag) {
    modified = flag;
    autosave_dirty = flag;
    if (flag)
        disposable = false;
}

ParaStyle* DocumentModel::paraStyle(int type) const {
    return (type >= 0 && type < 12) ? default_styles[type] : nullptr;
}

// ---- parts

LayerFormatter* DocumentModel::formatter(int layer) const {
    return validLayer(layer) ? layer_formatters[layer] : nullptr;
}

void DocumentModel::formatAllLayers() {
    // A book is far larger than the caches: the layers laid out side by
    // side read each paragraph once instead of once per layer.
    if (layer_formatters[0] && layer_formatters[0]->formatAllTogether(layer_formatters, 3))
        return;
    // Reached when there is no first formatter or it did not lay out the layers together; each
    // layer then makes its own pass.
    for (LayerFormatter* f : layer_formatters)
        if (f)
            f->formatAll();
}

void DocumentModel::loadLayerGeometry() {
    for (LayerFormatter* f : layer_formatters)
        if (f)
            f->loadLayerInfo();
}

// Only the formatter of layer 0 is asked, so the answer says nothing about the other layers.
// Without that formatter it is false.
bool DocumentModel::firstGlobalHFItemFlag(bool isHeader) const {
    return layer_formatters[0] && layer_formatters[0]->firstGlobalHFItemShow(isHeader);
}

// ---- element accessors

KBL::Element* DocumentModel::childOfRoot(int nameId) const { return firstChildElement(rootElement(), name(nameId)); }
KBL::Element* DocumentModel::infoElement() const { return childOfRoot(ModelName::info); }
KBL::Element* DocumentModel::bodyElement() const { return childOfRoot(ModelName::body); }
KBL::Element* DocumentModel::headerElement() const { return childOfRoot(ModelName::header); }
KBL::Element* DocumentModel::footerElement() const { return childOfRoot(ModelName::footer); }
KBL::Element* DocumentModel::undoElement() const { return childOfRoot(ModelName::undo); }

KBL::Element* DocumentModel::defStyleElement() const {
    return firstChildElement(infoElement(), name(ModelName::defstyle));
}
KBL::Element* DocumentModel::propertyElement() const {
    return firstChildElement(infoElement(), name(ModelName::property));
}
KBL::Element* DocumentModel::undoBodyElement() const {
    return firstChildElement(undoElement(), name(ModelName::undobody));
}
KBL::Element* DocumentModel::undoInfoElement() const {
    return firstChildElement(undoElement(), name(ModelName::undoinfo));
}
KBL::Element* DocumentModel::layerInfoElement(int layer) const {
    return validLayer(layer) ? firstChildElement(infoElement(), name(kLayerInfoNames[layer])) : nullptr;
}
KBL::Element* DocumentModel::textInfoElement() const { return layerInfoElement(0); }
KBL::Element* DocumentModel::kanaInfoElement() const { return layerInfoElement(1); }
KBL::Element* DocumentModel::brailleInfoElement() const { return layerInfoElement(2); }

KBL::Element* DocumentModel::headerChild(const KBL::Node* element) const {
    return firstChildElement(element, name(ModelName::header));
}
KBL::Element* DocumentModel::footerChild(const KBL::Node* element) const {
    return firstChildElement(element, name(ModelName::footer));
}

KBL::Element* DocumentModel::firstPara() const { return firstChildElement(bodyElement(), name(ModelName::para)); }
KBL::Element* DocumentModel::lastPara() const { return lastChildElement(bodyElement(), name(ModelName::para)); }

// Steps over siblings that are not paragraphs but stays under the same parent: from the last
// paragraph of the header it gives null and does not run on into the body.
KBL::Element* DocumentModel::nextPara(const KBL::Node* para) const {
    for (KBL::Node* n = para ? para->getNextSibling() : nullptr; n; n = n->getNextSibling())
        if (isElementNamed(n, ModelName::para))
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

KBL::Element* DocumentModel::prevPara(const KBL::Node* para) const {
    for (KBL::Node* n = para ? para->getPreviousSibling() : nullptr; n; n = n->getPreviousSibling())
        if (isElementNamed(n, ModelName::para))
            return static_cast<KBL::Element*>(n);
    return nullptr;
}

KBL::Element* DocumentModel::layerElement(const KBL::Node* para, int layer) const {
    return firstChildElement(para, layerNameId(layer));
}

// The climb begins at the node itself, so a layer element passed in is its own answer. An invalid
// layer makes `n` null, and the loop then ends before its first step.
KBL::Element* DocumentModel::enclosingLayerElement(const KBL::Node* node, int layer) const {
    const KBL::TString<char>* n = layerNameId(layer);
    for (const KBL::Node* p = node; p && n; p = p->getParentNode())
        if (p->getNodeType() == KBL::Node::ELEMENT_NODE && p->getNodeName() == n)
            return static_cast<KBL::Element*>(const_cast<KBL::Node*>(p));
    return nullptr;
}

// Differs from `enclosingLayerElement` in accepting a node of any type that carries the layer's
// name, which is why the result stays a plain node.
KBL::Node* DocumentModel::enclosingLayerNode(const KBL::Node* node, int layer) const {
    const KBL::TString<char>* n = layerNameId(layer);
    for (const KBL::Node* p = node; p && n; p = p->getParentNode())
        if (p->getNodeName() == n)
            return const_cast<KBL::Node*>(p);
    return nullptr;
}

KBL::Element* DocumentModel::enclosingPara(const KBL::Node* node) const {
    for (const KBL::Node* p = node; p; p = p->getParentNode())
        if (isElementNamed(p, ModelName::para))
            return static_cast<KBL::Element*>(const_cast<KBL::Node*>(p));
    return nullptr;
}

// Walks the whole body on each call, as no count is kept. Calling it inside a loop over paragraphs
// makes the work grow with the square of their number.
unsigned DocumentModel::paraCount() const {
    unsigned n = 0;
    ParaIterator it(this);
    while (it.next())
        ++n;
    return n;
}

// An unknown type gives null just as a missing container does, so a caller cannot tell the two
// apart by the result.
KBL::Element* DocumentModel::containerOfPtype(int ptype) const {
    switch (ptype) {
    case PT_NORMAL: return bodyElement();
    case PT_HEADER: return headerElement();
    case PT_FOOTER: return footerElement();
    case PT_STYLE: return defStyleElement();
    case PT_PROP: return propertyElement();
    }
    return nullptr;
}

// ---- paragraphs

ParaNodeExt* DocumentModel::ensureParaExt(KBL::Element* para) {
    ParaNodeExt* ext = attachParaExt(para);
    // As ensureParaId, with the extension already at hand: asked for
    // every paragraph made or laid out, a second look-up would count.
    if (ext && dom_)
        ext->paraId = idOrNewId(para);
    return ext;
}

// Does not number the paragraph: `ensureParaExt` looks for an existing number first, while
// `newParaElement` gives a new one at once. `listed` has to be true exactly while the extension is
// in `para_exts`, since `removeParaExt` decides by it whether there is anything to unlink.
ParaNodeExt* DocumentModel::attachParaExt(KBL::Element* para) {
    if (!para)
        return nullptr;
    ParaNodeExt* ext = ParaNodeExt::of(para);
    if (!ext) {
        // A foreign extension would be replaced; paragraphs carry no other.
        delete para->extension;
        ext = new ParaNodeExt(this, para);
        para->extension = ext;
        para_exts.append(ext);
        ext->listed = true;
    }
    return ext;
}

KBL::Element* DocumentModel::newParaElement() {
    if (!dom_)
        return nullptr;
    // The names are the document's own atoms: making a paragraph looks
    // nothing up, which counts when a file brings thousands of them.
    KBL::Element* para = dom_->createElementNamed(name(ModelName::para));
    // As ensureParaExt; a new element has no number to look for, so it
    // takes the next one straight away.
    if (ParaNodeExt* ext = attachParaExt(para))
        ext->paraId = giveNewId(para);
    return para;
}

KBL::Element* DocumentModel::newEmptyPara() { return newParaWithText(-1, nullptr, nullptr); }

// Makes all three layer elements in index order, each with one text node, and puts the text into
// the chosen layer only. A layer outside 0 to 2, such as the -1 from `newEmptyPara`, leaves all
// three empty and `layerElement` null. The paragraph is not in the tree yet, so the caller must
// place or delete it.
KBL::Element* DocumentModel::newParaWithText(int layer, const KBL::TSubString<char>* text,
                                             KBL::Element** layerElement) {
    if (layerElement)
        *layerElement = nullptr;
    KBL::Element* para = newParaElement();
    if (!para)
        return nullptr;
    // Linked without the virtual dispatch: the nodes are new and plain, and
    // a file brings thousands of paragraphs.
    for (int l = 0; l < 3; ++l) {
        KBL::Element* e = dom_->createElementNamed(layerNameId(l));
        if (l == layer) {
            e->Node::appendChild(dom_->createTextNode(text));
            if (layerElement)
                *layerElement = e;
        } else {
            e->Node::appendChild(dom_->createTextNode(nullptr));
        }
        para->Node::appendChild(e);
    }
    return para;
}

namespace {

// Puts a new paragraph (null when it could not be made) beside ref, a
// child of parent.
KBL::Element* placeBeside(KBL::Node* parent, KBL::Node* ref, bool after, KBL::Element* para) {
    if (!para)
        return nullptr;
    if (after)
        parent->insertAfter(para, ref);
    else
        parent->insertBefore(para, ref);
    return para;
}

} // namespace

// The parent is tested before the paragraph is made. Without one there would be no place for it,
// and the new element would be left without an owner and its number used up.
KBL::Element* DocumentModel::insertNewPara(KBL::Node* ref, bool after) {
    KBL::Node* parent = ref ? ref->getParentNode() : nullptr;
    return parent ? placeBeside(parent, ref, after, newEmptyPara()) : nullptr;
}

KBL::Element* DocumentModel::insertNewParaWithText(KBL::Node* ref, bool after, int layer,
                                                   const KBL::TSubString<char>& text, KBL::Element** layerElement) {
    *layerElement = nullptr;
    KBL::Node* parent = ref ? ref->getParentNode() : nullptr;
    return parent ? placeBeside(parent, ref, after, newParaWithText(layer, &text, layerElement)) : nullptr;
}

// Null `ref` appends at the end of the body; otherwise the paragraph goes before `ref`. A `ref`
// that is not a direct child of the body, such as a layer element or a header paragraph, is
// refused before anything is made, because `insertBefore` needs a child of the body.
KBL::Element* DocumentModel::addNewPara(KBL::Node* ref) {
    KBL::Element* body = bodyElement();
    if (!body || (ref && ref->getParentNode() != body))
        return nullptr;
    KBL::Element* para = newEmptyPara();
    if (!para)
        return nullptr;
    if (ref)
        body->insertBefore(para, ref);
    else
        body->appendChild(para);
    return para;
}

// Takes out the body's first paragraph, whichever it is. `removeChild` only detaches the node and
// hands it back, so it is deleted here, and pointers to it are dead afterwards.
void DocumentModel::removePara() {
    KBL::Element* body = bodyElement();
    KBL::Element* para = firstPara();
    if (body && para)
        delete body->removeChild(para);
}

// ---- paragraph numbers

unsigned DocumentModel::paraId(const KBL::Node* para) const {
    // 0 stands for no number. The counter starts at 0 and is raised before use, so the first
    // number given is 1 and the two cannot be confused.
    KBL::Attr* a = attrNode(para, ModelName::id);
    return a ? a->getNodeValue().toUInt() : 0;
}

// Copies the number into an extension only if there is one, while `ensureParaExt` makes one. A
// paragraph numbered here without an extension is therefore not found by `findParaByExtId`.
unsigned DocumentModel::ensureParaId(KBL::Element* para) {
    if (!para || !dom_)
        return 0;
    unsigned n = idOrNewId(para);
    if (ParaNodeExt* ext = ParaNodeExt::of(para))
        ext->paraId = n;
    return n;
}

unsigned DocumentModel::idOrNewId(KBL::Element* para) {
    const unsigned n = paraId(para);
    return n != 0 ? n : giveNewId(para);
}

unsigned DocumentModel::giveNewId(KBL::Element* para) {
    // The recount is put off until a tree needs its first new number. It must come before the
    // increment, or the new number could repeat one already in the tree.
    if (!ids_counted)
        recountParaIds();
    setIdAttr(para, ++last_para_id);
    return last_para_id;
}

namespace {

// "00" to "99", so that a number's digits come two at a time.
const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes n in decimal so that it ends just before end; answers where it
// begins. Room for ten digits is the caller's.
char* decimalBefore(char* end, unsigned n) {
    // Fills from the right, two digits at a time. For 12345 the pair 45 is written and n becomes
    // 123, then 23 and n becomes 1, then the single digit 1. For 0 the loop is skipped and the
    // last branch writes "0".
    char* p = end;
    while (n >= 100) {
        const unsigned pair = (n % 100) * 2;
        n /= 100;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
    }
    if (n >= 10) {
        *--p = kDigitPairs[n * 2 + 1];
        *--p = kDigitPairs[n * 2];
    } else {
        *--p = static_cast<char>('0' + n);
    }
    return p;
}

} // namespace

void DocumentModel::setUnsignedAttr(KBL::Element* element, int nameId, unsigned n) {
    // Every new paragraph gets an id and styled ones come by the thousand
    // from a file, so the digits are made by hand.
    char buf[16];
    // The digits are set against the end of the buffer with no terminating zero, so the length has
    // to go along with them. Sixteen places leave room to spare for the ten digits of a 32-bit
    // number.
    char* end = buf + sizeof buf;
    const char* begin = decimalBefore(end, n);
    setAttrUnits(element, nameId, begin, static_cast<unsigned>(end - begin));
}

void DocumentModel::setIdAttr(KBL::Element* element, unsigned n) { setUnsignedAttr(element, ModelName::id, n); }

void DocumentModel::setRefIdAttr(KBL::Element* element, unsigned n) { setUnsignedAttr(element, ModelName::refid, n); }

// Raises `last_para_id` to the largest number found and never lowers it, so running it again
// cannot bring back a number already given out in this tree.
void DocumentModel::recountParaIds() {
    ids_counted = true;
    KBL::Element* root = rootElement();
    if (!root)
        return;
    // Every paragraph that can come back counts: the body, the running
    // heads, the style definitions and the copies kept by the undo history.
    KBL::NodeIterator it(root);
    while (KBL::Node* n = it.next()) {
        // Paragraphs directly under `property` are left out and do not raise the counter.
        // `renumberParaIds` skips them by the same test and `numberParas` does not visit that
        // container; the three have to agree.
        if (!isElementNamed(n, ModelName::para) || isNamed(n->getParentNode(), ModelName::property))
            continue;
        unsigned v = paraId(n);
        if (v > last_para_id)
            last_para_id = v;
    }
}

// Closes the gaps in the numbers: they become 1, 2, 3 in the order of the walk, and the references
// are then translated through the same map. Ids 7, 12, 7 become 1, 2, 1, and a refid of 12 becomes
// 2. References need a second walk, since one can stand before the paragraph it names.
void DocumentModel::renumberParaIds() {
    KBL::Element* root = rootElement();
    if (!root)
        return;
    std::map<unsigned, unsigned> fresh;
    KBL::NodeIterator it(root);
    while (KBL::Node* n = it.next()) {
        if (!isElementNamed(n, ModelName::para) || isNamed(n->getParentNode(), ModelName::property))
            continue;
        const unsigned old = paraId(n);
        if (old == 0)
            continue;
        // The size is read before the insertion, so the first number met maps to 1. `emplace`
        // leaves an existing key alone and returns its entry, so paragraphs that shared an old
        // number go on sharing the new one.
        const unsigned id = fresh.emplace(old, static_cast<unsigned>(fresh.size()) + 1).first->second;
        setIdAttr(static_cast<KBL::Element*>(n), id);
        if (ParaNodeExt* ext = ParaNodeExt::of(n))
            ext->paraId = id;
    }
    // A reference to a number no paragraph has keeps pointing at none.
    KBL::NodeIterator refs(root);
    while (KBL::Node* n = refs.next()) {
        if (!isElementNamed(n, ModelName::para) || !hasAttr(n, ModelName::refid))
            continue;
        auto found = fresh.find(refIdOf(n));
        if (found != fresh.end())
            setRefIdAttr(static_cast<KBL::Element*>(n), found->second);
        else
            removeAttr(static_cast<KBL::Element*>(n), ModelName::refid);
    }
    // The map's size is also the largest number given, so the next new paragraph carries on from
    // it without a recount.
    last_para_id = static_cast<unsigned>(fresh.size());
    ids_counted = true;
}

// Numbers the paragraphs standing directly in these four containers that have no number yet.
// Counting first makes the new ones continue above the largest present, copies in the undo history
// included: 3, none, 9 becomes 3, 10, 9.
void DocumentModel::numberParas() {
    recountParaIds();
    KBL::Element* containers[] = {bodyElement(), headerElement(), footerElement(), defStyleElement()};
    for (KBL::Element* c : containers)
        for (KBL::Element* p = firstChildElement(c, name(ModelName::para)); p; p = nextPara(p))
            ensureParaId(p);
}

// Searches the list of extensions and not the tree, so a paragraph without an extension is missed,
// while one that is detached but still listed can be found. The time grows with the length of the
// list.
KBL::Element* DocumentModel::findParaByExtId(unsigned n) const {
    if (n == 0)
        return nullptr;
    for (ParaNodeExt* e = para_exts.first(); e; e = e->nextLink())
        if (e->paraId == n)
            return e->para();
    return nullptr;
}

// Unlinks an extension and repairs the ties between a heading and its index entries. An entry's
// `source` points to the heading's paragraph and the heading's `indexEntries` counts such
// pointers, so both sides must change together.
void DocumentModel::removeParaExt(ParaNodeExt* ext) {
    if (!ext || !ext->listed)
        return;
    if (!closing) {
        if (ParaNodeExt* src = ParaNodeExt::of(ext->source))
            if (src->indexEntries)
                --src->indexEntries;
        ext->source = nullptr;
        // Every index entry made from this paragraph forgets it, so that
        // none keeps a pointer to a deleted heading.
        for (ParaNodeExt* e = para_exts.first(); e && ext->indexEntries; e = e->nextLink()) {
            // The loop ends once the count is down to zero: a paragraph without index entries
            // costs no walk at all, and one with two stops after the second is found.
            if (e != ext && e->source == ext->paragraph) {
                e->source = nullptr;
                --ext->indexEntries;
            }
        }
    }
    para_exts.remove(ext);
    ext->listed = false;
}

// ---- attributes

KBL::Attr* DocumentModel::createAttribute(int nameId, const char* value) {
    const KBL::TString<char>* n = name(nameId);
    if (!dom_ || !n)
        return nullptr;
    // The attribute is not attached to an element yet, so the caller has to attach it or delete
    // it.
    KBL::Attr* a = dom_->createAttributeNamed(n);
    if (value)
        a->setNodeValue(value);
    return a;
}

KBL::Attr* DocumentModel::attrNode(const KBL::Node* element, int nameId) const {
    const KBL::TString<char>* n = name(nameId);
    if (!element || !n || element->getNodeType() != KBL::Node::ELEMENT_NODE)
        return nullptr;
    // Asking makes no map on an element that has no attributes.
    return static_cast<KBL::Attr*>(element->findAttribute(*n));
}

// The result is not null even when the attribute is missing: it then points to a shared empty
// text. Missing and empty look alike here, so use `attrNode` where the difference matters. The
// pointer is good only as long as the attribute is.
const KBL::TString<char>* DocumentModel::attrValue(const KBL::Node* element, int nameId) const {
    KBL::Attr* a = attrNode(element, nameId);
    return a ? &a->getNodeValue() : &KBL::emptyAttributeValue;
}

void DocumentModel::setAttr(KBL::Element* element, int nameId, const KBL::TSubString<char>& value) {
    setAttrUnits(element, nameId, value.data(), value.length());
}

void DocumentModel::setAttr(KBL::Element* element, int nameId, const char* value) {
    setAttrUnits(element, nameId, value, value ? static_cast<unsigned>(std::strlen(value)) : 0);
}

// `added` tells a new attribute from one that was there. Without a tree none can be made, so only
// an existing one is returned and `added` stays false.
KBL::Attr* DocumentModel::attrNodeOrNew(KBL::Element* element, int nameId, bool* added) {
    const KBL::TString<char>* n = name(nameId);
    *added = false;
    if (!element || !n)
        return nullptr;
    // Looking and adding in one walk of the map: every new paragraph gets
    // its attributes this way.
    if (dom_)
        return element->attributeNamedOrNew(n, dom_, added);
    return attrNode(element, nameId);
}

void DocumentModel::setAttrUnits(KBL::Element* element, int nameId, const char* units, unsigned length) {
    bool added;
    if (KBL::Attr* a = attrNodeOrNew(element, nameId, &added))
        a->setValueUnits(units, length);
}

// An attribute that exists with an empty value counts as present and is kept. `value` must not be
// null, since its length is taken with `strlen`.
bool DocumentModel::setAttrIfMissing(KBL::Element* element, int nameId, const char* value) {
    bool added;
    KBL::Attr* a = attrNodeOrNew(element, nameId, &added);
    if (!a || !added)
        return false;
    a->setValueUnits(value, static_cast<unsigned>(std::strlen(value)));
    return true;
}

void DocumentModel::setIntAttr(KBL::Element* element, int nameId, int n) {
    // The indents of every paragraph read from a file come here: the
    // digits are made by hand, as for unsigned numbers, the magnitude of
    // the most negative number included.
    char buf[16];
    char* end = buf + sizeof buf;
    // Negating as unsigned avoids signed overflow: -2147483648 gives the magnitude 2147483648,
    // which an int cannot hold. For -42 the digits 42 are written first and the sign is put in
    // front.
    const unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    char* begin = decimalBefore(end, magnitude);
    if (n < 0)
        *--begin = '-';
    setAttrUnits(element, nameId, begin, static_cast<unsigned>(end - begin));
}

void DocumentModel::removeAttr(KBL::Element* element, int nameId) {
    const KBL::TString<char>* n = name(nameId);
    if (element && n)
        element->removeAttribute(*n);
}

namespace {

// The running line's page-number places, in the order of their kinds.
const char* const kPageNumKinds[] = {"none", "right", "left", "right-down", "left-down", "right-moku", "left-moku"};

} // namespace

// Each output may be null when the caller does not want it. `show` and `source` depend only on the
// attribute being there, whatever its value.
void DocumentModel::readHFAttributes(const KBL::Node* layerElement, bool* show, int* pageNumKind,
                                     bool* source) const {
    if (show)
        *show = hasAttr(layerElement, ModelName::show);
    if (source)
        *source = hasAttr(layerElement, ModelName::src);
    // The kind is the index in `kPageNumKinds`, so "left" gives 2. A missing attribute or a word
    // not in the table leaves 1, the index of "right", and not 0, which is "none".
    if (pageNumKind) {
        *pageNumKind = 1;
        if (KBL::Attr* a = attrNode(layerElement, ModelName::pagenum))
            for (int kind = 0; kind < 7; ++kind)
                if (a->getNodeValue().equals(kPageNumKinds[kind]))
                    *pageNumKind = kind;
    }
}

int DocumentModel::readOffsetAttr(const KBL::Node* element) const {
    KBL::Attr* a = attrNode(element, ModelName::offset);
    return a ? a->getNodeValueInt() : 0;
}

int DocumentModel::readRepetitionAttr(const KBL::Node* element) const {
    KBL::Attr* a = attrNode(element, ModelName::repetition);
    return a ? a->getNodeValueInt() : 0;
}

// A missing attribute and a written 0 both return 0; `present` is the way to tell them apart.
int DocumentModel::readStartPageAttr(const KBL::Node* element, bool* present) const {
    KBL::Attr* a = attrNode(element, ModelName::startpage);
    if (present)
        *present = a != nullptr;
    return a ? a->getNodeValueInt() : 0;
}

// A missing attribute leaves the caller's value in place, whereas `getLangAttr` answers 0 for it.
void DocumentModel::readLangAttr(const KBL::Node* element, ParaLayout* layout) const {
    if (KBL::Attr* a = attrNode(element, ModelName::lang))
        layout->lang = a->getNodeValueInt();
}

// Only the attributes found overwrite their fields. A layout can therefore be filled from several
// elements in turn, with a later one overriding just what it states itself.
void DocumentModel::readParaLayoutAttrs(const KBL::Node* element, ParaLayout* layout) const {
    struct Field {
        int nameId;
        int ParaLayout::*field;
    };
    static const Field fields[] = {{ModelName::pind, &ParaLayout::pind},
                                   {ModelName::lhind, &ParaLayout::lhind},
                                   {ModelName::lbind, &ParaLayout::lbind},
                                   {ModelName::tab, &ParaLayout::tab}};
    for (const Field& f : fields)
        if (KBL::Attr* a = attrNode(element, f.nameId))
            layout->*f.field = a->getNodeValueInt();
}

int DocumentModel::getLangAttr(const KBL::Node* element) const {
    KBL::Attr* a = attrNode(element, ModelName::lang);
    return a ? a->getNodeValueInt() : 0;
}

// ---- candidate index records

void DocumentModel::removeCandidateAttributes(KBL::Element* element) {
    for (int id : kCandidateNames)
        removeAttr(element, id);
}

void DocumentModel::writeCandidateAttributes(KBL::Element* element, const CandidateIndexInfo& info) {
    if (!element)
        return;
    struct Field {
        int nameId;
        bool (CandidateIndexInfo::*textOf)(KBL::TString<char>*) const;
    };
    static const Field fields[] = {{ModelName::hk, &CandidateIndexInfo::hkString},
                                   {ModelName::hkidx, &CandidateIndexInfo::hkidxText},
                                   {ModelName::zkidx, &CandidateIndexInfo::zkidxText},
                                   {ModelName::bridx, &CandidateIndexInfo::bridxText},
                                   {ModelName::ce, &CandidateIndexInfo::ceText},
                                   {ModelName::zkce, &CandidateIndexInfo::zkceText},
                                   {ModelName::brce, &CandidateIndexInfo::brceText}};
    // Every translated paragraph comes here, so the texts are written
    // straight into the attribute values: an attribute that stays keeps its
    // node (attributes keep their name order whatever the order they were
    // made in) and nothing is copied on the way.
    for (const Field& f : fields) {
        KBL::Attr* a = attrNode(element, f.nameId);
        const bool fresh = a == nullptr;
        if (fresh)
            a = createAttribute(f.nameId);
        if (!a)
            continue;
        // The function writes into the attribute's own value and its answer says whether the
        // attribute is to exist. On false, a new one is deleted before it was ever attached, and
        // an old one is removed, as its value may already be overwritten. `setAttributeNode` hands
        // back an attribute it replaced, hence the delete around it.
        if ((info.*f.textOf)(a->nodeValueString())) {
            if (fresh)
                delete element->setAttributeNode(a);
        } else if (fresh) {
            delete a;
        } else {
            removeAttr(element, f.nameId);
        }
    }
}

// Fills `v` in the order of `kCandidateNames` with pointers into the attribute values. Nothing is
// copied, so they are good only while those attributes stay unchanged. If one of the seven is
// missing the answer is false and `v` may be partly filled.
bool DocumentModel::candidateTexts(const KBL::Node* element, const KBL::TSubString<char>* v[7]) const {
    if (!element || element->getNodeType() != KBL::Node::ELEMENT_NODE)
        return false;
    // One walk of the paragraph's few attributes by their names' atoms
    // instead of seven searches comparing texts; a name not met that way
    // is looked up by its text.
    for (int i = 0; i < 7; ++i)
        v[i] = nullptr;
    const KBL::TString<char>* names[7];
    for (int i = 0; i < 7; ++i)
        names[i] = name(kCandidateNames[i]);
    element->getAttributes()->forEach([&](KBL::Node* a) {
        const KBL::TString<char>* n = a->getNodeName();
        for (int i = 0; i < 7; ++i)
            if (n == names[i]) {
                v[i] = &a->getNodeValue();
                break;
            }
    });
    for (int i = 0; i < 7; ++i) {
        if (v[i])
            continue;
        KBL::Attr* a = attrNode(element, kCandidateNames[i]);
        if (!a)
            return false;
        v[i] = &a->getNodeValue();
    }
    return true;
}

// Passes the texts on by position, so the order of `kCandidateNames` and the one `fromAttributes`
// expects must stay the same. The caller owns the record; null means that an attribute is missing
// or the texts were not accepted.
CandidateIndexInfo* DocumentModel::readCandidateAttributes(const KBL::Node* element) const {
    const KBL::TSubString<char>* v[7];
    if (!candidateTexts(element, v))
        return nullptr;
    CandidateIndexInfo* info = new CandidateIndexInfo();
    if (!info->fromAttributes({v[0], v[1], v[2], v[3], v[4], v[5], v[6]})) {
        delete info;
        return nullptr;
    }
    return info;
}

bool DocumentModel::loadCandidateInfo(KBL::Element* para) {
    // Held by a `unique_ptr` because `readCandidateAttributes` hands over ownership: a record that
    // does not fit is freed on return. The attributes on the paragraph stay as they are in that
    // case.
    std::unique_ptr<CandidateIndexInfo> info(readCandidateAttributes(para));
    if (!info)
        return false;
    // A record that does not describe the paragraph's texts (edited by
    // hand, or from another version of the paragraph) would index past
    // them; the paragraph is better off without one.
    bool fits = info->fitsLengths(nodeTextLength(textLayerElement(para)), nodeTextLength(kanaLayerElement(para)),
                                  nodeTextLength(brailleLayerElement(para)));
    if (fits)
        ensureParaExt(para)->takeCandidateInfo(std::move(info));
    return fits;
}

// ---- layer clean-up

void DocumentModel::ensureTextAroundRuby(KBL::Element* layerElement) {
    // Each ruby directly in the layer ends up with a text node somewhere before it, one somewhere
    // after it and one inside. A layer holding a single empty ruby becomes empty text, ruby with
    // empty text, empty text.
    if (!layerElement || !dom_)
        return;
    auto isText = [](KBL::Node* n) { return n->getNodeType() == KBL::Node::TEXT_NODE; };
    for (KBL::Node* c = layerElement->getFirstChild(); c; c = c->getNextSibling()) {
        if (!isElementNamed(c, ModelName::ruby))
            continue;
        // The siblings are searched all the way, not just the neighbours: text, ruby, ruby, text
        // gets nothing between the two. With two rubies alone, the first gets a text node on each
        // side, and the second then lacks only the one after it.
        bool before = false, after = false;
        for (KBL::Node* s = c->getPreviousSibling(); s && !before; s = s->getPreviousSibling())
            before = isText(s);
        for (KBL::Node* s = c->getNextSibling(); s && !after; s = s->getNextSibling())
            after = isText(s);
        if (!before)
            layerElement->insertBefore(dom_->createTextNode(nullptr), c);
        // The node inserted after `c` is the next one the outer loop visits. Being text it is
        // passed over, so adding nodes during the walk does not make it run on.
        if (!after)
            layerElement->insertAfter(dom_->createTextNode(nullptr), c);
        if (!firstTextChild(c))
            c->appendChild(dom_->createTextNode(nullptr));
    }
}

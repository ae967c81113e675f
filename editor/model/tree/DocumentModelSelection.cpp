/*
 * Keeps a begin and an end position for each of three layers (0 text, 1 kana, 2 braille) and
 * carries one layer's selection over to the other two. An end of kind PT_NONE means the layer has
 * only a caret, at its begin. syncFrom either translates the positions through the paragraph's
 * candidate record or, when canMapSelection refuses, falls back to selectWholeParagraphs. Kana and
 * braille reach each other through the text layer's stored selection, so that one has to be
 * updated first. setCaret and setSelection touch a single layer; the others follow only after a
 * sync.
 */
#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/Element.h"
#include "kbl/base/NodeIterator.h"

#include <memory>

namespace {

// The first (last) text node under a node in document order.
KBL::Node* firstTextUnder(KBL::Node* root) {
    if (!root)
        return nullptr;
    KBL::NodeIterator it(root);
    while (KBL::Node* n = it.next())
        if (n->getNodeType() == KBL::Node::TEXT_NODE)
            return n;
    return nullptr;
}

// Overwrites its result until the walk ends, so unlike firstTextUnder it visits the whole subtree.
KBL::Node* lastTextUnder(KBL::Node* root) {
    KBL::Node* last = nullptr;
    if (!root)
        return nullptr;
    KBL::NodeIterator it(root);
    while (KBL::Node* n = it.next())
        if (n->getNodeType() == KBL::Node::TEXT_NODE)
            last = n;
    return last;
}

bool hasText(const Mp& mp) { return mp.ptype != PT_NONE && mp.bp && mp.bp->node; }

} // namespace

// An invalid layer gives a shared empty position of kind PT_NONE, so callers can use the reference
// without checking.
const Mp& DocumentModel::begMp(int layer) const {
    static const Mp none;
    return validLayer(layer) ? beg_mp[layer] : none;
}

const Mp& DocumentModel::endMp(int layer) const {
    static const Mp none;
    return validLayer(layer) ? end_mp[layer] : none;
}

void DocumentModel::clearSelections() {
    for (int layer = 0; layer < 3; ++layer) {
        beg_mp[layer].clear();
        end_mp[layer].clear();
    }
}

// Copies mp before clearing the end, so mp may be this layer's own end position.
void DocumentModel::setCaret(int layer, const Mp& mp) {
    if (!validLayer(layer))
        return;
    beg_mp[layer].assign(mp);
    end_mp[layer].clear();
}

// end is read after the begin has been overwritten, so it must not refer to this layer's own
// begin; syncFrom passes local copies.
void DocumentModel::setSelection(int layer, const Mp& beg, const Mp& end) {
    if (!validLayer(layer))
        return;
    beg_mp[layer].assign(beg);
    end_mp[layer].assign(end);
}

void DocumentModel::getSelection(int layer, Mp* beg, Mp* end) const {
    if (beg)
        beg->assign(begMp(layer));
    if (end)
        end->assign(endMp(layer));
}

// With a begin at offset 9 and an end at offset 4 of one text node, compare gives 1 and the two
// are swapped. A caret comes back in first with last cleared. Neither pointer may be null.
void DocumentModel::getOrderedSelection(int layer, Mp* first, Mp* last) const {
    const Mp& b = begMp(layer);
    const Mp& e = endMp(layer);
    if (e.ptype == PT_NONE) {
        first->assign(b);
        last->clear();
    } else if (Mp::compare(b, e) > 0) {
        first->assign(e);
        last->assign(b);
    } else {
        first->assign(b);
        last->assign(e);
    }
}

void DocumentModel::moveCaretsToPara(KBL::Element* para) {
    for (int layer = 0; layer < 3; ++layer) {
        beg_mp[layer].clear();
        end_mp[layer].clear();
        // A layer without a text node keeps the cleared position, so its begin stays PT_NONE.
        if (KBL::Node* text = firstTextUnder(layerElement(para, layer))) {
            KBL::BufferPointer at(text, 0);
            beg_mp[layer].set(PT_NORMAL, &at, para, 0, 0);
        }
    }
}

void DocumentModel::syncSelections(int layer) {
    if (!validLayer(layer))
        return;
    const Mp& beg = beg_mp[layer];
    // The parent test turns away generated prefix nodes, which hang in no parent and so have no
    // offset within a layer.
    if (beg.ptype == PT_NORMAL && hasText(beg) && beg.bp->node->getParentNode()) {
        syncFrom(layer);
        return;
    }
    // A source that cannot be mapped leaves no stale selection behind in the other layers.
    for (int other = 0; other < 3; ++other) {
        if (other == layer)
            continue;
        beg_mp[other].clear();
        end_mp[other].clear();
    }
}

const CandidateIndexInfo* DocumentModel::candidateOf(const KBL::Element* para) const {
    ParaNodeExt* ext = ParaNodeExt::of(para);
    return ext ? ext->candidateInfo() : nullptr;
}

// Text to braille (0, 2) needs only bridx, while kana to braille (1, 2) needs both indexes. A
// layer never maps to itself.
bool DocumentModel::canMapSelection(const Mp& mp, int from, int to) const {
    if (mp.ptype != PT_NORMAL || !mp.para || !validLayer(from) || !validLayer(to) || from == to)
        return false;
    const CandidateIndexInfo* info = candidateOf(mp.para);
    if (!info)
        return false;
    // Text and kana meet through zkidx, text and braille through bridx,
    // kana and braille through both.
    bool needKana = from == 1 || to == 1;
    bool needBraille = from == 2 || to == 2;
    return (!needKana || info->hasZkidx()) && (!needBraille || info->hasBridx());
}

void DocumentModel::mapTextPosToLayer(const Mp& pos, int target, Mp* out) const {
    KBL::Element* from = textLayerElement(pos.para);
    KBL::Element* to = layerElement(pos.para, target);
    const CandidateIndexInfo* info = candidateOf(pos.para);
    if (!hasText(pos) || !from || !to || (target != 1 && target != 2)) {
        out->clear();
        return;
    }
    unsigned t = layerOffsetOf(from, *pos.bp);
    // Without a record the position falls to the start of the target layer.
    int32_t offset = 0;
    if (info)
        offset = target == 1 ? info->kanaOffsetOfText(t) : info->brailleOffsetOfText(t);
    // A record made for an earlier version of the texts may point past the
    // layer's end; the position then stays at the end.
    unsigned length = nodeTextLength(to);
    // The sign is tested before the cast, since -1 as unsigned would be clamped to the end instead
    // of the start. For a length of 9, offset -1 gives 0, 4 stays 4 and 12 gives 9.
    unsigned at = offset < 0 ? 0u : (static_cast<unsigned>(offset) > length ? length : static_cast<unsigned>(offset));
    std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(to, at));
    // set copies the position, so the temporary can be freed on return.
    if (bp)
        out->set(pos.ptype, bp.get(), pos.para, 0, 0);
    else
        out->clear();
}

void DocumentModel::mapLayerPosToText(const Mp& pos, int source, Mp* out) const {
    KBL::Element* from = layerElement(pos.para, source);
    KBL::Element* to = textLayerElement(pos.para);
    const CandidateIndexInfo* info = candidateOf(pos.para);
    if (!hasText(pos) || !from || !to) {
        out->clear();
        return;
    }
    int32_t k = static_cast<int32_t>(layerOffsetOf(from, *pos.bp));
    unsigned t = 0;
    if (info)
        t = source == 1 ? info->textOffsetOfKana(k) : info->textOffsetOfBraille(k);
    unsigned length = nodeTextLength(to);
    // t is unsigned, so only the upper bound needs a check.
    std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(to, t > length ? length : t));
    if (bp)
        out->set(pos.ptype, bp.get(), pos.para, 0, 0);
    else
        out->clear();
}

void DocumentModel::mapKanaPosToText(const Mp& pos, Mp* out) const { mapLayerPosToText(pos, 1, out); }
void DocumentModel::mapBraillePosToText(const Mp& pos, Mp* out) const { mapLayerPosToText(pos, 2, out); }

void DocumentModel::syncFrom(int source) {
    // The targets in a fixed order: the text layer first when it is one,
    // because the kana and braille layers are always reached from the text
    // layer's selection.
    static const int order[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    // From kana (1) the targets are 0 and then 2, so the braille step reads the text selection
    // stored one step earlier. That selection was really mapped whenever braille can be: kana to
    // braille needs zkidx and bridx, and zkidx alone is enough for kana to text.
    for (int target : order[source]) {
        const Mp& beg = beg_mp[source];
        const Mp& end = end_mp[source];
        if (!canMapSelection(beg, source, target)) {
            selectWholeParagraphs(source, target);
            continue;
        }
        // An end without a text position is treated as no end, and the target gets a caret.
        bool hasEnd = hasText(end);
        if (hasEnd && !canMapSelection(end, source, target)) {
            selectWholeParagraphs(source, target);
            continue;
        }
        auto map = [&](const Mp& sourcePos, const Mp& textPos, Mp* out) {
            if (target == 0)
                mapLayerPosToText(sourcePos, source, out);
            else
                mapTextPosToLayer(textPos, target, out);
        };
        Mp b, e;
        map(beg, source == 0 ? beg : beg_mp[0], &b);
        if (!hasEnd) {
            setCaret(target, b);
            continue;
        }
        map(end, source == 0 ? end : end_mp[0], &e);
        setSelection(target, b, e);
    }
}

void DocumentModel::syncFromText() { syncFrom(0); }
void DocumentModel::syncFromKana() { syncFrom(1); }
void DocumentModel::syncFromBraille() { syncFrom(2); }

// Puts the begin at offset 0 of the first text in the begin's paragraph and the end behind the
// last text in the end's paragraph. A source caret, or an end paragraph without text in the target
// layer, gives only a caret.
void DocumentModel::selectWholeParagraphs(int source, int target) {
    if (!validLayer(source) || !validLayer(target))
        return;
    const Mp& beg = beg_mp[source];
    KBL::Node* first = beg.ptype == PT_NORMAL ? firstTextUnder(layerElement(beg.para, target)) : nullptr;
    if (!first) {
        beg_mp[target].clear();
        end_mp[target].clear();
        return;
    }
    Mp b;
    KBL::BufferPointer at(first, 0);
    b.set(PT_NORMAL, &at, beg.para, 0, 0);
    const Mp& end = end_mp[source];
    KBL::Node* last = end.ptype != PT_NONE ? lastTextUnder(layerElement(end.para, target)) : nullptr;
    if (!last) {
        setCaret(target, b);
        return;
    }
    Mp e;
    KBL::BufferPointer endAt(last, last->getNodeValue().length());
    e.set(PT_NORMAL, &endAt, end.para, 0, 0);
    setSelection(target, b, e);
}

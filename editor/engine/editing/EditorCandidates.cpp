#include "editor/engine/editing/EditorInternals.h"

using namespace editor_internals;

// Reading candidates and the corpus correction of word division.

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

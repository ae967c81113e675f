/*
 * Fills the derived layers of a paragraph (text, kana, braille) from the layer this editor works
 * on, leaving alone a target layer that is itself marked as a source. translateParagraph does the
 * work for one paragraph; the selection and document commands walk it over a range inside one undo
 * transaction, then format and refresh. The braille state after each paragraph is kept in an
 * attribute of its braille layer, and the next paragraph starts from it. Paragraphs must therefore
 * be translated in document order, and a paragraph's braille text must be in place before its
 * state is worked out.
 */
#include "editor/engine/editing/EditorInternals.h"

using namespace editor_internals;

// The editor's translation: a paragraph's layers from its source layer, the
// braille state carried from one paragraph to the next, and whole selections
// and documents.

int Editor::ruleOf(const KBL::Element* para) const {
    // The document defaults are loaded first, so a paragraph for which readLangAttr sets nothing
    // is translated by the document's own rule.
    ParaLayout layout = documentModel()->docDefaults();
    documentModel()->readLangAttr(para, &layout);
    return layout.lang;
}

namespace {

// Every child of the layer element removed and deleted, the text node put
// in their place.
void replaceLayerContent(KBL::Element* layerElement, KBL::Node* text) {
    // The old children are destroyed, so a node pointer taken from this layer earlier is dead
    // afterwards and has to be fetched again, as updateBrailleState does with firstTextChild.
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

// The stored value holds the three words as decimal digits, the first word highest: 120 is read as
// 1, 2, 0. It is used only when the previous paragraph has the same rule; a first paragraph, a
// missing attribute or a change of rule starts from the defaults, where rules 7 and 8 begin with 1
// in the first word.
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
        // Digits come out lowest first and are turned round by the next loop: 12 is gathered as 2,
        // 1 and written as 12. Zero never gets here, since this loop would write nothing for it.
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

// Runs the paragraph's braille through brailleToKana with no output strings, just to move the
// state on from the carried one. The result tells whether the state at the end differs from the
// state at the start, not whether the stored attribute changed. Without a text node the carried
// state is passed on as it is, and the answer is false.
bool Editor::updateBrailleState(KBL::Element* para, KBL::Element* b, int rule) {
    unsigned short c[3], d[3];
    readCarriedBrailleState(para, rule, c);
    std::memcpy(d, c, sizeof d);
    if (KBL::Node* t = firstTextChild(b))
        translator()->brailleToKana(view(t->getNodeValue()), rule, d, 0, nullptr, nullptr);
    storeBrailleState(b, d);
    return std::memcmp(c, d, sizeof c) != 0;
}

// Breaks the reading now in force at offset p into shorter ones. It first finds which candidate
// that reading is, to learn how much text it covers, then covers the same stretch again piece by
// piece with applyReading. When no candidate matches, span stays -1 and nothing is changed.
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
    // Only candidates whose reading starts with a backslash are compared here, and only the others
    // are applied below. The length test comes first so that the comparison stays inside the kana
    // record.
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
    // Each round takes the longest candidate that still fits. With span 6 and candidates of 2, 4
    // and 8, the one of 4 is applied, p moves on by 4, and the next round looks for at most 2. It
    // ends when the span is used up or nothing fits.
    for (int applied = 0; span > 0; ++applied) {
        ReadingCandidate* best = nullptr;
        for (ReadingCandidate* c = list; c; c = c->next)
            if (c->reading[0] != '\\' && c->count <= span && (!best || c->count > best->count))
                best = c;
        if (!best || best->count <= 0)
            break;
        // For every piece after the first, the ce byte at its start is saved and put back after
        // applyReading, which is handed the record and may change it. The first piece keeps what
        // applyReading leaves.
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

// Returns true when the layers were translated, false when there was nothing to do or a needed
// layer, translator or source text is absent. stateChanged is always set, and becomes true only if
// the braille state at the end of the paragraph differs from the one carried in.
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
        // Both targets are sources themselves, so there is nothing that may be overwritten.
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
        // o is the offset in the joined text at which node t begins: nodes of length 4, 2 and 6
        // begin at 0, 4 and 6. It must advance for every node, with or without a fixed reading, or
        // later readings would land on the wrong characters.
        unsigned o = 0;
        for (KBL::Node* t : texts) {
            KBL::Element* ruby = rubyOf(m, t);
            if (ruby && t == ruby->getFirstChild() && m.hasAttr(ruby, ModelName::read)) {
                unsigned w = t->getNodeValue().length();
                // Must come before the fixed reading is applied, because it looks up the reading
                // that the engine chose at this offset.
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
            // The node goes into the tree first, since updateBrailleState reads the braille text
            // back from the layer.
            replaceLayerContent(b, brailleNode.release());
            flag = updateBrailleState(para, b, r);
        } else {
            info.clearBraille();
        }
        // The attributes are written while the record is still held here; the next call hands its
        // ownership to the paragraph.
        m.writeCandidateAttributes(para, info);
        m.ensureParaExt(para)->takeCandidateInfo(std::move(made));
        return true;
    }
    bool fromKana = layer() == 1;
    if (fromKana ? (kSrc && bSrc) : (kSrc && hSrc))
        return false;
    unsigned short c[3], d[3];
    if (!fromKana) {
        // d is moved on by the translation below while c keeps the starting state for the
        // comparison. From kana neither is needed, because updateBrailleState reads the carried
        // state itself.
        readCarriedBrailleState(para, r, c);
        std::memcpy(d, c, sizeof d);
    }
    owner_->setModified(true);
    KBL::Node* source = firstTextChild(fromKana ? h : b);
    if (!source)
        return false;
    KBL::TString<char> text, other;
    if (fromKana) {
        // A null output stands for a layer that is a source and must keep its text.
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
        // The translation has already run over the source braille, so its final state is stored
        // directly, without the second pass of updateBrailleState.
        storeBrailleState(b, d);
        flag = std::memcmp(c, d, sizeof c) != 0;
    }
    // A record kept from an earlier translation out of the text layer does not describe the new
    // result. Its kana and braille parts are emptied and the attributes rewritten to agree with
    // it.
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

// With automatic translation off the other layers keep their text, but the braille state is still
// renewed so that the next paragraph can carry it on. On the text layer the candidate record and
// its attributes are dropped together. False means that nothing was translated.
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
    // Left before the undo transaction is opened, so none is left without its end.
    if (!first)
        return true;
    beginParaUndo(ptype, first, last);
    int count = 0;
    for (KBL::Element* p = first; p; p = m.nextPara(p)) {
        ++count;
        if (p == last)
            break;
    }
    // Progress is shown from 100 paragraphs upwards; 99 run without it and cannot be stopped.
    ProgressSink* progress = count >= 100 ? owner_->services().progress : nullptr;
    {
        // The block ends the long operation before the selections are synchronised and the layers
        // formatted.
        LongOperation busy(owner_);
        if (progress)
            progress->start(count);
        for (KBL::Element* p = first; p; p = m.nextPara(p)) {
            // The next paragraph is taken first: the last may end the walk.
            bool atLast = p == last;
            translateParagraph(p);
            // A stop takes effect after the current paragraph. Those already done stay translated,
            // and the steps after the loop still run, so the undo transaction is closed.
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
    // The flag stays false until the whole run is over, as stepping the progress lets other
    // commands in. A stopped run also sets it back to true.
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
    // The view answers true when the notice is not wanted again, hence the negation. Once the
    // setting is false, later runs skip the notice.
    if (withDialogs && s.convertEndNotice && v)
        s.convertEndNotice = !v->convertEndNotice(s.errorBeep);
    if (ready)
        *ready = true;
    return true;
}

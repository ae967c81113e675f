/*
 * Checks how a caret or selection set in one layer is carried to the other two, with 0 for text, 1
 * for kana and 2 for braille. A test sets a position in one layer, calls syncSelections with that
 * layer and reads the others as "paragraph:offset" strings. Offsets are translated through the
 * index record of a body paragraph, which is loaded from its attributes. Where a position has no
 * usable record, whole paragraphs are selected instead. Kana and braille are mapped to each other
 * by way of the text.
 */
#include "editor/model/tree/DocumentModel.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/tests/ModelTestDocs.h"
#include "editor/testsupport/HexBytes.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// P1: 漢字 read かんじ, braille ABXC, with its record (字 a candidate word).
// P2: A<ruby>B</ruby>C read abc, braille 123, one entry per byte.
// P3: no record. P4: a braille layer without text.
std::string selectionDoc() {
    // zkidx and bridx have an entry for each text byte and one for the end. Text offset 2 reads
    // entry 2, giving kana 4 and cell 2; offset 4 reads the last entry, giving kana 6 and cell 4.
    // The first number in ce, zkce and brce equals the byte length of its layer: 4, 6 and 4.
    std::string p1 = "<para id=\"1\" hk=\"" + fromHex("B6 DD BC DE") +
                     "\" hkidx=\"0,0,2,2\" zkidx=\"0,0,4,4,6\" bridx=\"0,0,2,2,4\" ce=\"4,2:1,3:1\" zkce=\"6,4:1\" "
                     "brce=\"4,2:1\"><k>" + fromHex("8A BF 8E 9A") + "</k><h>" + fromHex("82 A9 82 F1 82 B6") +
                     "</h><b>ABXC</b></para>";
    // The ruby splits the text layer into several nodes, yet offsets run straight through them, so
    // B is at 1 and C at 2.
    std::string p2 = "<para id=\"2\" hk=\"abc\" hkidx=\"0,1,2\" zkidx=\"0,1,2,3\" bridx=\"0,1,2,3\" ce=\"3\" "
                     "zkce=\"3\" brce=\"3\"><k>A<ruby read=\"r\">B</ruby>C</k><h>abc</h><b>123</b></para>";
    std::string p3 = "<para id=\"3\"><k>xy</k><h>xy</h><b>XY</b></para>";
    std::string p4 = "<para id=\"4\"><k>z</k><h>z</h><b/></para>";
    // The header paragraph supplies a position outside the body.
    return std::string(docs::kHead) + "<doc><info/><header><para page=\"global\" id=\"5\"><k>H</k><h>h</h><b>B</b>"
                                      "</para></header><footer/><body>" +
           p1 + p2 + p3 + p4 + "</body></doc>";
}

struct Fixture {
    std::unique_ptr<DocumentModel> m = makeModel(selectionDoc());
    // Paragraphs count from 1; a number past the last one gives null.
    KBL::Element* para(int i) const {
        KBL::Element* p = m->firstPara();
        while (p && --i > 0)
            p = m->nextPara(p);
        return p;
    }
    // The buffer pointer is destroyed on return, so the Mp has to hold a copy of its own.
    Mp at(int paraNo, int layer, unsigned offset, int ptype = PT_NORMAL) const {
        KBL::Element* p = para(paraNo);
        std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(m->layerElement(p, layer), offset));
        return Mp(ptype, bp.get(), p, 0, 0);
    }
    // "paragraph:offset" of a position in a layer, or "-" without one.
    std::string where(const Mp& mp, int layer) const {
        if (mp.ptype == PT_NONE || !mp.bp)
            return "-";
        int no = 1;
        // Counts body paragraphs only. A position in the header would come out one past the last,
        // so tests of such positions look at ptype instead.
        for (KBL::Element* p = m->firstPara(); p && p != mp.para; p = m->nextPara(p))
            ++no;
        return std::to_string(no) + ":" + std::to_string(layerOffsetOf(m->layerElement(mp.para, layer), *mp.bp));
    }
    std::string selection(int layer) const {
        return where(m->begMp(layer), layer) + ".." + where(m->endMp(layer), layer);
    }
};

} // namespace

TEST(DocumentModelSelection, CaretAndSelectionAreCopies) {
    Fixture f;
    ASSERT_TRUE(f.m);
    Mp caret = f.at(1, 0, 2);
    f.m->setCaret(0, caret);
    // Clearing the local value must not reach the stored caret.
    caret.clear();
    EXPECT_EQ(f.selection(0), "1:2..-");
    // The selection runs backwards: it begins in paragraph 3 and ends in paragraph 1. getSelection
    // keeps that direction, and getOrderedSelection puts the earlier position first.
    f.m->setSelection(0, f.at(3, 0, 1), f.at(1, 0, 2));
    Mp b, e;
    f.m->getSelection(0, &b, &e);
    EXPECT_EQ(f.where(b, 0) + " " + f.where(e, 0), "3:1 1:2") << "stored as given";
    Mp first, last;
    f.m->getOrderedSelection(0, &first, &last);
    EXPECT_EQ(f.where(first, 0) + " " + f.where(last, 0), "1:2 3:1") << "a backward selection comes out swapped";
    // Setting a caret also drops the end of the earlier selection, so the ordered form has no last
    // position.
    f.m->setCaret(0, f.at(2, 0, 1));
    f.m->getOrderedSelection(0, &first, &last);
    EXPECT_EQ(f.where(first, 0), "2:1");
    EXPECT_EQ(last.ptype, PT_NONE) << "a caret alone";
    f.m->setCaret(7, f.at(2, 0, 1)); // ignored
    EXPECT_EQ(f.m->begMp(7).ptype, PT_NONE);
}

TEST(DocumentModelSelection, MoveCaretsToParagraph) {
    Fixture f;
    // The braille layer gets a selection first, so that an old one left behind by the move to
    // paragraph 4 would show.
    f.m->setSelection(2, f.at(1, 2, 0), f.at(1, 2, 3));
    f.m->moveCaretsToPara(f.para(4));
    EXPECT_EQ(f.selection(0), "4:0..-");
    EXPECT_EQ(f.selection(1), "4:0..-");
    EXPECT_EQ(f.selection(2), "-..-") << "no text node in its braille layer";
    f.m->moveCaretsToPara(f.para(2));
    // The caret lands in the first text node, the A in front of the ruby.
    EXPECT_EQ(f.m->begMp(0).bp->node, f.m->textLayerElement(f.para(2))->getFirstChild());
}

TEST(DocumentModelSelection, TextCaretsMirrorThroughTheRecord) {
    struct Case { int para; unsigned offset; const char* kana; const char* braille; };
    const Case cases[] = {
        {1, 0, "1:0..-", "1:0..-"},
        {1, 2, "1:4..-", "1:2..-"}, // 字 starts at kana 4 and cell 2
        {1, 4, "1:6..-", "1:4..-"}, // the end
        {2, 1, "2:1..-", "2:1..-"}, // inside the ruby
        {2, 3, "2:3..-", "2:3..-"},
        {3, 1, "3:0..-", "3:0..-"}, // no record: the whole paragraph
        {4, 1, "4:0..-", "-..-"},   // no braille text at all
    };
    for (const Case& c : cases) {
        // A new fixture for each row keeps carets mirrored by an earlier row from hiding a
        // failure.
        Fixture f;
        f.m->setCaret(0, f.at(c.para, 0, c.offset));
        f.m->syncSelections(0);
        EXPECT_EQ(f.selection(1), c.kana) << c.para << ":" << c.offset;
        EXPECT_EQ(f.selection(2), c.braille) << c.para << ":" << c.offset;
    }
}

TEST(DocumentModelSelection, SelectionsMirrorFromEachLayer) {
    struct Case { int source; int bp, bo, ep, eo; const char* text; const char* kana; const char* braille; };
    // Offsets of the source positions count in the source layer. Cell 1 of paragraph 1 maps
    // forward to text 2, and from there to kana 4. In the fourth row only the end lacks a record,
    // yet both ends widen, from the start of paragraph 1 to the end of paragraph 3. In the last
    // row the source layer keeps 3:0..3:1 as it was set, while the others take the whole
    // paragraph.
    const Case cases[] = {
        {0, 1, 2, 2, 2, "1:2..2:2", "1:4..2:2", "1:2..2:2"},
        {1, 1, 3, 1, 6, "1:2..1:4", "1:3..1:6", "1:2..1:4"},  // kana 3 falls in 字: from text 2
        {2, 1, 1, 2, 3, "1:2..2:3", "1:4..2:3", "1:1..2:3"},
        {0, 1, 2, 3, 1, "1:2..3:1", "1:0..3:2", "1:0..3:2"},  // the end has no record
        {1, 3, 0, 3, 1, "3:0..3:2", "3:0..3:1", "3:0..3:2"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.m->setSelection(c.source, f.at(c.bp, c.source, c.bo), f.at(c.ep, c.source, c.eo));
        f.m->syncSelections(c.source);
        EXPECT_EQ(f.selection(0), c.text) << c.source << " " << c.bp << ":" << c.bo;
        EXPECT_EQ(f.selection(1), c.kana) << c.source << " " << c.bp << ":" << c.bo;
        EXPECT_EQ(f.selection(2), c.braille) << c.source << " " << c.bp << ":" << c.bo;
    }
}

TEST(DocumentModelSelection, PositionsOutsideTheBodyClearTheOtherLayers) {
    Fixture f;
    // Puts a caret in all three layers, so that the clearing below can be seen.
    f.m->moveCaretsToPara(f.para(1));
    KBL::Element* head = static_cast<KBL::Element*>(f.m->headerElement()->getFirstChild());
    KBL::BufferPointer inHead(f.m->textLayerElement(head)->getFirstChild(), 0);
    f.m->setCaret(0, Mp(PT_HEADER, &inHead, head, 1, 0));
    f.m->syncSelections(0);
    EXPECT_EQ(f.m->begMp(0).ptype, PT_HEADER);
    EXPECT_EQ(f.m->begMp(1).ptype, PT_NONE);
    EXPECT_EQ(f.m->begMp(2).ptype, PT_NONE);

    // A caret whose text node has left the tree.
    f.m->moveCaretsToPara(f.para(3));
    KBL::Element* h = f.m->kanaLayerElement(f.para(3));
    // The kana caret still points to the removed node, which now belongs to the test and stays
    // alive while the layers are synchronised.
    KBL::Node* gone = h->removeChild(h->getFirstChild());
    f.m->syncSelections(1);
    EXPECT_EQ(f.m->begMp(0).ptype, PT_NONE);
    EXPECT_EQ(f.m->begMp(2).ptype, PT_NONE);
    // The caret has to let go of the node before it is deleted, or the model would keep a dangling
    // pointer.
    f.m->setCaret(1, Mp());
    delete gone;
}

TEST(DocumentModelSelection, WhichRecordsCanMap) {
    Fixture f;
    // The halves are cut from copies, because the loop below replaces the paragraph's own record.
    CandidateIndexInfo kanaOnly = *ParaNodeExt::of(f.para(1))->candidateInfo();
    kanaOnly.clearBraille();
    CandidateIndexInfo brailleOnly = *ParaNodeExt::of(f.para(1))->candidateInfo();
    brailleOnly.clearKana();
    struct Case { const CandidateIndexInfo* record; int from, to; bool ok; };
    // Text and kana need the kana half in both directions, text and braille the braille half.
    // Between kana and braille both halves are needed, so neither partial record will do. Mapping
    // a layer to itself is refused, as is a null record.
    const Case cases[] = {
        {&brailleOnly, 2, 0, true},  {&kanaOnly, 2, 0, false}, {&kanaOnly, 0, 1, true},
        {&kanaOnly, 1, 0, true},     {&brailleOnly, 1, 0, false}, {&brailleOnly, 0, 2, true},
        {&kanaOnly, 1, 2, false},    {&brailleOnly, 2, 1, false}, {&kanaOnly, 0, 0, false},
        {nullptr, 0, 1, false},
    };
    for (const Case& c : cases) {
        ParaNodeExt::of(f.para(1))->setCandidateInfo(c.record);
        EXPECT_EQ(f.m->canMapSelection(f.at(1, c.from, 0), c.from, c.to), c.ok) << c.from << "->" << c.to;
    }
    // This record can map from text to kana, so the refusal that follows is due to PT_STYLE alone.
    ParaNodeExt::of(f.para(1))->setCandidateInfo(&kanaOnly);
    EXPECT_FALSE(f.m->canMapSelection(f.at(1, 0, 0, PT_STYLE), 0, 1)) << "only body positions";
    ParaNodeExt::of(f.para(1))->setCandidateInfo(nullptr);
    f.m->setCaret(0, f.at(1, 0, 2));
    f.m->syncSelections(0);
    EXPECT_EQ(f.selection(1), "1:0..-") << "no record: whole paragraph";
}

TEST(DocumentModelSelection, StaleRecordsAreClampedToTheLayer) {
    Fixture f;
    // The kana layer was edited after the translation: the record still
    // points to offset 6 of a text that is now two bytes long.
    KBL::Node* kana = f.m->kanaLayerElement(f.para(1))->getFirstChild();
    kana->setNodeValue(fromHex("82 A9").c_str());
    // Text 4 maps to kana 6 in the record, which is cut back to 2, the new length of the layer.
    f.m->setCaret(0, f.at(1, 0, 4));
    f.m->syncSelections(0);
    EXPECT_EQ(f.selection(1), "1:2..-");
    Mp out;
    f.m->mapKanaPosToText(f.at(1, 1, 2), &out);
    EXPECT_EQ(f.where(out, 0), "1:2");
    // The braille layer was not edited, so its offset 4 comes through unchanged.
    f.m->mapTextPosToLayer(f.at(1, 0, 4), 2, &out);
    EXPECT_EQ(f.where(out, 2), "1:4");
    // out still holds the previous result; an empty source position must overwrite it.
    f.m->mapTextPosToLayer(Mp(), 1, &out);
    EXPECT_EQ(out.ptype, PT_NONE);
    f.m->mapBraillePosToText(Mp(), &out);
    EXPECT_EQ(out.ptype, PT_NONE);
}

TEST(DocumentModelSelection, RecordsAreLoadedOnlyWhenTheyFit) {
    Fixture f;
    EXPECT_NE(ParaNodeExt::of(f.para(1))->candidateInfo(), nullptr);
    EXPECT_NE(ParaNodeExt::of(f.para(2))->candidateInfo(), nullptr) << "ruby text counts in the text layer";
    // The same attributes on a paragraph whose braille has an extra cell.
    KBL::Element* p = f.para(1);
    f.m->brailleLayerElement(p)->getFirstChild()->setNodeValue("ABXCD");
    // The record loaded with the document is dropped first, so the null below shows that the
    // failed load stored nothing. The layer now has five cells where the record counts four.
    ParaNodeExt::of(p)->setCandidateInfo(nullptr);
    EXPECT_FALSE(f.m->loadCandidateInfo(p));
    EXPECT_EQ(ParaNodeExt::of(p)->candidateInfo(), nullptr);

    // Written back, the record gives the same seven attributes.
    KBL::Element* q = f.para(2);
    std::string before = dumpTree(q);
    // The copy is taken before the attributes go, as it is the source for writing them back.
    CandidateIndexInfo copy = *ParaNodeExt::of(q)->candidateInfo();
    f.m->removeCandidateAttributes(q);
    EXPECT_EQ(docs::attr(*f.m, q, ModelName::hk), "(absent)");
    f.m->writeCandidateAttributes(q, copy);
    EXPECT_EQ(dumpTree(q), before);
    CandidateIndexInfo partial = copy;
    partial.clearKana();
    // The full set is on the element at this point. Writing a record without its kana half must
    // therefore remove zkidx and zkce, not just skip them.
    f.m->writeCandidateAttributes(q, partial);
    EXPECT_EQ(docs::attr(*f.m, q, ModelName::zkidx), "(absent)");
    EXPECT_EQ(docs::attr(*f.m, q, ModelName::zkce), "(absent)");
    EXPECT_EQ(docs::attr(*f.m, q, ModelName::bridx), "0,1,2,3");
    EXPECT_EQ(f.m->readCandidateAttributes(q), nullptr) << "all seven or none";
    // Written over attributes that are there, the values are replaced and
    // the missing ones made again: the element is as before.
    f.m->setAttr(q, ModelName::hkidx, "9,9,9");
    f.m->writeCandidateAttributes(q, copy);
    EXPECT_EQ(dumpTree(q), before);
}

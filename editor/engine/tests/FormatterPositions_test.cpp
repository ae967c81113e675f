/*
 * Lays out small documents built from XML strings and checks how the text layer's formatter
 * handles positions in them. The tests put a caret or selection on the model as Mp values, let the
 * formatter take it up, and read back the document order of its ends, their line numbers, or the
 * repaired position. Other cases call the formatter directly to normalize a text position or to
 * turn a running-head position into an Ep. Pages and generated nodes belong to a layout run, so a
 * test that formats again has to fetch them again.
 */
#include "editor/engine/layout/Formatter.h"
#include "editor/engine/layout/LayerFormatters.h"

#include "editor/model/tree/DocumentModel.h"
#include "editor/testsupport/ModelFixture.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// The kinfo text is spliced in right behind the tag name, so a non-empty value must begin with a
// space; heads goes between the info block and the body and may be empty.
std::unique_ptr<DocumentModel> laidOut(const std::string& kinfo, const std::string& heads, const std::string& body) {
    return makeLaidOutModel(std::string(kHead) + "<doc ver=\"3.0\"><info><kinfo" + kinfo +
                            "/><hinfo/><binfo/></info>" + heads + "<body>" + body + "</body></doc>");
}

Formatter* textLayout(const DocumentModel& m) { return static_cast<Formatter*>(m.formatter(0)); }

// Both numbers count from zero. The paragraph must exist, while an n past the last child gives
// null. Children are counted as nodes, so a ruby takes one place just like a text node.
KBL::Node* textNode(DocumentModel& m, int para, int n) {
    KBL::Element* p = m.firstPara();
    while (para-- > 0)
        p = m.nextPara(p);
    KBL::Node* c = m.textLayerElement(p)->getFirstChild();
    while (c && n-- > 0)
        c = c->getNextSibling();
    return c;
}

// Two steps up from the text node reach the paragraph only when the text is a direct child of the
// layer element; text inside a ruby would give the layer element instead.
Mp bodyAt(DocumentModel& m, int para, unsigned offset) {
    KBL::Node* t = textNode(m, para, 0);
    KBL::BufferPointer at(t, offset);
    return Mp(PT_NORMAL, &at, static_cast<KBL::Element*>(t->getParentNode()->getParentNode()), 0, 0);
}

TEST(FormatterPositions, SelectionInDocumentOrderAndItsLines) {
    // Lines 0 and 1 hold the first paragraph, line 2 the second.
    auto m = laidOut(" pcols=\"8\" plines=\"60\"", "", "<para><k>ABCDEFGHIJKL</k><h/><b/></para><para><k>XY</k><h/><b/></para>");
    Formatter* f = textLayout(*m);
    struct Case {
        const char* note;
        int begPara; unsigned begOffset; int endPara; unsigned endOffset; // endPara -1: no end
        bool begFirst; unsigned firstOffset; int lastOffset;               // -1: no last
        int cursorLine, endLine;
    };
    const Case cases[] = {
        {"a caret alone", 0, 9, -1, 0, true, 9, -1, 1, 0},
        {"a forward selection", 0, 2, 1, 1, true, 2, 1, 0, 2},
        {"a backward selection: the end comes first", 1, 1, 0, 2, false, 2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        if (c.endPara < 0)
            m->setCaret(0, bodyAt(*m, c.begPara, c.begOffset));
        else
            m->setSelection(0, bodyAt(*m, c.begPara, c.begOffset), bodyAt(*m, c.endPara, c.endOffset));
        // The order and line queries below read the formatter's own view of the selection, so it
        // is brought up to date after each change on the model.
        f->updateSelection();
        const Bp* first = nullptr;
        const Bp* last = nullptr;
        EXPECT_EQ(f->selectionBpsInOrder(&first, &last), c.begFirst) << c.note;
        ASSERT_TRUE(first) << c.note;
        EXPECT_EQ(first->offset, c.firstOffset) << c.note;
        if (c.lastOffset < 0) {
            EXPECT_EQ(last, nullptr) << c.note;
        } else {
            ASSERT_TRUE(last) << c.note;
            EXPECT_EQ(static_cast<int>(last->offset), c.lastOffset) << c.note;
            // The order reported by the formatter has to agree with the general comparison of
            // positions.
            EXPECT_GT(Mp::compare(Mp(PT_NORMAL, last, nullptr, 0, 0), Mp(PT_NORMAL, first, nullptr, 0, 0)), 0);
        }
        EXPECT_EQ(f->cursorLineIndex(), c.cursorLine) << c.note;
        EXPECT_EQ(f->selectionEndLineIndex(), c.endLine) << c.note;
        EXPECT_EQ(f->cursorPhysicalLineIndex(), c.cursorLine) << c.note << ": no running heads";
    }
    // With an empty position the physical index tells that there is no caret by -1, while
    // cursorLineIndex gives 0, the same value as for a caret on the first line.
    m->setCaret(0, Mp());
    f->updateSelection();
    EXPECT_EQ(f->cursorPhysicalLineIndex(), -1);
    EXPECT_EQ(f->cursorLineIndex(), 0);
}

TEST(FormatterPositions, NormalizedPositionsAndDetachedOnes) {
    auto m = laidOut("", "", "<para><k>ab<ruby read=\"x\" rt=\"x\"></ruby><ruby read=\"y\" rt=\"y\">CD</ruby>e</k><h/><b/></para>");
    Formatter* f = textLayout(*m);
    // The layer element's children are the text "ab", the empty ruby, the ruby around "CD" and the
    // text "e", hence indexes 0, 2 and 3; index 2 is the ruby itself, and its text lies one level
    // deeper.
    KBL::Node* ab = textNode(*m, 0, 0);
    KBL::Node* cd = textNode(*m, 0, 2)->getFirstChild();
    KBL::Node* e = textNode(*m, 0, 3);
    ASSERT_TRUE(ab && cd && e);
    struct Case { const char* note; KBL::Node* node; unsigned offset; KBL::Node* toNode; unsigned toOffset; };
    const Case cases[] = {
        {"inside a node it stays", ab, 1, ab, 1},
        {"at a node's end it goes to the next text, past an empty ruby, into a ruby", ab, 2, cd, 0},
        {"out of a ruby", cd, 2, e, 0},
        {"the element's last text stays", e, 1, e, 1},
    };
    for (const Case& c : cases) {
        KBL::BufferPointer out = f->normalizedPosition(KBL::BufferPointer(c.node, c.offset));
        EXPECT_EQ(out.node, c.toNode) << c.note;
        EXPECT_EQ(out.offset, c.toOffset) << c.note;
    }
    // The text sits inside a ruby, so the search has to climb past its direct parent.
    EXPECT_EQ(f->enclosingLayerElementOf(cd), m->textLayerElement(m->firstPara()));

    KBL::BufferPointer at(e, 0);
    EXPECT_FALSE(isDetachedPosition(Mp(PT_NORMAL, &at, m->firstPara(), 0, 0)));
    EXPECT_TRUE(isDetachedPosition(Mp(PT_NORMAL, nullptr, m->firstPara(), 0, 0)));
    // Removing the node leaves the position pointing at a live node outside the document, which
    // must count as detached just like a missing pointer. The removed node now belongs to the
    // test, so it is deleted only after that check.
    e->getParentNode()->removeChild(e);
    EXPECT_TRUE(isDetachedPosition(Mp(PT_NORMAL, &at, m->firstPara(), 0, 0)));
    delete e;
}

TEST(FormatterPositions, RunningHeadAndFoldPositionsAreRepaired) {
    const std::string heads =
        "<header><para page=\"global\"><k show=\"1\" pagenum=\"right\">H</k><h/><b/></para></header><footer/>";
    auto m = laidOut(" pcols=\"10\" plines=\"6\" fold1=\"3\"", heads,
                     "<para><k>A</k><h/><b/></para><para><k>B</k><h/><b/></para>");
    Formatter* f = textLayout(*m);
    Page* pg = f->page(0);
    ASSERT_TRUE(pg && pg->hf_line[0] && pg->hf_line[0]->special_node);
    int foldSlot = 0, bodySlot = 0;
    // Page slots count from 1 up to and including page_line_num, and a slot may hold no line. The
    // first body line is kept as a place where a fold position cannot stay.
    for (int n = 1; n <= f->page_line_num; ++n) {
        Line* l = pg->lineInSlot(n);
        if (l && l->kind() == Line::kFoldLine)
            foldSlot = n;
        else if (l && l->kind() == Line::kBody && !bodySlot)
            bodySlot = n;
    }
    ASSERT_GT(foldSlot, 0);
    KBL::Node* a = textNode(*m, 0, 0);
    KBL::Element* headPara = static_cast<KBL::Element*>(pg->hf_line[0]->para);

    struct Case {
        const char* note;
        int ptype; int pageLine; bool onPageNumber; unsigned offset;
        int expectType; const char* expectNode; unsigned expectOffset;
    };
    // The expected offset in the "number" row is not used: the check below takes the length of the
    // new number text instead, because 99 has to shrink to that length.
    const Case cases[] = {
        {"a header position on an old page-number node goes onto the new one, clamped", PT_HEADER, 1, true, 99,
         PT_HEADER, "number", 0},
        {"a header position on the header's own text stays", PT_HEADER, 1, false, 0, PT_HEADER, "head", 0},
        {"a fold position on a place without a fold line goes into the body", PT_FOLD, bodySlot, false, 0,
         PT_NORMAL, "body", 0},
        {"a fold position on a node the fold line does not show moves onto the fold text", PT_FOLD, foldSlot, false,
         1, PT_FOLD, "fold", 1},
    };
    for (const Case& c : cases) {
        // The page's generated nodes are made anew by a layout run: a
        // position kept on the old page-number node must follow.
        KBL::Node* oldNumber = pg->hf_line[0]->special_node;
        // The old number node is read before the layout run, since the run replaces it. Both fold
        // rows start from the first paragraph's body text, a node that no fold line shows, so the
        // page line alone decides between them: a body slot sends the position to the page's first
        // line, the fold slot to the fold text.
        KBL::Node* node = c.onPageNumber ? oldNumber : (c.ptype == PT_HEADER ? pg->hf_line[0]->start_bp.node : a);
        KBL::BufferPointer at(node, c.offset);
        m->setCaret(0, Mp(c.ptype, &at, c.ptype == PT_HEADER ? headPara : nullptr, 1, c.pageLine));
        m->formatAllLayers();
        // The expected nodes are looked up on the page as it is after the run, so the page is
        // fetched again first.
        pg = f->page(0);
        const Mp& now = m->begMp(0);
        EXPECT_EQ(now.ptype, c.expectType) << c.note;
        ASSERT_TRUE(now.bp) << c.note;
        const std::string which = c.expectNode;
        KBL::Node* expected = which == "number" ? pg->hf_line[0]->special_node
                              : which == "head" ? pg->hf_line[0]->start_bp.node
                              : which == "body" ? pg->beg_line->start_bp.node
                                                : pg->lineInSlot(foldSlot)->special_node;
        EXPECT_EQ(now.bp->node, expected) << c.note;
        const unsigned length = expected->getNodeValue().length();
        EXPECT_EQ(now.bp->offset, which == "number" ? length : c.expectOffset) << c.note;
        EXPECT_EQ(f->sel_beg.ptype, c.expectType) << c.note << ": the layout shows the repaired position";
    }
}

// A page-number node a later run takes again may show fewer digits than
// when a position was put on it: the position stays on the node, at most
// at its end.
TEST(FormatterPositions, APositionPastTheEndOfAShownPageNumberIsClamped) {
    // Here repairSelection is called directly, with no new layout, so the number node stays the
    // same. The cases sit around the limit: an offset equal to the text length is still valid and
    // reports no repair, one more is pulled back to the length and reports true.
    const std::string heads =
        "<header><para page=\"global\"><k show=\"1\" pagenum=\"right\">H</k><h/><b/></para></header><footer/>";
    auto m = laidOut(" pcols=\"10\" plines=\"6\"", heads, "<para><k>A</k><h/><b/></para>");
    Formatter* f = textLayout(*m);
    Page* pg = f->page(0);
    ASSERT_TRUE(pg && pg->hf_line[0] && pg->hf_line[0]->special_node);
    KBL::Node* number = pg->hf_line[0]->special_node;
    KBL::Element* headPara = static_cast<KBL::Element*>(pg->hf_line[0]->para);
    const unsigned length = number->getNodeValue().length();
    struct Case { unsigned offset; bool repaired; unsigned expect; };
    const Case cases[] = {{0, false, 0}, {length, false, length}, {length + 1, true, length}, {99, true, length}};
    for (const Case& c : cases) {
        KBL::BufferPointer at(number, c.offset);
        m->setCaret(0, Mp(PT_HEADER, &at, headPara, 1, 1));
        EXPECT_EQ(f->repairSelection(), c.repaired) << c.offset;
        const Mp& now = m->begMp(0);
        ASSERT_TRUE(now.bp);
        EXPECT_EQ(now.ptype, PT_HEADER);
        EXPECT_EQ(now.bp->node, number) << c.offset;
        EXPECT_EQ(now.bp->offset, c.expect) << c.offset;
    }
}

TEST(FormatterPositions, RunningHeadPositionsMapOntoTheirLines) {
    const std::string heads =
        "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">HEAD</k><h/><b/></para></header>"
        "<footer><para page=\"global\"><k show=\"1\" pagenum=\"none\">FOOT</k><h/><b/></para></footer>";
    auto m = laidOut(" pcols=\"10\" plines=\"4\"", heads,
                     "<para><k>A</k><h/><b/></para><para><k>B</k><h/><b/></para><para><k>C</k><h/><b/></para>");
    Formatter* f = textLayout(*m);
    ASSERT_EQ(f->total_page_num, 2);
    // side picks the entry of hf_line, 0 for the header and 1 for the footer. Pages count from 1
    // in positions but from 0 in page().
    struct Case { const char* note; int ptype; int page; unsigned offset; int side; int column; };
    const Case cases[] = {
        {"a header position on page 2", PT_HEADER, 2, 2, 0, 2},
        {"a footer position has page line 1 as well", PT_FOOTER, 1, 4, 1, 4},
        {"past the line's text the offset comes back to its end", PT_FOOTER, 1, 9, 1, 4},
    };
    for (const Case& c : cases) {
        Page* pg = f->page(c.page - 1);
        Line* l = pg->hf_line[c.side];
        ASSERT_TRUE(l) << c.note;
        KBL::BufferPointer at(l->start_bp.node, c.offset);
        Ep e;
        ASSERT_TRUE(f->toEp(Mp(c.ptype, &at, l->para, c.page, c.side ? f->page_line_num : 1), e)) << c.note;
        EXPECT_EQ(e.ptype, c.ptype) << c.note;
        EXPECT_EQ(e.line(), l) << c.note;
        EXPECT_EQ(e.page_num, c.page) << c.note;
        EXPECT_EQ(e.page_line_num, 1) << c.note;
        EXPECT_EQ(e.column_pos, c.column) << c.note;
    }
    // The document has two pages, so page 3 must make the call return false and leave the result
    // without a type, even though the node itself is valid.
    Ep none;
    KBL::BufferPointer at(f->page(0)->hf_line[0]->start_bp.node, 0);
    EXPECT_FALSE(f->toEp(Mp(PT_HEADER, &at, nullptr, 3, 1), none)) << "no third page";
    EXPECT_EQ(none.ptype, PT_NONE);
}

} // namespace

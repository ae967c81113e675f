/*
 * Walks a small document of five paragraphs with each iterator and compares the order of what
 * comes out. Paragraph and bookmark walks are written down as strings of paragraph ids, text walks
 * as the joined node values. In each walk next and prev hand out the current item and then move,
 * so a walk in the other direction first needs the iterator placed at that end. The layers are
 * numbered 0 for k, 1 for h and 2 for b.
 */
#include "editor/model/tree/DocIterators.h"

#include "editor/model/tests/ModelTestDocs.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// P1..P5: P2 has no h, P3 a ruby and an empty h, P4 an h holding only an
// empty ruby; P3 and P5 carry bookmarks.
std::string iterDoc() {
    return std::string(docs::kHead) +
           "<doc><body>"
           "<para id=\"1\"><k>a1</k><h>h1</h><b>b1</b></para>"
           "<para id=\"2\"><k>a2</k><b>b2</b></para>"
           "<para id=\"3\" marker=\"x\"><k>c<ruby read=\"r\">R</ruby>d</k><h></h><b>b3</b></para>"
           "<para id=\"4\"><k>a4</k><h><ruby/></h><b>b4</b></para>"
           "<para id=\"5\" marker=\"y\"><k>a5</k><h>h5</h><b>b5</b></para>"
           "</body></doc>";
}

std::string idOf(const DocumentModel& m, const KBL::Node* p) {
    // The dash for a null node shows a gap in the expected strings.
    return p ? std::to_string(m.paraId(p)) : std::string("-");
}

KBL::Element* paraNo(const DocumentModel& m, unsigned id) { return m.findParaByExtId(id); }

} // namespace

TEST(ParaIterator, RangesAreInclusive) {
    auto m = makeModel(iterDoc());
    // An id of 0 stands for an open bound and is passed as a null pointer.
    struct Case { unsigned begin, end; const char* forward; const char* backward; };
    const Case cases[] = {
        {0, 0, "12345", "54321"}, {3, 5, "345", "543"}, {2, 2, "2", "2"},
        {4, 2, "45", "21"}, // end before begin: each way runs to the far end
        {0, 2, "12", "21"}, {4, 0, "45", "54"},
    };
    for (const Case& c : cases) {
        KBL::Element* b = c.begin ? paraNo(*m, c.begin) : nullptr;
        KBL::Element* e = c.end ? paraNo(*m, c.end) : nullptr;
        ParaIterator it(m.get(), b, e);
        std::string got;
        while (KBL::Element* p = it.next())
            got += idOf(*m, p);
        EXPECT_EQ(got, c.forward) << c.begin << ".." << c.end;
        EXPECT_TRUE(it.isDone());
        // The forward walk has run off the range, so prev needs the position set back to the last
        // paragraph. For the range 4 to 2 that is paragraph 2, and walking back from there never
        // meets the begin, hence "21".
        it.rewindToEnd();
        got.clear();
        while (KBL::Element* p = it.prev())
            got += idOf(*m, p);
        EXPECT_EQ(got, c.backward) << c.begin << ".." << c.end;
        it.rewind();
        EXPECT_EQ(it.current(), b ? b : m->firstPara());
    }
}

TEST(ParaIterator, RangeFromNodesInsideParagraphs) {
    auto m = makeModel(iterDoc());
    KBL::Element* k3 = m->textLayerElement(paraNo(*m, 3));
    // Steps from the text "c" to the ruby beside it and down to "R", two levels below the layer
    // element, so the iterator has to climb more than one parent to find the paragraph.
    KBL::Node* rubyText = k3->getFirstChild()->getNextSibling()->getFirstChild();
    KBL::Node* b4 = m->brailleLayerElement(paraNo(*m, 4))->getFirstChild();
    // The tag argument picks the constructor that accepts nodes from inside paragraphs and turns
    // them into paragraph bounds.
    ParaIterator it(m.get(), rubyText, b4, ParaIterator::FromNodes());
    std::string got;
    while (KBL::Element* p = it.next())
        got += idOf(*m, p);
    EXPECT_EQ(got, "34");
    // The body lies above the paragraphs, so no begin is found. Both bounds are then open and the
    // walk covers the document.
    it.setRangeFromNodes(m->bodyElement(), nullptr); // outside any paragraph: none
    got.clear();
    while (KBL::Element* p = it.next())
        got += idOf(*m, p);
    EXPECT_EQ(got, "12345");
}

TEST(LayerIterator, YieldsNullForAParagraphWithoutTheLayer) {
    auto m = makeModel(iterDoc());
    struct Case { int layer; const char* got; };
    const Case cases[] = {{0, "12345"}, {1, "1-345"}, {2, "12345"}};
    for (const Case& c : cases) {
        LayerIterator it(m.get(), c.layer);
        std::string got;
        // Has to ask isDone: a null from next may just mean that this paragraph lacks the layer,
        // as paragraph 2 does for h. The empty h of paragraph 3 is an element and is handed out.
        while (!it.isDone()) {
            KBL::Element* e = it.next();
            got += e ? idOf(*m, e->getParentNode()) : "-";
            if (e) {
                EXPECT_EQ(e->getNodeName(), m->layerNameId(c.layer));
            }
        }
        EXPECT_EQ(got, c.got) << c.layer;
        EXPECT_EQ(it.rewindToEnd(), m->layerElement(m->lastPara(), c.layer));
        EXPECT_EQ(it.rewind(), m->layerElement(m->firstPara(), c.layer));
        // Taking the first element backwards leaves nothing before it, so the iterator is done
        // although an element was returned.
        EXPECT_EQ(it.prev(), m->layerElement(m->firstPara(), c.layer));
        EXPECT_TRUE(it.isDone());
    }
    LayerIterator range(m.get(), 1, paraNo(*m, 2), paraNo(*m, 3));
    // Null here while the iterator stands on paragraph 2, which has no h, and not because the
    // range is empty.
    EXPECT_EQ(range.currentLayer(), nullptr);
    EXPECT_EQ(range.layerElementOf(nullptr), nullptr);
}

TEST(MarkerIterator, OnlyParagraphsWithABookmark) {
    auto m = makeModel(iterDoc());
    MarkerIterator it(m.get());
    std::string got;
    while (KBL::Element* p = it.next())
        got += idOf(*m, p);
    EXPECT_EQ(got, "35");
    // Lands on paragraph 3, since 1 and 2 have no bookmark and are passed over.
    it.seekFirst();
    EXPECT_EQ(idOf(*m, it.current()), "3");

    // A single bookmark on the last paragraph: the search has to reach it and then end without
    // finding another.
    auto last = makeModel(docs::numbered(3));
    last->setAttr(last->lastPara(), ModelName::marker, "end");
    MarkerIterator only(last.get());
    EXPECT_EQ(idOf(*last, only.next()), "3");
    EXPECT_EQ(only.next(), nullptr);
}

TEST(DocIterators, EmptyBody) {
    auto m = makeModel(std::string(docs::kHead) + "<doc><body/></doc>");
    ParaIterator p(m.get());
    EXPECT_EQ(p.next(), nullptr);
    LayerIterator l(m.get(), 0);
    EXPECT_EQ(l.rewind(), nullptr);
    EXPECT_TRUE(l.isDone());
    MarkerIterator mk(m.get());
    EXPECT_EQ(mk.next(), nullptr);
    LayerTextIterator t(m.get(), 0);
    EXPECT_EQ(t.current(), nullptr);
    EXPECT_EQ(t.toLast(), nullptr);
    // Here even the body element is missing, and the walk must still end at once.
    auto none = makeModel(std::string(docs::kHead) + "<doc/>");
    ParaIterator q(none.get());
    EXPECT_EQ(q.next(), nullptr);
}

TEST(TextNodeIterator, WalksTextNodesBothWays) {
    auto m = makeModel(iterDoc());
    KBL::Element* k3 = m->textLayerElement(paraNo(*m, 3));
    TextNodeIterator it(k3);
    std::string got;
    // The walk goes down into the ruby between "c" and "d", so "R" appears in document order.
    while (KBL::Node* n = it.next())
        got += docs::value(n) + ",";
    EXPECT_EQ(got, "c,R,d,");
    EXPECT_EQ(docs::value(it.toLast()), "d");
    got.clear();
    while (KBL::Node* n = it.prev())
        got += docs::value(n) + ",";
    EXPECT_EQ(got, "d,R,c,");
    EXPECT_FALSE(it.isValid());
    // Makes the iterator usable again after the backward walk has run off the start.
    EXPECT_EQ(docs::value(it.first()), "c");

    KBL::Node* text = k3->getFirstChild();
    // The text node has siblings, but as the root it bounds the walk: it comes out once, and the
    // ruby next to it is not entered.
    it.reset(text);
    EXPECT_EQ(it.next(), text) << "a text root yields itself";
    EXPECT_EQ(it.next(), nullptr);
    it.reset(text);
    EXPECT_EQ(it.prev(), text);
    EXPECT_EQ(it.prev(), nullptr);

    it.reset(m->kanaLayerElement(paraNo(*m, 3)));
    EXPECT_EQ(it.current(), nullptr) << "an empty layer has none";
    EXPECT_EQ(it.toLast(), nullptr);
    // The created attribute is not attached to the tree, so the test owns it and frees it through
    // the pointer.
    std::unique_ptr<KBL::Node> attribute(m->createAttribute(ModelName::id, "1"));
    it.reset(attribute.get()); // not a root kind: empty
    EXPECT_EQ(it.current(), nullptr);
}

TEST(LayerTextIterator, EveryTextOfALayerThroughTheBody) {
    auto m = makeModel(iterDoc());
    struct Case { int layer; const char* forward; const char* backward; };
    // For h the step from "h1" to "h5" crosses three paragraphs in a row that have no text in that
    // layer.
    const Case cases[] = {
        {0, "a1,a2,c,R,d,a4,a5,", "a5,a4,d,R,c,a2,a1,"},
        {1, "h1,h5,", "h5,h1,"}, // P2 has no h, P3 an empty one, P4 an empty ruby
        {2, "b1,b2,b3,b4,b5,", "b5,b4,b3,b2,b1,"},
    };
    for (const Case& c : cases) {
        LayerTextIterator it(m.get(), c.layer);
        std::string got;
        while (KBL::Node* n = it.next())
            got += docs::value(n) + ",";
        EXPECT_EQ(got, c.forward) << c.layer;
        // Places the iterator on the last text of the last paragraph that has one, so that prev
        // can start there.
        it.toLast();
        got.clear();
        while (KBL::Node* n = it.prev())
            got += docs::value(n) + ",";
        EXPECT_EQ(got, c.backward) << c.layer;
    }
    LayerTextIterator it(m.get(), 0);
    EXPECT_EQ(idOf(*m, it.currentPara()), "1");
}

/*
 * Checks how UndoRecord reads a transaction element back as numbers and child nodes. A
 * hand-written history holds ten transactions; the test builds a record over each by its 1-based
 * position, compares its kind, then checks the sides of the first seven against a table. The
 * records are only read, so one model serves the whole test.
 */
#include "editor/model/undo/UndoRecord.h"

#include "editor/model/tests/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace undotest;

namespace {

// A history of hand-written records, one per kind and a few odd ones.
std::string records() {
    return std::string(kHead) +
           "<doc ver=\"3.0\"><info/><body/><undo><undoinfo ptr=\"0\"/><undobody>"
           "<transaction type=\"s\"><before><selection x=\"h\" pagenum=\"3\" pagelinenum=\"4\" columnnum=\"5\" "
           "endpagenum=\"6\" endpagelinenum=\"7\" endcolumnnum=\"8\"/></before>"
           "<after><selection x=\"b\" pagenum=\"1\" pagelinenum=\"2\" columnnum=\"3\" endpagenum=\"4\"/></after>"
           "</transaction>"
           "<transaction type=\"p\"><before para_pos=\"2\" ptype=\"1\"><selection x=\"k\" pagenum=\"1\" "
           "pagelinenum=\"1\" columnnum=\"0\"/><para id=\"1\"/><para id=\"2\"/></before>"
           "<after ptype=\"1\"><selection x=\"q\"/></after></transaction>"
           "<transaction type=\"b\"><before><body lang=\"2\"/></before><after><body/></after></transaction>"
           "<transaction type=\"l\"><before><binfo/></before><after><kinfo/></after></transaction>"
           "<transaction type=\"a\"><before para_pos=\"0\" ptype=\"3\"><para/><para/><para/></before><after/>"
           "</transaction>"
           "<transaction type=\"c\"><before para_pos=\"1\" ptype=\"2\"><h src=\"yes\"/></before><after/></transaction>"
           "<transaction type=\"m\"/>"
           "<transaction type=\"e\"/>"
           "<transaction type=\"x\"/>"
           "<transaction type=\"pp\"/>"
           "</undobody></undo></doc>";
}

} // namespace

TEST(UndoRecord, ReadsEachSideOfATransaction) {
    auto m = makeModel(records());
    UndoHistory& h = *m->undoHistory();
    ASSERT_EQ(h.count(), 10u);
    // The letters s, p, b, l, a, c and m map to 1 to 7 in this order. The last three types read as
    // 0, and pp among them shows that the first letter alone is not enough for a match.
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 0, 0, 0};
    for (unsigned i = 0; i < 10; ++i)
        EXPECT_EQ(UndoRecord(m.get(), h.transactionAt(i + 1)).kind(), kinds[i]) << i + 1;

    struct Case {
        unsigned tx;
        bool undoSide;
        // The x attribute gives the layer: k is 0, h is 1 and b is 2. A side without a selection
        // also gives 0, so 0 alone does not tell that a selection was recorded.
        int layer;
        int values[6]; // page, line, column, end page, end line, end column
        bool hasEnd;
        // Kept apart from paraPos because position 0 is valid: transaction 5 has para_pos 0 and
        // must report true with 0, while transaction 3 has no such attribute and must report false
        // with 0.
        bool hasParaPos;
        int paraPos, ptype;
        // A selection is not counted as saved: the before side of transaction 2 has three
        // children, a selection and two paras, and both counts are 2. Transaction 6 saves one h
        // element, which gives 0 paras and 1 saved.
        unsigned paras, saved;
        // binfo gives 2 and kinfo gives 0, and a side without layer info gives 0 as well.
        int infoLayer;
    };
    const Case cases[] = {
        {1, true, 1, {3, 4, 5, 6, 7, 8}, true, false, 0, 0, 0, 0, 0},
        {1, false, 2, {1, 2, 3, 4, 0, 0}, false, false, 0, 0, 0, 0, 0}, // one end attribute is not an end
        {2, true, 0, {1, 1, 0, 0, 0, 0}, false, true, 2, 1, 2, 2, 0},
        {2, false, 0, {0, 0, 0, 0, 0, 0}, false, false, 0, 1, 0, 0, 0},  // an unknown layer reads as 0
        {3, true, 0, {0, 0, 0, 0, 0, 0}, false, false, 0, 0, 0, 1, 0},
        {4, true, 0, {0, 0, 0, 0, 0, 0}, false, false, 0, 0, 0, 1, 2},
        {4, false, 0, {0, 0, 0, 0, 0, 0}, false, false, 0, 0, 0, 1, 0},
        {5, true, 0, {0, 0, 0, 0, 0, 0}, false, true, 0, 3, 3, 3, 0},
        {6, true, 0, {0, 0, 0, 0, 0, 0}, false, true, 1, 2, 0, 1, 0},
        {7, true, 0, {0, 0, 0, 0, 0, 0}, false, false, 0, 0, 0, 0, 0}, // a mark has no sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tx) + (c.undoSide ? " before" : " after"));
        UndoRecord r(m.get(), h.transactionAt(c.tx));
        EXPECT_EQ(r.selectionLayer(c.undoSide), c.layer);
        EXPECT_EQ(r.selectionPageNum(c.undoSide), c.values[0]);
        EXPECT_EQ(r.selectionPageLineNum(c.undoSide), c.values[1]);
        EXPECT_EQ(r.selectionColumnNum(c.undoSide), c.values[2]);
        EXPECT_EQ(r.selectionEndPageNum(c.undoSide), c.values[3]);
        EXPECT_EQ(r.selectionEndPageLineNum(c.undoSide), c.values[4]);
        EXPECT_EQ(r.selectionEndColumnNum(c.undoSide), c.values[5]);
        EXPECT_EQ(r.hasSelectionEnd(c.undoSide), c.hasEnd);
        EXPECT_EQ(r.hasParaPos(c.undoSide), c.hasParaPos);
        EXPECT_EQ(r.paraPos(c.undoSide), c.paraPos);
        EXPECT_EQ(r.ptype(c.undoSide), c.ptype);
        EXPECT_EQ(r.paraCount(c.undoSide), c.paras);
        EXPECT_EQ(r.savedElementCount(c.undoSide), c.saved);
        EXPECT_EQ(r.savedLayerInfoLayer(c.undoSide), c.infoLayer);
        EXPECT_EQ(r.firstPara(c.undoSide) != nullptr, c.paras > 0);
    }

    // A default-constructed record has no transaction behind it, and its getters must still answer
    // with 0 or null.
    UndoRecord none;
    EXPECT_EQ(none.kind(), 0);
    EXPECT_EQ(none.part(true), nullptr);
    EXPECT_EQ(none.selectionLayer(true), 0);
    EXPECT_EQ(none.savedElementCount(false), 0u);
    UndoRecord body(m.get(), h.transactionAt(3));
    EXPECT_EQ(dumpTree(body.savedBody(true)), "body lang=\"2\"\n");
    EXPECT_EQ(body.part(true), firstChildElement(h.transactionAt(3), m->name(ModelName::before)));
    EXPECT_EQ(body.part(false), firstChildElement(h.transactionAt(3), m->name(ModelName::after)));
}

/*
 * Checks how Ep objects take, copy and drop a text position inside a laid-out line. The fixture
 * builds a one-paragraph document and a line over its text layer, and the tests point Ep objects
 * at the first or last unit of that line. Copying and clearing are judged by pointer: the bp
 * objects must differ while the unit and line they lead to stay the same.
 */
#include "editor/engine/layout/Ep.h"

#include "editor/model/layout/Line.h"
#include "editor/model/tests/LineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EpTest : public ::testing::Test {
protected:
    // The line covers the six characters ABCDEF as two runs of three, so the first and the last
    // unit differ.
    EpTest()
        : doc("<doc><body><para><k>ABCDEF</k><h>a</h><b>A</b></para></body></doc>"),
          line(makeLine(doc.formatter(0), doc.textNode(0, 0), 0, doc.layerElement(0, 0), doc.para(0), {3, 3})) {}

    // Declared before the line because the line is built from the document's nodes; members are
    // destroyed in reverse order, so the line goes first.
    LineTestModel doc;
    std::unique_ptr<Line> line;
};

TEST_F(EpTest, EmptyPosition) {
    Ep ep;
    EXPECT_EQ(ep.ptype, PT_NONE);
    EXPECT_EQ(ep.bp, nullptr);
    EXPECT_EQ(ep.line(), nullptr);
    EXPECT_EQ(ep.offset_from_line_top, 0);
    EXPECT_EQ(ep.column_pos, 0);
}

TEST_F(EpTest, SetKeepsTheUnitAndLine) {
    LineUnit* second = line->lastUnit();
    // Offset 4 lies in the second run of three, which matches the unit handed over with it.
    Bp pos(second->bp.node, 4, second);
    Ep ep;
    ep.set(PT_HEADER, pos, doc.para(0), 3, 1, 4, 6);
    EXPECT_EQ(ep.ptype, PT_HEADER);
    EXPECT_EQ(ep.para, doc.para(0));
    EXPECT_EQ(ep.page_num, 3);
    EXPECT_EQ(ep.page_line_num, 1);
    EXPECT_EQ(ep.offset_from_line_top, 4);
    EXPECT_EQ(ep.column_pos, 6);
    ASSERT_NE(ep.textPosition(), nullptr);
    EXPECT_NE(ep.textPosition(), &pos) << "a copy";
    EXPECT_EQ(ep.textPosition()->lu, second);
    EXPECT_EQ(ep.textPosition()->offset, 4u);
    EXPECT_EQ(ep.line(), line.get());

    // Setting from its own text position is safe.
    ep.set(PT_NORMAL, *ep.textPosition(), doc.para(0), 0, 0, 1, 2);
    // The argument was the object that ep itself held, so the unit survives only if set reads it
    // before letting the old position go.
    EXPECT_EQ(ep.textPosition()->lu, second);
    EXPECT_EQ(ep.column_pos, 2);
}

TEST_F(EpTest, NoUnitNoLine) {
    Ep ep;
    // A position without a unit is still stored, so bp is set while line() has nothing to lead to.
    ep.set(PT_NORMAL, Bp(doc.textNode(0, 0), 1, nullptr), doc.para(0), 0, 0, 1, 1);
    EXPECT_NE(ep.bp, nullptr);
    EXPECT_EQ(ep.line(), nullptr);
}

TEST_F(EpTest, CopiesAreIndependent) {
    Ep source;
    source.set(PT_FOLD, line->firstUnit()->bp, nullptr, 2, 5, 0, 3);
    Ep copy(source);
    EXPECT_NE(copy.bp, source.bp);
    EXPECT_EQ(copy.textPosition()->lu, line->firstUnit());
    EXPECT_EQ(copy.page_line_num, 5);
    EXPECT_EQ(copy.column_pos, 3);
    EXPECT_TRUE(copy.equals(source));
    copy.clear();
    EXPECT_EQ(copy.ptype, PT_NONE);
    EXPECT_EQ(copy.bp, nullptr);
    EXPECT_EQ(copy.column_pos, 0);
    EXPECT_EQ(copy.offset_from_line_top, 0);
    ASSERT_NE(source.textPosition(), nullptr) << "clearing the copy leaves the source intact";
    EXPECT_EQ(source.line(), line.get());

    Ep assigned;
    assigned = source;
    EXPECT_EQ(assigned.line(), line.get());
    EXPECT_NE(assigned.bp, source.bp);
    // Self-assignment must not drop the position before copying it.
    assigned = assigned;
    EXPECT_EQ(assigned.line(), line.get());
}

TEST_F(EpTest, ClearThroughTheBase) {
    Ep* ep = new Ep;
    ep->set(PT_NORMAL, line->firstUnit()->bp, doc.para(0), 0, 0, 2, 2);
    // Cleared through the base pointer, the column set to 2 must also go back to 0.
    Mp* base = ep;
    base->clear();
    EXPECT_EQ(ep->bp, nullptr);
    EXPECT_EQ(ep->column_pos, 0);
    // Set again after the clear so that the delete below has a text position to release.
    ep->set(PT_NORMAL, line->firstUnit()->bp, doc.para(0), 0, 0, 2, 2);
    delete base; // the text position goes with it (the sanitizer checks)
}

} // namespace

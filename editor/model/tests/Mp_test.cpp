/*
 * Pins down how the model position Mp behaves as a value: when two positions are equal, how they
 * are ordered, who owns the text position inside, and how its kind numbers are named. The tests
 * that need text positions build a small Tree and make positions through at(), with two text nodes
 * at different depths, so that order has to come from the document and not from sibling links. The
 * last test covers Bp, a text position with a unit attached, held by an Mp through its base
 * pointer.
 */
#include "editor/model/tree/Mp.h"

#include "editor/model/tree/Bp.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

namespace {

// <p>[t1 "abc"][e [t2 "de"]]</p>: t1 before t2 in document order.
struct Tree {
    KBL::Document doc;
    KBL::Element* para;
    KBL::Node* t1;
    KBL::Node* t2;
    Tree() {
        para = doc.createElement("para");
        doc.appendChild(para);
        KBL::String a("abc"), d("de");
        t1 = para->appendChild(doc.createTextNode(&a));
        KBL::Node* e = para->appendChild(doc.createElement("e"));
        t2 = e->appendChild(doc.createTextNode(&d));
    }
    // The local bp is gone once this returns, so the helper relies on Mp's constructor copying the
    // text position and not keeping the pointer.
    Mp at(int ptype, KBL::Node* n, unsigned off, int page = 0, int line = 0) {
        KBL::BufferPointer bp(n, off);
        return Mp(ptype, &bp, para, page, line);
    }
};

} // namespace

TEST(Mp, EqualityByKind) {
    Tree t;
    struct Case { Mp a, b; bool equal; const char* note; };
    const Case cases[] = {
        {t.at(PT_NORMAL, t.t1, 1, 1), t.at(PT_NORMAL, t.t1, 1, 2), true, "body: pages do not count"},
        {t.at(PT_HEADER, t.t1, 1, 1, 1), t.at(PT_HEADER, t.t1, 1, 1, 2), false, "head: the line counts"},
        {t.at(PT_HEADER, t.t1, 1, 1, 1), t.at(PT_HEADER, t.t1, 1, 1, 1), true, "same head place"},
        {t.at(PT_NORMAL, t.t1, 1), t.at(PT_NORMAL, t.t1, 2), false, "offset"},
        {t.at(PT_NORMAL, t.t1, 1), t.at(PT_NORMAL, t.t2, 1), false, "node"},
        {t.at(PT_NORMAL, t.t1, 1), t.at(PT_STYLE, t.t1, 1), false, "kind"},
        {Mp(), Mp(), true, "two empty positions"},
        {Mp(), t.at(PT_NONE, t.t1, 0), false, "one has a text position"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.note;
        EXPECT_EQ(c.b.equals(c.a), c.equal) << c.note;
    }
}

TEST(Mp, CompareByKindOfTheFirst) {
    Tree t;
    struct Case { Mp a, b; int result; const char* note; };
    const Case cases[] = {
        {t.at(PT_NORMAL, t.t1, 1), t.at(PT_NORMAL, t.t1, 3), -1, "same node by offset"},
        {t.at(PT_NORMAL, t.t1, 3), t.at(PT_NORMAL, t.t1, 1), 1, "same node, later"},
        {t.at(PT_NORMAL, t.t2, 0), t.at(PT_NORMAL, t.t1, 3), 1, "document order"},
        {t.at(PT_NORMAL, t.t1, 2), t.at(PT_NORMAL, t.t1, 2), 0, "same place"},
        {t.at(PT_HEADER, t.t1, 0, 3), t.at(PT_HEADER, t.t2, 2, 2), 1, "page 3 after page 2"},
        {t.at(PT_FOOTER, t.t2, 0, 2, 1), t.at(PT_FOOTER, t.t1, 0, 2, 4), -1, "line decides"},
        {t.at(PT_FOLD, t.t2, 0, 2, 4), t.at(PT_FOLD, t.t1, 0, 2, 4), 1, "then the text"},
        {t.at(PT_STYLE, t.t1, 0), t.at(PT_STYLE, t.t2, 1), 0, "style positions are unordered"},
        {t.at(PT_PROP, t.t1, 0), t.at(PT_PROP, t.t2, 1), 0, "so are property positions"},
        {Mp(), t.at(PT_NORMAL, t.t1, 0), 0, "no position"},
        {t.at(9, t.t1, 0), t.at(9, t.t2, 0), 0, "unknown kind"},
        {Mp(PT_NORMAL, nullptr, t.para, 0, 0), t.at(PT_NORMAL, t.t1, 0), -1, "a body position without text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mp::compare(c.a, c.b), c.result) << c.note;
}

TEST(Mp, CopiesOwnTheirTextPosition) {
    Tree t;
    Mp a = t.at(PT_HEADER, t.t1, 2, 4, 5);
    Mp b(a);
    ASSERT_NE(b.bp, nullptr);
    EXPECT_NE(b.bp, a.bp) << "a copy, not shared";
    EXPECT_TRUE(b.equals(a));
    // Changing the source after the copy shows whether the two share one text position; b has to
    // stay at offset 2.
    a.bp->offset = 0;
    EXPECT_EQ(b.bp->offset, 2u);

    Mp none(PT_STYLE, nullptr, t.para, 0, 0);
    b.assign(none);
    EXPECT_EQ(b.bp, nullptr) << "assigning a position without text releases the old one";
    EXPECT_EQ(b.ptype, PT_STYLE);
    EXPECT_EQ(b.page_num, 0);

    Mp self = t.at(PT_NORMAL, t.t2, 1);
    // The argument is the very object that set() replaces, so it has to be copied before the old
    // one is released.
    self.set(PT_FOOTER, self.bp, t.para, 2, 3);
    ASSERT_NE(self.bp, nullptr) << "setting from its own position keeps it";
    EXPECT_EQ(self.bp->node, t.t2);
    EXPECT_EQ(self.bp->offset, 1u);
    Mp& alias = self;
    self = alias;
    EXPECT_EQ(self.bp->node, t.t2);

    self.clear();
    EXPECT_EQ(self.ptype, PT_NONE);
    EXPECT_EQ(self.bp, nullptr);
    EXPECT_EQ(self.para, nullptr);
    EXPECT_EQ(self.page_line_num, 0);
}

TEST(Mp, KindNames) {
    // The array index is the kind's number, so reordering the constants breaks this test; 7 and -1
    // are the nearest values outside the range.
    const char* names[] = {"PT_NONE", "PT_NORMAL", "PT_HEADER", "PT_FOOTER", "PT_FOLD", "PT_STYLE", "PT_PROP"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(Mp::ptypeName(i), names[i]);
    EXPECT_STREQ(Mp::ptypeName(7), "PT_UNKNOWN");
    EXPECT_STREQ(Mp::ptypeName(-1), "PT_UNKNOWN");
}

TEST(Bp, IsATextPositionWithItsUnit) {
    Tree t;
    LineUnit* unit = reinterpret_cast<LineUnit*>(&t); // never dereferenced here
    KBL::BufferPointer* p = new Bp(t.t1, 2, unit);
    EXPECT_EQ(static_cast<Bp*>(p)->lu, unit);
    Mp holder;
    // From here holder owns p, which is why the test has no delete for it.
    holder.bp = p; // an editor position puts its own kind of position there
    Mp copy(holder);
    EXPECT_EQ(copy.bp->node, t.t1);
    EXPECT_EQ(copy.bp->offset, 2u);
    EXPECT_EQ(dynamic_cast<Bp*>(copy.bp), nullptr) << "a model position copies only node and offset";
}

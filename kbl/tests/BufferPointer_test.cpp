/*
 * Checks positions made of a node and an offset: how two of them compare, which child numbers lead
 * to a node, and which byte a position addresses. Within one node the answer of a comparison is
 * the difference of the offsets; across the nodes of one tree it is -1 or 1 by document order.
 * Nodes appended to a tree are held by plain pointers, while nodes left outside are kept in a
 * unique_ptr so that the test deletes them.
 */
#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KBL;

namespace {

Text* text(Document& doc, Node* parent, const char* data) {
    String s(data);
    return static_cast<Text*>(parent->appendChild(doc.createTextNode(&s)));
}

int sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

} // namespace

TEST(BufferPointer, SameNodeComparesByOffset) {
    Document doc;
    // Declared after doc, so the node is deleted before the document that created it. It is made
    // without data: the offsets 7 and 3 are compared as plain numbers, not checked against a text.
    std::unique_ptr<Text> t(doc.createTextNode(nullptr));
    BufferPointer a(t.get(), 7), b(t.get(), 3);
    EXPECT_EQ(BufferPointer::compare(a, b), 4);
    EXPECT_EQ(BufferPointer::compare(b, a), -4);
    EXPECT_EQ(BufferPointer::compare(a, a), 0);
}

TEST(BufferPointer, DifferentNodesCompareInDocumentOrder) {
    // p( "one", q( "two", "three" ), "four" ), r( "five" )
    Document doc;
    Element* root = static_cast<Element*>(doc.appendChild(doc.createElement("root")));
    Element* p = static_cast<Element*>(root->appendChild(doc.createElement("p")));
    Text* one = text(doc, p, "one");
    Element* q = static_cast<Element*>(p->appendChild(doc.createElement("q")));
    Text* two = text(doc, q, "two");
    Text* three = text(doc, q, "three");
    Text* four = text(doc, p, "four");
    Element* r = static_cast<Element*>(root->appendChild(doc.createElement("r")));
    Text* five = text(doc, r, "five");

    // In document order; every earlier position compares before every later.
    Node* order[] = {root, p, one, q, two, three, four, r, five};
    const int n = sizeof order / sizeof order[0];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // For i < j the earlier node gets the larger offset, so a comparison that looked at
            // offsets first would give the wrong sign. For i == j the result is 9 - 0 = 9.
            BufferPointer a(order[i], 9), b(order[j], 0);
            int expected = i < j ? -1 : i > j ? 1 : 9;
            EXPECT_EQ(BufferPointer::compare(a, b), expected) << i << " vs " << j;
            if (i != j) {
                // Swapping the arguments must flip the sign, or the order could not be used for
                // sorting.
                EXPECT_EQ(BufferPointer::compare(a, b), -BufferPointer::compare(b, a));
            }
        }
    }
    // The offsets do not matter across nodes.
    EXPECT_EQ(sign(BufferPointer::compare(BufferPointer(one, 100), BufferPointer(two, 0))), -1);
}

TEST(BufferPointer, NodePathCountsFromTheRoot) {
    Document doc;
    Element* root = static_cast<Element*>(doc.appendChild(doc.createElement("root")));
    text(doc, root, "x");
    Element* b = static_cast<Element*>(root->appendChild(doc.createElement("b")));
    Text* t = text(doc, b, "y");
    unsigned count = 0;
    // The caller takes over the array and frees it with delete[]; its length comes back through
    // count.
    std::unique_ptr<unsigned[]> path(BufferPointer::nodePath(t, &count));
    ASSERT_EQ(count, 4u);
    // The document, root (after the declaration), b (after the text), t.
    EXPECT_EQ(path[0], 0u);
    // Children count from 1, so 2 means that one sibling stands in front. The 0 above belongs to
    // the document, which is nobody's child.
    EXPECT_EQ(path[1], 2u);
    EXPECT_EQ(path[2], 2u);
    EXPECT_EQ(path[3], 1u);
}

TEST(BufferPointer, PositionsInDifferentTreesAreEarlierBothWays) {
    Document doc;
    std::unique_ptr<Element> a(doc.createElement("a"));
    std::unique_ptr<Element> b(doc.createElement("b"));
    BufferPointer pa(a.get(), 0), pb(b.get(), 0);
    // Neither element has a parent, so the two share no root and have no order. The answer is -1
    // whichever comes first, so a caller cannot rely on the sign flipping between separate trees.
    EXPECT_EQ(BufferPointer::compare(pa, pb), -1);
    EXPECT_EQ(BufferPointer::compare(pb, pa), -1);
    // A detached position (its node deleted) compares without crashing.
    BufferPointer detached;
    EXPECT_EQ(BufferPointer::compare(detached, pa), -1);
}

TEST(BufferPointer, PointerAddressesTheByteAtTheOffset) {
    Document doc;
    String s("abcdef");
    std::unique_ptr<Text> t(doc.createTextNode(&s));
    BufferPointer p(t.get(), 2);
    EXPECT_EQ(*p.pointer(), 'c');
    // The address lies inside the node's own character data, not in a copy of it.
    EXPECT_EQ(p.pointer(), t->nodeValueString()->data() + 2);
}

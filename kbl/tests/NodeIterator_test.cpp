#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NodeIterator.h"
#include "kbl/base/XMLDecl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace KBL;

namespace {

std::string label(Node* n) {
    if (!n)
        return "-";
    if (n->getNodeType() == Node::TEXT_NODE)
        return std::string(n->getNodeValue().data(), n->getNodeValue().length());
    if (n->getNodeType() == Node::XML_DECL_NODE)
        return "?";
    return std::string(n->getNodeName()->data(), n->getNodeName()->length());
}

std::string walk(NodeIterator& it) {
    std::string out;
    while (Node* n = it.next())
        out += label(n);
    return out;
}

// r( a( b, "t" ), c, d( e ) ) inside a document, with a sibling s after r.
struct Tree {
    Document doc;
    Element* r;
    Element* s;
    Tree() {
        r = add(&doc, "r");
        Element* a = add(r, "a");
        add(a, "b");
        String t("t");
        a->appendChild(doc.createTextNode(&t));
        add(r, "c");
        Element* d = add(r, "d");
        add(d, "e");
        s = add(&doc, "s");
    }
    Element* add(Node* parent, const char* name) {
        return static_cast<Element*>(parent->appendChild(doc.createElement(name)));
    }
};

} // namespace

TEST(NodeIterator, WalksTheSubtreeInDocumentOrderOnly) {
    Tree tree;
    NodeIterator it(tree.r);
    EXPECT_EQ(walk(it), "rabtcde");
    EXPECT_EQ(it.next(), nullptr) << "stays at the end";
    EXPECT_TRUE(it.isDone());

    NodeIterator whole(&tree.doc);
    EXPECT_EQ(walk(whole), "#document?rabtcdes");

    // A subtree root with siblings: they are never visited.
    NodeIterator sub(tree.r->getFirstChild());
    EXPECT_EQ(walk(sub), "abt");
}

TEST(NodeIterator, RootsThatAreNotContainersGiveAnEmptyWalk) {
    Tree tree;
    std::unique_ptr<Attr> attr(tree.doc.createAttribute("k"));
    std::unique_ptr<Comment> comment(tree.doc.createComment(nullptr));
    Node* roots[] = {attr.get(), comment.get(), nullptr, tree.doc.getXMLDecl()};
    for (Node* root : roots) {
        NodeIterator it(root);
        EXPECT_EQ(it.current(), nullptr);
        EXPECT_FALSE(it.isValid());
        EXPECT_EQ(it.next(), nullptr);
        EXPECT_EQ(it.index(), 0u);
        EXPECT_EQ(it.last(), nullptr);
        EXPECT_EQ(it.prev(), nullptr);
    }
    // A text node is accepted, and a root without children is one step.
    Node* t = tree.r->getFirstChild()->getLastChild();
    NodeIterator it(t);
    EXPECT_EQ(it.next(), t);
    EXPECT_EQ(it.next(), nullptr);
}

TEST(NodeIterator, IndexCountsInDocumentOrder) {
    Tree tree;
    NodeIterator it(tree.r);
    it.first();
    EXPECT_EQ(it.index(), 1u);
    for (unsigned n = 1; n <= 6; ++n) {
        it.next();
        EXPECT_EQ(it.index(), n + 1) << label(it.current());
    }
    it.next();
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.index(), 7u) << "the node count at the end";
}

TEST(NodeIterator, PrevAndLastStepBackwards) {
    Tree tree;
    NodeIterator it(tree.r);
    EXPECT_EQ(it.prev(), nullptr) << "at the root";
    EXPECT_EQ(it.current(), tree.r);

    EXPECT_EQ(label(it.last()), "e");
    std::string back;
    while (Node* n = it.prev())
        back += label(n);
    EXPECT_EQ(back, "edctba") << "the root itself is not returned by prev";
    EXPECT_EQ(it.current(), tree.r);

    NodeIterator doc(&tree.doc);
    EXPECT_EQ(label(doc.last()), "s");
    // At the end prev does nothing.
    while (doc.next()) {
    }
    EXPECT_EQ(doc.prev(), nullptr);
    EXPECT_FALSE(doc.isValid());
    doc.first();
    EXPECT_EQ(doc.current(), &tree.doc);
}

TEST(NodeIterator, RebindingRewinds) {
    Tree tree;
    NodeIterator it(tree.r);
    it.next();
    it.setRoot(tree.s);
    EXPECT_EQ(it.current(), tree.s);
    EXPECT_EQ(walk(it), "s");
    it.setRoot(nullptr);
    EXPECT_EQ(it.next(), nullptr);
}

#include "kbl/base/Attr.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/ProcessingInstruction.h"
#include "kbl/base/XMLDecl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KBL;

namespace {

String S(const char* s) { return String(s); }

std::string names(Node* parent) {
    std::string out;
    for (Node* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        if (!out.empty())
            out += ',';
        out.append(n->getNodeName()->data(), n->getNodeName()->length());
    }
    return out;
}

// Checks the sibling and parent links of a child list both ways.
void expectLinked(Node* parent) {
    Node* prev = nullptr;
    for (Node* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        EXPECT_EQ(n->getParentNode(), parent);
        EXPECT_EQ(n->getPreviousSibling(), prev);
        prev = n;
    }
    EXPECT_EQ(parent->getLastChild(), prev);
}

struct CountingExtension : NodeExtension {
    explicit CountingExtension(int* c) : counter(c) {}
    ~CountingExtension() override { ++*counter; }
    int* counter;
};

} // namespace

TEST(Node, ValueAsIntegerReadsLeadingDigitsOnly) {
    struct Case { const char* value; int expected; };
    const Case cases[] = {
        {"42", 42},
        {"-7x", -7},
        {"+3", 3},
        {" 5", 0},          // a space is not a digit
        {"", 0},
        {"-", 0},           // a sign alone
        {"12ab34", 12},
        {"--1", 0},         // only one sign
        {"4294967297", 1},  // wraps in 32 bits
        {"-2147483648", -2147483647 - 1},
    };
    Document doc;
    Element* e = doc.createElement("e");
    for (const Case& c : cases) {
        e->setNodeValue(c.value);
        EXPECT_EQ(e->getNodeValueInt(), c.expected) << '"' << c.value << '"';
    }
    delete e;
}

TEST(Node, EveryKindHasAnAttributeMap) {
    Document doc;
    String t("t");
    std::unique_ptr<Node> nodes[] = {
        std::unique_ptr<Node>(doc.createTextNode(&t)),
        std::unique_ptr<Node>(doc.createComment(nullptr)),
        std::unique_ptr<Node>(doc.createAttribute("a")),
        std::unique_ptr<Node>(new ProcessingInstruction(&doc, &t, nullptr)),
        std::unique_ptr<Node>(new CDATASection(&doc, &t)),
    };
    for (auto& n : nodes) {
        ASSERT_NE(n->getAttributes(), nullptr) << n->getNodeType();
        EXPECT_TRUE(n->getAttributes()->isEmpty());
        EXPECT_EQ(n->getAttributes()->getOwnerNode(), n.get());
        EXPECT_EQ(n->getOwnerDocument(), &doc);
    }
    EXPECT_NE(doc.getAttributes(), nullptr);
    EXPECT_EQ(doc.getOwnerDocument(), &doc);
}

TEST(Node, ChildOperationsKeepLinksAndParents) {
    Document doc;
    Element* root = doc.createElement("r");
    Node* a = root->appendChild(doc.createElement("a"));
    Node* c = root->appendChild(doc.createElement("c"));
    Node* b = root->insertBefore(doc.createElement("b"), c);
    Node* d = root->insertAfter(doc.createElement("d"), c);
    Node* z = root->insertBefore(doc.createElement("z"), a);
    EXPECT_EQ(names(root), "z,a,b,c,d");
    expectLinked(root);
    EXPECT_TRUE(root->hasChildNodes());
    EXPECT_EQ(root->getFirstChild(), z);
    EXPECT_EQ(root->getLastChild(), d);
    EXPECT_EQ(root->getChildNodes()->size(), 5u);
    EXPECT_EQ(root->getChildNodes()->indexOf(b), 3u);

    EXPECT_EQ(root->removeChild(z), z);
    EXPECT_EQ(z->getParentNode(), nullptr);
    EXPECT_EQ(z->getNextSibling(), nullptr);
    EXPECT_EQ(names(root), "a,b,c,d");
    expectLinked(root);

    // Moving a node: take it out first, then insert it elsewhere.
    root->appendChild(root->removeChild(a));
    EXPECT_EQ(names(root), "b,c,d,a");
    expectLinked(root);
    delete z;
    delete root;
}

TEST(Node, InsertWithNullReferenceThrowsAndChangesNothing) {
    Document doc;
    Element* root = doc.createElement("r");
    root->appendChild(doc.createElement("a"));
    Element* x = doc.createElement("x");
    for (int after = 0; after < 2; ++after) {
        try {
            if (after)
                root->insertAfter(x, nullptr);
            else
                root->insertBefore(x, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (DOMException e) {
            EXPECT_EQ(e.code, DOMException::NOT_FOUND_ERR);
        }
        EXPECT_EQ(names(root), "a");
        EXPECT_EQ(x->getParentNode(), nullptr);
    }
    delete x;
    delete root;
}

TEST(Node, ReplacedChildSurvivesItsFormerParent) {
    Document doc;
    Element* root = doc.createElement("r");
    Node* a = root->appendChild(doc.createElement("a"));
    Node* b = root->appendChild(doc.createElement("b"));
    root->appendChild(doc.createElement("c"));
    Element* x = doc.createElement("x");
    EXPECT_EQ(root->replaceChild(x, b), x);
    EXPECT_EQ(names(root), "a,x,c");
    expectLinked(root);
    EXPECT_EQ(b->getParentNode(), nullptr);
    EXPECT_EQ(b->getPreviousSibling(), nullptr);
    EXPECT_EQ(b->getNextSibling(), nullptr);
    EXPECT_EQ(a->getNextSibling(), x);
    delete root;
    // Still alive and usable (the sanitizer catches a use after free).
    EXPECT_TRUE(b->getNodeName()->equals("b"));
    b->appendChild(doc.createElement("y"));
    EXPECT_EQ(names(b), "y");
    delete b;
}

TEST(Node, DeletingAnElementDeletesItsSubtreeAndDetachesPositions) {
    Document doc;
    int extensions = 0;
    Element* root = doc.createElement("r");
    root->extension = new CountingExtension(&extensions);
    Element* child = doc.createElement("c");
    child->extension = new CountingExtension(&extensions);
    child->setAttribute("k", "v");
    root->appendChild(child);
    String t("text");
    Text* text = doc.createTextNode(&t);
    child->appendChild(text);
    root->setAttribute("a", "1");

    BufferPointer onRoot(root, 2), onText(text, 3);
    root->bufferPointers.append(&onRoot);
    text->bufferPointers.append(&onText);
    delete root;
    EXPECT_EQ(extensions, 2);
    EXPECT_EQ(onRoot.node, nullptr);
    EXPECT_EQ(onRoot.offset, 0u);
    EXPECT_EQ(onText.node, nullptr);
    EXPECT_EQ(onText.offset, 0u);
}

TEST(Node, FindAncestorComparesAtomsAndSkipsTheNodeItself) {
    Document doc;
    Element* outer = doc.createElement("p");
    Element* mid = doc.createElement("q");
    Element* inner = doc.createElement("p");
    Element* leaf = doc.createElement("p");
    outer->appendChild(mid);
    mid->appendChild(inner);
    inner->appendChild(leaf);
    const TString<char>* p = doc.internName("p");
    EXPECT_EQ(leaf->findAncestor(p), inner);
    EXPECT_EQ(inner->findAncestor(p), outer);
    EXPECT_EQ(mid->findAncestor(p), outer);
    EXPECT_EQ(outer->findAncestor(p), nullptr);
    // An equal string that is not the atom matches nothing.
    String notAtom("p");
    EXPECT_EQ(leaf->findAncestor(&notAtom), nullptr);
    delete outer;
}

TEST(Node, FindChildElementInternsTheName) {
    Document doc;
    Element* root = doc.createElement("r");
    String t("b");
    root->appendChild(doc.createTextNode(&t)); // a text is never an element
    Element* b = doc.createElement("b");
    root->appendChild(b);
    EXPECT_EQ(root->getFirstElementChild(), b);
    EXPECT_EQ(root->findChildElement("b"), b);
    EXPECT_EQ(root->findChildElement("#text"), nullptr);

    EXPECT_EQ(root->findChildElement("never-seen"), nullptr);
    const TString<char>* before = doc.internName("never-seen");
    EXPECT_EQ(doc.internName(S("never-seen")), before);
    delete root;
}

TEST(Node, NamingWithAndWithoutNamespace) {
    Document doc;
    Element* e = doc.createElementNS(S("urn:x"), S("x:item"));
    EXPECT_EQ(e->getNodeName(), doc.internName("x:item"));
    EXPECT_EQ(e->getPrefix(), doc.internPrefix("x"));
    EXPECT_EQ(e->getLocalName(), doc.internName("item"));
    EXPECT_EQ(e->getNamespaceURI(), doc.internNamespaceURI("urn:x"));

    Element* plain = doc.createElementNS(S("urn:x"), S("item"));
    EXPECT_EQ(plain->getPrefix(), doc.internPrefix("")) << "empty atom, not null";
    EXPECT_NE(plain->getPrefix(), nullptr);

    e->setNodeName(S("other"));
    EXPECT_EQ(e->getPrefix(), nullptr);
    EXPECT_EQ(e->getLocalName(), nullptr);
    EXPECT_EQ(e->getNamespaceURI(), nullptr);

    e->setPrefix("p");
    EXPECT_EQ(e->getPrefix(), doc.internPrefix("p"));
    e->setPrefix(S("q"));
    EXPECT_EQ(e->getPrefix(), doc.internPrefix("q"));
    e->setPrefix(static_cast<const TSubString<char>*>(nullptr));
    EXPECT_EQ(e->getPrefix(), nullptr);
    delete e;
    delete plain;
}

TEST(Node, SetNodeValueForms) {
    Document doc;
    Element* e = doc.createElement("e");
    EXPECT_EQ(e->nodeValueString()->getCapacity(), 10u);
    e->setNodeValue("ab\0cd", 5);
    EXPECT_EQ(e->getNodeValue().length(), 5u);
    e->setNodeValue("xyz");
    EXPECT_TRUE(e->getNodeValue().equals("xyz"));
    String s("view text");
    e->setNodeValue(TSubString<char>(s, 5));
    EXPECT_TRUE(e->getNodeValue().equals("text"));
    e->setNodeValue(s);
    EXPECT_TRUE(e->getNodeValue().equals("view text"));
    // The value string is the node's own: changing it in place shows.
    e->nodeValueString()->append("!");
    EXPECT_TRUE(e->getNodeValue().equals("view text!"));
    delete e;
}

// Elements and attributes take no buffer for their value until it gets
// text; the tree reads and changes them as before.
TEST(Node, ValueBufferIsTakenWithTheFirstText) {
    Document doc;
    Element* e = doc.createElement("e");
    EXPECT_EQ(e->getNodeValue().getCapacity(), 0u);
    EXPECT_EQ(e->getNodeValue().length(), 0u);
    EXPECT_EQ(e->getNodeValueInt(), 0);
    Element* shallow = static_cast<Element*>(e->cloneNode(false));
    EXPECT_EQ(shallow->getNodeValue().getCapacity(), 0u) << "an empty clone takes none either";
    e->setNodeValue("42");
    EXPECT_EQ(e->getNodeValueInt(), 42);
    EXPECT_EQ(e->getNodeValue().getCapacity(), 2u) << "exactly the text";
    Element* copy = static_cast<Element*>(e->cloneNode(false));
    EXPECT_TRUE(copy->getNodeValue().equals("42"));

    e->setAttribute("a", "");
    Attr* a = e->getAttributeNode(S("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getNodeValue().length(), 0u);
    a->nodeValueString()->append("v");
    EXPECT_TRUE(e->getAttribute("a")->equals("v"));

    // A position on an element without a buffer still points somewhere
    // readable.
    BufferPointer p(shallow, 0);
    EXPECT_NE(p.pointer(), nullptr);
    delete copy;
    delete shallow;
    delete e;
}

// The child list view is made when first asked for and stays the same
// live view afterwards.
TEST(Node, ChildListViewIsOneLiveView) {
    Document doc;
    Element* root = doc.createElement("r");
    NodeList* view = root->getChildNodes();
    EXPECT_EQ(view->size(), 0u);
    Node* a = root->appendChild(doc.createElement("a"));
    EXPECT_EQ(root->getChildNodes(), view);
    EXPECT_EQ(view->size(), 1u);
    EXPECT_EQ(view->first(), a);
    // Deleting the node deletes its children once, not again through the
    // view (the sanitizers report a double free).
    delete root;
}

// The face of the children and the namespace names are kept together, apart
// from the node: renaming clears the names and keeps the face, and a clone
// takes the names but makes a face of its own.
TEST(Node, ChildListViewAndNamespaceNamesLiveTogether) {
    Document doc;
    Element* e = doc.createElementNS(S("urn:x"), S("x:item"));
    NodeList* view = e->getChildNodes();
    Node* a = e->appendChild(doc.createElement("a"));
    EXPECT_EQ(e->getLocalName(), doc.internName("item"));

    std::unique_ptr<Node> clone(e->cloneNode(true));
    EXPECT_EQ(clone->getPrefix(), doc.internPrefix("x"));
    EXPECT_EQ(clone->getLocalName(), doc.internName("item"));
    EXPECT_EQ(clone->getNamespaceURI(), doc.internNamespaceURI("urn:x"));
    NodeList* cloneView = clone->getChildNodes();
    EXPECT_NE(cloneView, view);
    EXPECT_EQ(cloneView->size(), 1u);
    EXPECT_NE(cloneView->first(), a);

    e->setNodeName(S("plain"));
    EXPECT_EQ(e->getPrefix(), nullptr);
    EXPECT_EQ(e->getLocalName(), nullptr);
    EXPECT_EQ(e->getNamespaceURI(), nullptr);
    EXPECT_EQ(e->getChildNodes(), view);
    EXPECT_EQ(view->first(), a);

    // Changed through the face, seen by the node, which deletes the child
    // with itself.
    Node* b = doc.createElement("b");
    view->append(b);
    EXPECT_EQ(e->getLastChild(), b);
    delete e;
}

TEST(Node, CopyContentsToReplacesSameNamedAttributesAndAppendsClones) {
    Document doc;
    Element* src = doc.createElement("s");
    src->setAttribute("a", "1");
    src->setAttribute("b", "2");
    String t("t");
    src->appendChild(doc.createTextNode(&t));
    src->appendChild(doc.createElement("k"));

    Element* dst = doc.createElement("d");
    dst->setAttribute("b", "old");
    dst->setAttribute("c", "3");
    dst->appendChild(doc.createElement("first"));
    src->copyContentsTo(dst);

    EXPECT_TRUE(dst->getAttribute("a")->equals("1"));
    EXPECT_TRUE(dst->getAttribute("b")->equals("2"));
    EXPECT_TRUE(dst->getAttribute("c")->equals("3"));
    EXPECT_EQ(dst->getAttributes()->getLength(), 3u);
    EXPECT_EQ(static_cast<Attr*>(dst->getAttributeNode(S("a")))->getOwnerElement(), dst);
    EXPECT_EQ(names(dst), "first,#text,k");
    expectLinked(dst);
    // The source keeps its own nodes.
    EXPECT_EQ(names(src), "#text,k");
    EXPECT_NE(src->getFirstChild(), dst->getFirstChild()->getNextSibling());
    delete src;
    delete dst;
}

// A text made without data takes no buffer either; filled in place it gets
// the room a new string has, and set or appended to it reads as text made
// with the data.
TEST(Node, EmptyTextTakesItsBufferWithTheFirstText) {
    Document doc;
    std::unique_ptr<Text> empty(doc.createTextNode(nullptr));
    EXPECT_EQ(empty->getNodeValue().getCapacity(), 0u);
    EXPECT_EQ(empty->getLength(), 0u);
    String data("abc");
    std::unique_ptr<Text> made(doc.createTextNode(&data));
    struct Case {
        const char* what;
        void (*fill)(Node*);
    } cases[] = {
        {"set", [](Node* n) { n->setNodeValue("abc"); }},
        {"set by count", [](Node* n) { n->setNodeValue("abcdef", 3); }},
        {"appended", [](Node* n) { static_cast<Text*>(n)->appendData(String("abc")); }},
        {"appended in place", [](Node* n) { n->nodeValueString()->append("abc"); }},
        {"inserted", [](Node* n) { static_cast<Text*>(n)->insertData(0, String("abc")); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Text> t(doc.createTextNode(nullptr));
        c.fill(t.get());
        EXPECT_TRUE(t->getNodeValue().equals("abc")) << c.what;
        EXPECT_EQ(t->getNodeValue().compare(made->getNodeValue()), 0) << c.what;
        std::unique_ptr<Node> clone(t->cloneNode(true));
        EXPECT_TRUE(clone->getNodeValue().equals("abc")) << c.what;
    }
    std::unique_ptr<Text> inPlace(doc.createTextNode(nullptr));
    inPlace->nodeValueString();
    EXPECT_EQ(inPlace->getNodeValue().getCapacity(), 10u) << "the room of a new string";
}

// A user tells its own extensions from others by the kind it gave them.
TEST(Node, ExtensionKindTellsExtensionsApart) {
    struct Tagged : NodeExtension {
        Tagged() : NodeExtension(7) {}
    };
    int deleted = 0;
    std::unique_ptr<NodeExtension> plain(new CountingExtension(&deleted));
    std::unique_ptr<NodeExtension> tagged(new Tagged);
    EXPECT_EQ(plain->kind(), 0u);
    EXPECT_EQ(tagged->kind(), 7u);
    plain.reset();
    EXPECT_EQ(deleted, 1);
}

// Attribute maps and namespace names live outside the node and are made
// only when needed; every way of copying or moving a node carries them as
// it did when they were part of it, and reading makes none.
TEST(Node, OutOfLineNamesAndAttributesTravelWithTheNode) {
    Document doc;
    std::unique_ptr<Element> root(doc.createElementNS(S("urn:x"), S("x:root")));
    root->setAttribute("b", "2");
    root->setAttribute("a", "1");
    Element* bare = doc.createElement("bare");
    root->appendChild(bare);
    Element* named = doc.createElementNS(S("urn:y"), S("y:inner"));
    named->setAttributeNS(S("urn:y"), S("y:k"), S("v"));
    root->appendChild(named);

    // Reading an element without attributes finds nothing and is no error.
    EXPECT_EQ(bare->findAttribute(S("a")), nullptr);
    EXPECT_EQ(bare->getAttributeNode(S("a")), nullptr);
    EXPECT_EQ(bare->getAttribute("a"), &emptyAttributeValue);
    bare->removeAttribute(S("a"));
    EXPECT_EQ(bare->getPrefix(), nullptr);
    EXPECT_EQ(bare->getLocalName(), nullptr);
    EXPECT_EQ(bare->getNamespaceURI(), nullptr);
    ASSERT_NE(root->findAttribute(S("a")), nullptr);
    EXPECT_TRUE(root->findAttribute(S("a"))->getNodeValue().equals("1"));

    // A deep clone and a copy of the document give the same names and
    // attributes, as their own atoms in the copy's case.
    std::unique_ptr<Element> clone(static_cast<Element*>(root->cloneNode(true)));
    EXPECT_EQ(clone->getPrefix(), root->getPrefix());
    EXPECT_EQ(clone->getLocalName(), root->getLocalName());
    EXPECT_EQ(clone->getNamespaceURI(), root->getNamespaceURI());
    EXPECT_TRUE(clone->getAttribute("b")->equals("2"));
    EXPECT_EQ(clone->getAttributeNode(S("b"))->getOwnerElement(), clone.get());
    Node* cloneBare = clone->getFirstChild();
    EXPECT_EQ(cloneBare->getPrefix(), nullptr);
    EXPECT_TRUE(cloneBare->getAttributes()->isEmpty());
    Node* cloneNamed = cloneBare->getNextSibling();
    EXPECT_EQ(cloneNamed->getLocalName(), doc.internName("inner"));
    ASSERT_EQ(cloneNamed->getAttributes()->getLength(), 1u);
    Node* k = cloneNamed->getAttributes()->item(0);
    EXPECT_EQ(k->getNamespaceURI(), doc.internNamespaceURI("urn:y"));
    EXPECT_EQ(k->getLocalName(), doc.internName("k"));
    EXPECT_EQ(k->getPrefix(), doc.internPrefix("y"));

    // Renaming without a namespace drops the names of the clone only.
    cloneNamed->setNodeName(S("plain"));
    EXPECT_EQ(cloneNamed->getLocalName(), nullptr);
    EXPECT_EQ(named->getLocalName(), doc.internName("inner"));

    Document other;
    other.appendChild(clone.release());
    std::unique_ptr<Node> copyHolder(other.cloneNode(true));
    Document& copy = static_cast<Document&>(*copyHolder);
    Node* copied = copy.getFirstChild();
    while (copied && copied->getNodeType() != Node::ELEMENT_NODE)
        copied = copied->getNextSibling();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getLocalName(), copy.internName("root"));
    EXPECT_NE(copied->getLocalName(), doc.internName("root")) << "the copy's own atom";
    EXPECT_EQ(copied->getNamespaceURI(), copy.internNamespaceURI("urn:x"));
    EXPECT_EQ(copied->getAttributes()->getNamedItem(S("a"))->getNodeName(), copy.internName("a"));
    Node* copiedK = copied->getFirstChild()->getNextSibling()->getAttributes()->item(0);
    EXPECT_EQ(copiedK->getNamespaceURI(), copy.internNamespaceURI("urn:y"));
    EXPECT_EQ(copiedK->getPrefix(), copy.internPrefix("y"));
}

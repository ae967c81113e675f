/*
 * Checks what a Document owns and how it hands out names and nodes. A new document has an XML
 * declaration as its child and a document type outside its tree. It interns names as atoms that
 * can be compared by pointer, and its factories make nodes that belong to it but are not yet
 * inserted. The deletion and cloning tests then check that ownership and atoms stay right for a
 * whole tree. The last test covers the catalog, which maps a kind and an identifier to a file
 * name.
 */
#include "kbl/base/Attr.h"
#include "kbl/base/CatalogList.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/DOMImplementation.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/XMLDecl.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KBL;

namespace {
String S(const char* s) { return String(s); }
// Accepts null, because some nodes have no name, and compares the text, so the expected string
// needs no atom.
bool is(const TString<char>* atom, const char* text) { return atom && atom->equals(text); }
} // namespace

TEST(Document, StartsWithItsDeclarationAsOnlyChild) {
    Document doc;
    EXPECT_EQ(doc.getNodeType(), Node::DOCUMENT_NODE);
    EXPECT_TRUE(is(doc.getNodeName(), "#document"));
    // The fixed name is an atom from the document's own table, so it can be compared by pointer
    // like a name from the text.
    EXPECT_EQ(doc.getNodeName(), doc.internName("#document"));
    EXPECT_EQ(doc.getPrefix(), nullptr);
    EXPECT_EQ(doc.getChildNodes()->size(), 1u);
    Node* decl = doc.getFirstChild();
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->getNodeType(), Node::XML_DECL_NODE);
    EXPECT_EQ(decl, doc.getXMLDecl());
    EXPECT_EQ(decl->getParentNode(), &doc);
    // The declaration has no name at all: null, not an empty string. Code that walks the children
    // must allow for it.
    EXPECT_EQ(decl->getNodeName(), nullptr);
    ASSERT_NE(doc.getDoctype(), nullptr);
    // The document type exists from the start but has no parent until a caller appends it, which
    // is why the child count above is 1.
    EXPECT_EQ(doc.getDoctype()->getParentNode(), nullptr);
    EXPECT_EQ(doc.getDoctype()->getNodeType(), Node::DOCUMENT_TYPE_NODE);
    EXPECT_EQ(doc.getImplementation(), &theDOMImplementation);
}

TEST(Document, InterningGivesOneAtomPerDocument) {
    Document a, b;
    const TString<char>* x1 = a.internName("x");
    EXPECT_EQ(a.internName("x"), x1);
    EXPECT_EQ(a.internName(S("x")), x1);
    // Equal text in two documents gives two atoms, so comparing names by pointer means something
    // only within one document.
    EXPECT_NE(b.internName("x"), x1);
    // The three tables are separate.
    EXPECT_NE(a.internPrefix("x"), x1);
    EXPECT_NE(a.internNamespaceURI("x"), x1);
    EXPECT_NE(a.internPrefix("x"), a.internNamespaceURI("x"));
    EXPECT_EQ(a.internPrefix(S("x")), a.internPrefix("x"));
    // The empty string is an atom like any other.
    EXPECT_NE(a.internName(""), nullptr);
    EXPECT_EQ(a.internName(""), a.internName(S("")));
    // Atoms keep their text while many others are added.
    for (int i = 0; i < 500; ++i) {
        // The longest name is "n499", five bytes with its terminator, so 16 are plenty.
        char name[16];
        snprintf(name, sizeof name, "n%d", i);
        a.internName(name);
    }
    EXPECT_EQ(a.internName("x"), x1);
    EXPECT_TRUE(x1->equals("x"));
}

TEST(Document, QualifiedNamesSplitAtTheFirstColon) {
    struct Case { const char* qname; const char* prefix; const char* local; };
    // "a:b:c" splits into "a" and "b:c", because later colons stay in the local name. Without a
    // colon the prefix is the atom of the empty string, not null, so "plain" and ":lead" have the
    // same prefix. The results are compared by pointer, which also proves that both halves are
    // interned, each in its own table.
    const Case cases[] = {
        {"a:b", "a", "b"},
        {"plain", "", "plain"},
        {":lead", "", "lead"},
        {"end:", "end", ""},
        {"a:b:c", "a", "b:c"},
        {"", "", ""},
    };
    Document doc;
    for (const Case& c : cases) {
        String q(c.qname);
        EXPECT_EQ(doc.prefixOf(q), doc.internPrefix(c.prefix)) << c.qname;
        EXPECT_EQ(doc.localNameOf(q), doc.internName(c.local)) << c.qname;
    }
}

TEST(Document, FactoriesMakeFreeNodesOfTheDocument) {
    Document doc;
    // Null text is allowed and gives an empty value. The node belongs to the caller until it is
    // inserted, hence the unique_ptr.
    std::unique_ptr<Text> t(doc.createTextNode(nullptr));
    EXPECT_EQ(t->getNodeType(), Node::TEXT_NODE);
    EXPECT_TRUE(is(t->getNodeName(), "#text"));
    EXPECT_EQ(t->getNodeName(), doc.internName("#text"));
    EXPECT_EQ(t->getNodeValue().length(), 0u);
    EXPECT_EQ(t->getParentNode(), nullptr);
    // A text node has a name but no local name, so the two must not be treated as interchangeable.
    EXPECT_EQ(t->getLocalName(), nullptr);

    String data("c");
    std::unique_ptr<Comment> c(doc.createComment(&data));
    EXPECT_EQ(c->getNodeType(), Node::COMMENT_NODE);
    EXPECT_TRUE(is(c->getNodeName(), "#comment"));
    EXPECT_TRUE(c->getNodeValue().equals("c"));
    data.assign("changed");
    EXPECT_TRUE(c->getNodeValue().equals("c")) << "the value is a copy";

    std::unique_ptr<Attr> a(doc.createAttribute("k"));
    EXPECT_EQ(a->getNodeType(), Node::ATTRIBUTE_NODE);
    // The factory marks the attribute as given in the document, as opposed to defaulted.
    EXPECT_EQ(a->specified, 1);
    EXPECT_EQ(a->getOwnerElement(), nullptr);
    EXPECT_EQ(a->getNodeName(), doc.internName("k"));

    std::unique_ptr<Element> e(doc.createElement(S("e")));
    EXPECT_EQ(e->getNodeType(), Node::ELEMENT_NODE);
    EXPECT_EQ(e->getNodeName(), doc.internName("e"));
    EXPECT_EQ(e->getOwnerDocument(), &doc);
    EXPECT_EQ(doc.getChildNodes()->size(), 1u) << "nothing is inserted";
}

TEST(Document, NodesOfAnInternedNameMatchThoseMadeByText) {
    Document doc;
    // A plain name, a name with a prefix and an empty name take different ways through the split
    // into prefix and local name.
    const TString<char>* atoms[] = {doc.internName("para"), doc.internName("x:y"), doc.internName("")};
    for (const TString<char>* atom : atoms) {
        std::unique_ptr<Element> byText(doc.createElement(*atom));
        // This factory takes the atom itself instead of looking up its text. Its node must carry
        // the same name, prefix, local name and namespace pointers, or lookups by atom would tell
        // the two apart.
        std::unique_ptr<Element> byAtom(doc.createElementNamed(atom));
        EXPECT_EQ(byAtom->getNodeType(), Node::ELEMENT_NODE);
        EXPECT_EQ(byAtom->getNodeName(), byText->getNodeName()) << atom->data();
        EXPECT_EQ(byAtom->getPrefix(), byText->getPrefix());
        EXPECT_EQ(byAtom->getLocalName(), byText->getLocalName());
        EXPECT_EQ(byAtom->getNamespaceURI(), byText->getNamespaceURI());
        EXPECT_EQ(byAtom->getOwnerDocument(), &doc);

        std::unique_ptr<Attr> a(doc.createAttributeNamed(atom));
        EXPECT_EQ(a->getNodeType(), Node::ATTRIBUTE_NODE);
        EXPECT_EQ(a->specified, 1);
        EXPECT_EQ(a->getOwnerElement(), nullptr);
        EXPECT_EQ(a->getNodeName(), doc.internName(*atom));
    }
    // An attribute made from the atom takes the place of one made by text.
    std::unique_ptr<Element> e(doc.createElementNamed(doc.internName("e")));
    Attr* first = doc.createAttribute("id");
    first->setNodeValue("1");
    // Null says that nothing was displaced. The element owns the attribute from here on.
    EXPECT_EQ(e->setAttributeNode(first), nullptr);
    Attr* second = doc.createAttributeNamed(doc.internName("id"));
    second->setNodeValue("2");
    // The displaced attribute no longer belongs to the element, so the result has to be caught
    // here or it would leak.
    std::unique_ptr<Node> replaced(e->setAttributeNode(second));
    EXPECT_EQ(replaced.get(), first);
    EXPECT_EQ(e->getAttributes()->getNamedItem("id"), second);
    EXPECT_EQ(e->getAttributes()->size(), 1u);
}

TEST(Document, HasFeature) {
    struct Case { const char* feature; const char* version; bool expected; };
    // Both arguments are compared as exact text: "xml" fails on case and "1.00" fails although it
    // is the same number as "1.0". An empty version is accepted, but just for a known feature, so
    // "Core" still fails.
    const Case cases[] = {
        {"XML", "1.0", true},  {"HTML", "", true},   {"XML", "", true},
        {"HTML", "1.0", true}, {"xml", "1.0", false}, {"XML", "2.0", false},
        {"Core", "", false},   {"XML", "1.00", false}, {"XMLX", "1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(theDOMImplementation.hasFeature(S(c.feature), S(c.version)), c.expected)
            << c.feature << " " << c.version;
}

TEST(Document, DeletesItsDocumentTypeExactlyOnce) {
    // As a child of the tree (the sanitizers catch a second delete)...
    Document* doc = new Document;
    DocumentType* dt = doc->getDoctype();
    dt->setNodeName(S("root"));
    // The document type can now be reached both as a child and through getDoctype, and the
    // destructor must free it by one of these ways alone.
    doc->appendChild(dt);
    doc->appendChild(doc->createElement("root"));
    delete doc;
    // ...and when it was never inserted (a leak would be reported).
    doc = new Document;
    doc->getDoctype()->setNodeName(S("root"));
    delete doc;
    // Inserted and taken out again: the document still owns it.
    doc = new Document;
    doc->appendChild(doc->getDoctype());
    doc->removeChild(doc->getDoctype());
    delete doc;
}

TEST(Document, ShallowCloneIsAFreshDocument) {
    Document doc;
    doc.appendChild(doc.createElement("root"));
    std::unique_ptr<Node> copy(doc.cloneNode(false));
    ASSERT_EQ(copy->getNodeType(), Node::DOCUMENT_NODE);
    Document* d = static_cast<Document*>(copy.get());
    // A cloned document is its own owner document; it does not belong to the one it was copied
    // from.
    EXPECT_EQ(d->getOwnerDocument(), d);
    // The single child is the declaration that any new document has. The root element is not
    // copied.
    EXPECT_EQ(d->getChildNodes()->size(), 1u);
    EXPECT_EQ(d->getFirstChild()->getNodeType(), Node::XML_DECL_NODE);
    EXPECT_EQ(d->getImplementation(), doc.getImplementation());
}

TEST(Document, DeepCloneIsAnIndependentCopyOfTheWholeTree) {
    Document* doc = new Document;
    Attr* version = doc->createAttribute("version");
    version->setValue(S("1.0"));
    doc->getXMLDecl()->getAttributes()->setNamedItem(version);
    DocumentType* dt = doc->getDoctype();
    dt->setNodeName(S("root"));
    String sys("root.dtd");
    dt->setSystemId(&sys);
    // The order of the calls fixes the order of the children: declaration, document type, root
    // element.
    doc->appendChild(dt);
    Element* root = doc->createElementNS(S("urn:r"), S("r:root"));
    root->setAttribute("a", "1");
    doc->appendChild(root);
    String t("hello");
    root->appendChild(doc->createTextNode(&t));

    std::unique_ptr<Node> copy(doc->cloneNode(true));
    // The copy must not lean on the original's atoms or nodes.
    delete doc;
    // From here on, names are compared with atoms of the copy. One still taken from the original
    // would be a dangling pointer, and would not be equal either.
    Document* d = static_cast<Document*>(copy.get());
    // The copy is born with a declaration of its own. If the original's were simply appended to
    // it, there would be four children instead of three.
    ASSERT_EQ(d->getChildNodes()->size(), 3u);
    EXPECT_EQ(d->getFirstChild(), d->getXMLDecl()) << "one declaration, first";
    Node* v = d->getXMLDecl()->getAttributes()->getNamedItem("version");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->getNodeValue().equals("1.0"));
    EXPECT_EQ(v->getNodeName(), d->internName("version"));
    EXPECT_EQ(static_cast<Attr*>(v)->getOwnerElement(), d->getXMLDecl());

    Node* second = d->getFirstChild()->getNextSibling();
    // The copy is also born with a document type. The one in the tree and the one from getDoctype
    // must be the same object, or the identifier set above would be missing from one of them.
    EXPECT_EQ(second, d->getDoctype()) << "the document type object is the cloned child";
    EXPECT_TRUE(d->getDoctype()->systemId->equals("root.dtd"));
    EXPECT_EQ(second->getNodeName(), d->internName("root"));

    Node* r = second->getNextSibling();
    EXPECT_EQ(r->getParentNode(), d);
    EXPECT_EQ(r->getOwnerDocument(), d);
    EXPECT_EQ(r->getNodeName(), d->internName("r:root"));
    // Prefix, local name and namespace come from three different tables, and each must have been
    // interned anew in the copy.
    EXPECT_EQ(r->getPrefix(), d->internPrefix("r"));
    EXPECT_EQ(r->getLocalName(), d->internName("root"));
    EXPECT_EQ(r->getNamespaceURI(), d->internNamespaceURI("urn:r"));
    Attr* a = static_cast<Element*>(r)->getAttributeNode(S("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getNodeName(), d->internName("a"));
    EXPECT_EQ(a->getOwnerDocument(), d);
    EXPECT_EQ(a->getOwnerElement(), r);
    EXPECT_TRUE(r->getFirstChild()->getNodeValue().equals("hello"));
    // Fixed names such as "#text" have to be moved to the copy's table as well.
    EXPECT_EQ(r->getFirstChild()->getNodeName(), d->internName("#text"));
}

TEST(Document, CatalogFindsByKindAndExactIdentifier) {
    CatalogList catalog;
    // Units are tried in the order they were appended, so of two with the same kind and identifier
    // the later one is not reached.
    catalog.append(new CatalogUnit(3, "-//X//DTD A//EN", "a.dtd"));
    catalog.append(new CatalogUnit(4, "http://x/b.dtd", "b.dtd"));
    catalog.append(new CatalogUnit(4, "http://x/b.dtd", "shadowed.dtd"));
    // The result is a C string, compared by content when found and null when nothing matches.
    EXPECT_STREQ(catalog.find(3, "-//X//DTD A//EN"), "a.dtd");
    EXPECT_STREQ(catalog.find(4, "http://x/b.dtd"), "b.dtd") << "the first unit wins";
    EXPECT_EQ(catalog.find(4, "-//X//DTD A//EN"), nullptr) << "the kind must match";
    EXPECT_EQ(catalog.find(3, "-//x//dtd a//en"), nullptr) << "case matters";
    EXPECT_EQ(catalog.find(3, ""), nullptr);
    CatalogList empty;
    EXPECT_EQ(empty.find(3, "x"), nullptr);
}

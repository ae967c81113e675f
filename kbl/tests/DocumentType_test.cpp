/*
 * Checks how a document type files its declarations, builds content models and treats external
 * identifiers. The tests take the document type from a Document, hand it declarations made with
 * new, and look them up in per-kind name maps or in the declarations list, which follows the order
 * of the calls. What is handed over is deleted with the document, so the tests keep plain pointers
 * to it. Clones are held in unique_ptr, and nodes that are never handed over live on the stack.
 */
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/DtdElement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KBL;

namespace {
String S(const char* s) { return String(s); }

// The occurrence bits are or-ed into the kind, so one value says both what the unit is and how
// often it may occur. The caller must pass the result to addChild, since nothing else owns it.
DtdECUnit* nameUnit(Document& doc, const char* name, int occurrence = 0) {
    DtdECUnit* u = new DtdECUnit(&doc, DtdECUnit::NAME | occurrence);
    u->setName(S(name));
    return u;
}
} // namespace

TEST(DocumentType, LaterDeclarationOfANameWins) {
    Document doc;
    DocumentType* dt = doc.getDoctype();
    String a("a");
    DtdElement* first = new DtdElement(&doc, &a);
    DtdElement* second = new DtdElement(&doc, &a);
    // The flag asks for a place in the declarations list as well as in the name map. Two
    // declarations of one name therefore give one map entry but two list entries.
    dt->addElementDecl(first, true);
    dt->addElementDecl(second, true);
    EXPECT_EQ(dt->findElementDecl(S("a")), second);
    EXPECT_EQ(dt->elementDecls.getLength(), 1u);
    EXPECT_EQ(dt->declarations.size(), 2u) << "both stay listed for the writer";
    // The displaced one stays alive as long as the document type.
    EXPECT_EQ(first->getNodeName(), doc.internName("a"));

    Entity* e1 = new Entity(&doc, &a);
    Entity* e2 = new Entity(&doc, &a);
    // With false the entities go into the name map alone, so the list stays at the two element
    // declarations.
    dt->addEntity(e1, false);
    dt->addEntity(e2, false);
    EXPECT_EQ(dt->entities.getNamedItem("a"), e2);
    EXPECT_EQ(dt->declarations.size(), 2u) << "not listed";

    // The name maps are separate for each kind, so "a" can be an element, an entity, a parameter
    // entity and a notation at the same time without displacing anything.
    DtdPEntity* p = new DtdPEntity(&doc, &a);
    Notation* n = new Notation(&doc, &a);
    dt->addParameterEntity(p, true);
    dt->addNotation(n, true);
    EXPECT_EQ(dt->parameterEntities.getNamedItem("a"), p);
    EXPECT_EQ(dt->notations.getNamedItem("a"), n);
    EXPECT_EQ(dt->declarations.last(), n);
    // Deleting the document deletes each declaration once (sanitizers).
}

TEST(DocumentType, UndeclaredElementIsNullButInterned) {
    Document doc;
    EXPECT_EQ(doc.getDoctype()->findElementDecl(S("ghost")), nullptr);
    const TString<char>* atom = doc.internName("ghost");
    EXPECT_TRUE(atom->equals("ghost"));
    // Interning a name must not make it look declared: the atom now surely exists, and the lookup
    // still answers null.
    EXPECT_EQ(doc.getDoctype()->findElementDecl(S("ghost")), nullptr);
    EXPECT_EQ(doc.internName("ghost"), atom);
}

TEST(DocumentType, ContentModelUnitsAndAttributeDefinitions) {
    Document* doc = new Document;
    String e("e");
    DtdElement* el = new DtdElement(doc, &e);
    doc->getDoctype()->addElementDecl(el, true);
    // (a, (b | c)*, d?)
    DtdECUnit& root = el->contentModel;
    // The root unit is part of the element, so its kind is set in place and just the units below
    // it are allocated.
    root.kind = DtdECUnit::SEQUENCE;
    root.addChild(nameUnit(*doc, "a"));
    DtdECUnit* choice = new DtdECUnit(doc, DtdECUnit::CHOICE | DtdECUnit::ZERO_OR_MORE);
    choice->addChild(nameUnit(*doc, "b"));
    choice->addChild(nameUnit(*doc, "c"));
    root.addChild(choice);
    root.addChild(nameUnit(*doc, "d", DtdECUnit::OPTIONAL));
    EXPECT_EQ(root.document, doc);
    ASSERT_EQ(root.children->size(), 3u);
    // Unit names are atoms of the document, so they are compared by pointer.
    EXPECT_EQ(root.children->getAt(0)->name, doc->internName("a"));
    EXPECT_EQ(root.children->getAt(1)->children->size(), 2u);
    // The kind is NAME with the OPTIONAL bit added; a test for a plain name has to mask the
    // occurrence bits out first.
    EXPECT_EQ(root.children->getAt(2)->kind, 0x1008);

    String k("k");
    DtdAttlist* def = new DtdAttlist(doc, &k);
    EXPECT_EQ(def->getNodeType(), Node::DTD_ATTLIST_NODE);
    // Both fields are null until something is set, so readers must check them before use.
    EXPECT_EQ(def->defaultValue, nullptr);
    EXPECT_EQ(def->values, nullptr);
    def->addValue(S("x"));
    def->addValue(S("y"));
    def->setDefaultValue(S("x"));
    def->setDefaultValue(S("y")); // a second default replaces the first
    def->firstOfDeclaration = def->lastOfDeclaration = 1;
    el->appendChild(def);
    EXPECT_EQ(def->values->size(), 2u);
    EXPECT_TRUE(def->defaultValue->equals("y"));
    // Element declarations and attribute definitions answer null even to a deep clone, so code
    // that copies a tree has to expect it.
    EXPECT_EQ(el->cloneNode(true), nullptr);
    EXPECT_EQ(def->cloneNode(true), nullptr);

    // clear deletes the whole model and can run twice.
    choice = nullptr;
    // The choice unit is deleted together with its parent, which is why the pointer to it was
    // dropped just before.
    root.clear();
    EXPECT_EQ(root.children, nullptr);
    root.clear();
    delete doc;
}

TEST(DocumentType, IdentifiersAndClones) {
    Document doc;
    DocumentType* dt = doc.getDoctype();
    dt->setNodeName(S("book"));
    EXPECT_EQ(dt->systemId, nullptr);
    // A null argument still creates a string. A null field thus means never set, while length 0
    // means set without text.
    dt->setSystemId(nullptr);
    ASSERT_NE(dt->systemId, nullptr) << "empty, not absent";
    EXPECT_EQ(dt->systemId->length(), 0u);
    String sys("b.dtd"), pub("-//B//EN");
    dt->setSystemId(&sys);
    dt->setPublicId(&pub);
    String c("c");
    dt->appendChild(doc.createComment(&c));
    // The comment is now both a child and a listed declaration. With the notation below, the
    // original has content in each place where the clone is expected to be empty.
    dt->addDeclaration(dt->getFirstChild());
    dt->addNotation(new Notation(&doc, &c), true);

    std::unique_ptr<Node> clone(dt->cloneNode(true));
    DocumentType* dc = static_cast<DocumentType*>(clone.get());
    EXPECT_EQ(dc->getNodeName(), dt->getNodeName());
    EXPECT_TRUE(dc->systemId->equals("b.dtd"));
    // Equal text in a different object: the clone has its own string, so either document type can
    // be deleted first.
    EXPECT_NE(dc->systemId, dt->systemId);
    EXPECT_TRUE(dc->publicId->equals("-//B//EN"));
    EXPECT_FALSE(dc->hasChildNodes());
    EXPECT_TRUE(dc->declarations.isEmpty());
    EXPECT_TRUE(dc->notations.isEmpty());

    String n("n");
    // This entity is never added to the document type, so leaving the scope is what frees it.
    Entity ent(&doc, &n);
    ent.setSystemId(&sys);
    ent.setNotationName(S("gif"));
    ent.setNotationName(S("png"));
    ent.setLiteralValue(S("lit"));
    std::unique_ptr<Node> ec(ent.cloneNode(false));
    Entity* e2 = static_cast<Entity*>(ec.get());
    EXPECT_EQ(e2->getNodeType(), Node::ENTITY_NODE);
    EXPECT_TRUE(e2->notationName->equals("png"));
    EXPECT_TRUE(e2->systemId->equals("b.dtd"));
    EXPECT_EQ(e2->publicId, nullptr);
    EXPECT_EQ(e2->literalValue.length(), 0u) << "the literal is not copied";

    DtdPEntity pe(&doc, &n);
    pe.setSystemId(&sys);
    pe.setNodeValue("replacement");
    std::unique_ptr<Node> pc(pe.cloneNode(false));
    EXPECT_EQ(pc->getNodeType(), Node::DTD_PENTITY_NODE);
    EXPECT_EQ(pc->getNodeName(), pe.getNodeName());
    // A parameter entity's clone keeps its name but loses the system identifier and the value,
    // whereas the Entity clone above kept its identifier.
    EXPECT_EQ(static_cast<DtdPEntity*>(pc.get())->systemId, nullptr);
    EXPECT_EQ(pc->getNodeValue().length(), 0u);

    Notation note(&doc, &n);
    note.setPublicId(&pub);
    std::unique_ptr<Node> nc(note.cloneNode(false));
    EXPECT_TRUE(static_cast<Notation*>(nc.get())->publicId->equals("-//B//EN"));
    EXPECT_EQ(static_cast<Notation*>(nc.get())->systemId, nullptr);
}

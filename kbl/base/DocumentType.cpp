/*
 * Keeps the nodes of a document type declaration and writes them back as DTD text. A registered
 * declaration goes into the map of its kind, where it is found by name, and if listed also into
 * one ordered list, which the writer walks to produce the internal subset. The writers of the
 * document type, entities and notations share one helper for the public and system identifiers.
 * Ownership follows the same split: the maps own, the list only borrows.
 */
#include "kbl/base/DocumentType.h"

#include "kbl/base/Document.h"
#include "kbl/base/DtdElement.h"
#include "kbl/base/XMLOutputter.h"

#include <memory>

namespace KBL {

static const char kQuote[] = "\"";

External::External(Document* owner, unsigned short type, const TSubString<char>* name)
    : Node(owner, type), publicId(nullptr), systemId(nullptr) {
    if (name)
        setNodeName(*name);
}

// Each copy gets its own strings, because the destructor deletes both; sharing the pointers would
// free them twice.
External::External(const External& src)
    : Node(src), publicId(src.publicId ? new TString<char>(*src.publicId) : nullptr),
      systemId(src.systemId ? new TString<char>(*src.systemId) : nullptr) {}

External::~External() {
    delete publicId;
    delete systemId;
}

void External::setSystemId(const TSubString<char>* id) {
    delete systemId;
    // A null view still leaves an identifier that counts as present: the writer then puts SYSTEM
    // "" instead of leaving the part out.
    systemId = id ? new TString<char>(id) : new TString<char>();
}

void External::setPublicId(const TSubString<char>* id) {
    delete publicId;
    publicId = id ? new TString<char>(id) : nullptr;
}

// Writes ` "id"`.
static void outputQuotedId(XMLOutputter& out, const TString<char>& id) {
    out.putLiteral(" ");
    out.putLiteral(kQuote);
    out.putString(id);
    out.putLiteral(kQuote);
}

// Writes ` PUBLIC "p" "s"` or ` SYSTEM "s"` for the identifiers present,
// nothing when there are none. Only a notation may name a public identifier
// alone (` PUBLIC "p"`).
static void outputExternalId(XMLOutputter& out, const TString<char>* publicId,
                             const TString<char>* systemId, bool leadingSpace) {
    if (!publicId && !systemId)
        return;
    // The document type passes true, so that the space appears only when an identifier follows;
    // the other writers have already put one after the name.
    if (leadingSpace)
        out.putLiteral(" ");
    if (publicId) {
        out.putLiteral("PUBLIC");
        outputQuotedId(out, *publicId);
    } else {
        out.putLiteral("SYSTEM");
    }
    if (systemId)
        outputQuotedId(out, *systemId);
}

DocumentType::DocumentType(Document* owner)
    : External(owner, DOCUMENT_TYPE_NODE, nullptr), elementDecls(this), entities(this),
      parameterEntities(this), notations(this) {}

DocumentType::DocumentType(const DocumentType& src)
    : External(src), elementDecls(this), entities(this), parameterEntities(this),
      notations(this) {}

DocumentType::~DocumentType() {
    // The list goes first, while the nodes it points to are still alive. Displaced nodes are in no
    // map any more, so the loop below has to delete them.
    declarations.clear();
    while (Node* n = displaced.removeFirst())
        delete n;
    // The maps then delete the declarations they hold (members), the
    // External part the identifiers, the Node part the children.
}

// The flag is ignored: even a deep clone has no declarations, so it is written without the
// bracketed subset.
Node* DocumentType::cloneNode(bool) const { return new DocumentType(*this); }

void DocumentType::add(NamedNodeMap& map, Node* node, bool listed) {
    // setNamedItem hands back the node it replaced, if any. Deleting it here could leave a
    // dangling pointer in the list: with two listed entities named a, the map finds the second,
    // while the writer still visits both.
    if (Node* old = map.setNamedItem(node))
        displaced.append(old);
    if (listed)
        declarations.append(node);
}

void DocumentType::addElementDecl(DtdElement* node, bool listed) { add(elementDecls, node, listed); }
void DocumentType::addEntity(Entity* node, bool listed) { add(entities, node, listed); }
void DocumentType::addParameterEntity(DtdPEntity* node, bool listed) {
    add(parameterEntities, node, listed);
}
void DocumentType::addNotation(Notation* node, bool listed) { add(notations, node, listed); }
// The node needs an owner elsewhere, since being in the list does not get it deleted.
void DocumentType::addDeclaration(Node* node) { declarations.append(node); }

DtdElement* DocumentType::findElementDecl(const TSubString<char>& name) {
    const TString<char>* atom = ownerDocument->internName(name);
    return static_cast<DtdElement*>(elementDecls.getNamedItem(*atom));
}

void DocumentType::output(XMLOutputter& out) const {
    out.putLiteral("<!DOCTYPE");
    out.putLiteral(" ");
    // A name must have been set by now: the constructor passes none on, and the pointer is
    // dereferenced here.
    out.putString(*getNodeName());
    outputExternalId(out, publicId, systemId, true);
    LinkList<Node>& list = const_cast<LinkList<Node>&>(declarations);
    if (!list.isEmpty()) {
        out.putLiteral(" ");
        out.putLiteral("[");
        std::unique_ptr<Iterator<Node>> it(list.iterator());
        while (Node* n = it->next())
            n->output(out);
        out.putLiteral("]");
    }
    out.putLiteral(">");
}

Entity::Entity(Document* owner, const TSubString<char>* name)
    : External(owner, ENTITY_NODE, name), notationName(nullptr) {}

Entity::Entity(const Entity& src)
    : External(src),
      notationName(src.notationName ? new TString<char>(*src.notationName) : nullptr) {}

Entity::~Entity() { delete notationName; }

Node* Entity::cloneNode(bool) const { return new Entity(*this); }

void Entity::setNotationName(const TSubString<char>& name) {
    delete notationName;
    notationName = new TString<char>(name);
}

void Entity::setLiteralValue(const TSubString<char>& value) { literalValue.assign(value); }

void Entity::output(XMLOutputter& out) const {
    out.putLiteral("<!ENTITY");
    out.putLiteral(" ");
    out.putString(*getNodeName());
    out.putLiteral(" ");
    // Either identifier makes the entity external, and its literal value is then not written. An
    // empty system identifier counts too, as the test is for null. The notation name is written on
    // this branch only.
    if (publicId || systemId) {
        outputExternalId(out, publicId, systemId, false);
        if (notationName) {
            out.putLiteral(" ");
            out.putLiteral("NDATA");
            out.putLiteral(" ");
            out.putString(*notationName);
        }
    } else {
        out.putLiteral(kQuote);
        out.putEscaped(literalValue);
        out.putLiteral(kQuote);
    }
    out.putLiteral(" ");
    out.putLiteral(">");
}

Notation::Notation(Document* owner, const TSubString<char>* name)
    : External(owner, NOTATION_NODE, name) {}

Notation::~Notation() {}

Node* Notation::cloneNode(bool) const { return new Notation(*this); }

void Notation::output(XMLOutputter& out) const {
    out.putLiteral("<!NOTATION");
    out.putLiteral(" ");
    out.putString(*getNodeName());
    out.putLiteral(" ");
    outputExternalId(out, publicId, systemId, false);
    out.putLiteral(" ");
    out.putLiteral(">");
}

DtdPEntity::DtdPEntity(Document* owner, const TSubString<char>* name)
    : External(owner, DTD_PENTITY_NODE, name) {}

DtdPEntity::~DtdPEntity() {}

Node* DtdPEntity::cloneNode(bool) const {
    DtdPEntity* copy = new DtdPEntity(ownerDocument, nullptr);
    // Copying the atom pointer is enough, as the copy has the same owner document, which keeps the
    // string alive.
    copy->nodeName = nodeName;
    return copy;
}

void DtdPEntity::output(XMLOutputter& out) const {
    out.putLiteral("<!ENTITY");
    out.putLiteral(" ");
    out.putLiteral("%");
    out.putLiteral(" ");
    out.putString(*getNodeName());
    out.putLiteral(" ");
    if (publicId || systemId) {
        outputExternalId(out, publicId, systemId, false);
    } else {
        out.putLiteral(kQuote);
        out.putString(nodeValue);
        out.putLiteral(kQuote);
    }
    out.putLiteral(" ");
    out.putLiteral(">");
}

} // namespace KBL

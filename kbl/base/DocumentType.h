#ifndef KBL_BASE_DOCUMENTTYPE_H
#define KBL_BASE_DOCUMENTTYPE_H

#include "kbl/base/LinkList.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/Node.h"

namespace KBL {

class DtdElement;
class DtdPEntity;
class Entity;
class Notation;

// The base of the nodes that carry a public and a system identifier. Both
// are owned strings, or null when absent.
class External : public Node {
public:
    ~External() override;

    // Replaces the identifier with a copy of the view; a null view stores an
    // empty system identifier (not an absent one), and an absent public one.
    void setSystemId(const TSubString<char>* id);
    void setPublicId(const TSubString<char>* id);

    TString<char>* publicId;
    TString<char>* systemId;

protected:
    External(Document* owner, unsigned short type, const TSubString<char>* name);
    // The node copy plus copies of the identifiers that are present.
    External(const External& src);
};

// A document type declaration with its internal subset.
//
// Ownership: each declaration node belongs to the map of its kind (attribute
// definitions to their element declaration, as its children); the comments,
// processing instructions and white space of the subset are the document
// type's children. The declaration list only orders them for the writer and
// owns nothing. A declaration displaced by a later one of the same name is
// kept alive until the document type ends, since the list may still show it.
class DocumentType : public External {
public:
    explicit DocumentType(Document* owner);
    // Name and identifiers only; maps, list and children start empty.
    DocumentType(const DocumentType& src);
    ~DocumentType() override;

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    // Register a declaration by name, replacing an earlier one of the same
    // name; with listed, also append it to the declaration list.
    void addElementDecl(DtdElement* node, bool listed);
    void addEntity(Entity* node, bool listed);
    void addParameterEntity(DtdPEntity* node, bool listed);
    void addNotation(Notation* node, bool listed);
    void addDeclaration(Node* node);
    // The name is interned even when it is not declared.
    DtdElement* findElementDecl(const TSubString<char>& name);

    NamedNodeMap elementDecls;
    NamedNodeMap entities;
    NamedNodeMap parameterEntities;
    NamedNodeMap notations;
    LinkList<Node> declarations;

private:
    void add(NamedNodeMap& map, Node* node, bool listed);

    LinkList<Node> displaced;
};

// A general entity: internal (literal value) or external (identifiers and,
// when unparsed, a notation name).
class Entity : public External {
public:
    Entity(Document* owner, const TSubString<char>* name);
    // Name, identifiers and notation name; the literal value stays empty.
    Entity(const Entity& src);
    ~Entity() override;

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    void setNotationName(const TSubString<char>& name);
    void setLiteralValue(const TSubString<char>& value);

    TString<char>* notationName;
    TString<char> literalValue;
};

class Notation : public External {
public:
    Notation(Document* owner, const TSubString<char>* name);
    Notation(const Notation& src) : External(src) {}
    ~Notation() override;

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;
};

// A parameter entity; its replacement text is the node value.
class DtdPEntity : public External {
public:
    DtdPEntity(Document* owner, const TSubString<char>* name);
    ~DtdPEntity() override;

    // The name only: no identifiers, empty value.
    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;
};

} // namespace KBL

#endif

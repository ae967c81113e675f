#ifndef KBL_BASE_DOCUMENT_H
#define KBL_BASE_DOCUMENT_H

#include "kbl/base/AtomTable.h"
#include "kbl/base/Node.h"

namespace KBL {

class Attr;
class Comment;
class DOMImplementation;
class DocumentType;
class Element;
class Text;
class XMLDecl;

// The root of a tree. It makes the nodes of its tree, interns their names
// (node and local names, namespace names and prefixes in three tables whose
// strings live as long as the document), and owns its document type object
// until that is inserted as a child, after which the tree owns it. Its XML
// declaration node is always its first child. Deleting the document deletes
// every node and every atom; nodes never move between documents.
class Document : public Node {
public:
    Document();
    // A new empty document with the other's implementation; nothing else of
    // the other is taken.
    Document(const Document& other);
    ~Document() override;

    // With deep, clones of the children, the document type object among
    // them, and the pseudo-attributes of the XML declaration.
    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    DOMImplementation* getImplementation() const { return implementation; }
    DocumentType* getDoctype() const { return doctype; }
    // The declaration node made with the document; it stays valid while it
    // is a child (taken out, it is the caller's like any other node).
    XMLDecl* getXMLDecl() const { return xmlDecl; }

    // Factories: the node belongs to the caller until it is inserted.
    Element* createElement(const TSubString<char>& name);
    Element* createElement(const char* name);
    Element* createElementNS(const TSubString<char>& namespaceURI,
                             const TSubString<char>& qualifiedName);
    // A null text gives an empty value.
    Text* createTextNode(const TSubString<char>* text);
    Comment* createComment(const TSubString<char>* text);
    Attr* createAttribute(const TSubString<char>& name);
    Attr* createAttribute(const char* name);
    // The same for a name this document has already interned (an atom that
    // internName returned): nothing is looked up, which counts when a
    // program makes many nodes of a few known names.
    Element* createElementNamed(const TString<char>* atom);
    Attr* createAttributeNamed(const TString<char>* atom);

    const TString<char>* internName(const char* name);
    const TString<char>* internName(const TSubString<char>& name);
    const TString<char>* internNamespaceURI(const char* uri);
    const TString<char>* internNamespaceURI(const TSubString<char>& uri);
    const TString<char>* internPrefix(const char* prefix);
    const TString<char>* internPrefix(const TSubString<char>& prefix);
    // The part of a qualified name before its first colon (the empty atom
    // when there is none), interned as a prefix.
    const TString<char>* prefixOf(const TSubString<char>& qualifiedName);
    // The part after the first colon (the whole name when there is none),
    // interned as a name.
    const TString<char>* localNameOf(const TSubString<char>& qualifiedName);

    // The names of the character-data kinds, interned once.
    const TString<char>* textName() const { return textAtom; }
    const TString<char>* commentName() const { return commentAtom; }
    const TString<char>* cdataSectionName() const { return cdataAtom; }

private:
    void initialize();

    DOMImplementation* implementation;
    DocumentType* doctype;
    AtomTable names;
    AtomTable namespaceURIs;
    AtomTable prefixes;
    XMLDecl* xmlDecl;
    const TString<char>* textAtom;
    const TString<char>* commentAtom;
    const TString<char>* cdataAtom;
};

} // namespace KBL

#endif

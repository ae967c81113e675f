#include "kbl/base/Document.h"

#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/DOMImplementation.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/XMLDecl.h"

namespace KBL {

Document::Document()
    : Node(this, DOCUMENT_NODE), implementation(&theDOMImplementation), doctype(nullptr),
      xmlDecl(nullptr) {
    initialize();
}

Document::Document(const Document& other)
    : Node(this, DOCUMENT_NODE), implementation(other.implementation), doctype(nullptr),
      xmlDecl(nullptr) {
    initialize();
}

void Document::initialize() {
    nodeName = names.intern("#document");
    textAtom = names.intern("#text");
    commentAtom = names.intern("#comment");
    cdataAtom = names.intern("#cdata-section");
    doctype = new DocumentType(this);
    xmlDecl = new XMLDecl(this);
    appendChild(xmlDecl);
    if (getFirstChild() != xmlDecl)
        throw DOMException{DOMException::NOT_FOUND_ERR};
}

Document::~Document() {
    // Once inserted, the document type object belongs to the tree and dies
    // with its parent; until then it is the document's own.
    if (doctype && !doctype->getParentNode())
        delete doctype;
    // The atom tables go next (member destruction); the children follow in
    // the node part and touch no atom while they die.
}

Node* Document::cloneNode(bool deep) const {
    Document* copy = new Document(*this);
    if (!deep)
        return copy;
    copyContentsTo(copy);
    // The clones were made as nodes of this document; they move into the
    // copy, so that the copy does not depend on this document's atoms.
    for (Node* n = copy->getFirstChild(); n; n = n->getNextSibling())
        if (n != copy->xmlDecl)
            n->rehome(copy);
    // The declaration is never cloned as a node; the pseudo-attributes of
    // the one in the tree are carried over into the copy's own instead.
    Node* decl = getFirstChild();
    while (decl && decl->getNodeType() != XML_DECL_NODE)
        decl = decl->getNextSibling();
    if (decl) {
        NamedNodeMap* from = decl->getAttributes();
        NamedNodeMap* into = copy->xmlDecl->getAttributes();
        for (unsigned i = 0, n = from->getLength(); i < n; ++i) {
            Node* a = from->item(i)->cloneNode(false);
            a->rehome(copy);
            delete into->setNamedItem(a);
        }
    }
    // A document type that is in the tree was cloned with it; the copy's
    // document type object must be that clone, not the empty one it was
    // made with.
    if (doctype->getParentNode() == this) {
        for (Node* n = copy->getFirstChild(); n; n = n->getNextSibling()) {
            if (n->getNodeType() == DOCUMENT_TYPE_NODE) {
                delete copy->doctype;
                copy->doctype = static_cast<DocumentType*>(n);
                break;
            }
        }
    }
    return copy;
}

void Document::output(XMLOutputter& out) const {
    for (Node* n = getFirstChild(); n; n = n->getNextSibling())
        n->output(out);
}

Element* Document::createElement(const TSubString<char>& name) {
    Element* e = new Element(this);
    e->setNodeName(name);
    return e;
}

Element* Document::createElement(const char* name) {
    TString<char> s(name);
    return createElement(s);
}

Element* Document::createElementNS(const TSubString<char>& uri,
                                   const TSubString<char>& qualifiedName) {
    Element* e = new Element(this);
    e->setNodeNameNS(uri, qualifiedName);
    return e;
}

Text* Document::createTextNode(const TSubString<char>* text) { return new Text(this, text); }

Comment* Document::createComment(const TSubString<char>* text) { return new Comment(this, text); }

Attr* Document::createAttribute(const TSubString<char>& name) {
    Attr* a = new Attr(this);
    a->setNodeName(name);
    a->specified = 1;
    return a;
}

Attr* Document::createAttribute(const char* name) {
    TString<char> s(name);
    return createAttribute(s);
}

Element* Document::createElementNamed(const TString<char>* atom) {
    Element* e = new Element(this);
    e->nodeName = atom;
    return e;
}

Attr* Document::createAttributeNamed(const TString<char>* atom) { return new Attr(this, atom); }

const TString<char>* Document::internName(const char* name) { return names.intern(name); }
const TString<char>* Document::internName(const TSubString<char>& name) {
    return names.intern(name);
}
const TString<char>* Document::internNamespaceURI(const char* uri) {
    return namespaceURIs.intern(uri);
}
const TString<char>* Document::internNamespaceURI(const TSubString<char>& uri) {
    return namespaceURIs.intern(uri);
}
const TString<char>* Document::internPrefix(const char* p) { return prefixes.intern(p); }
const TString<char>* Document::internPrefix(const TSubString<char>& p) {
    return prefixes.intern(p);
}

static unsigned colonAt(const TSubString<char>& name) {
    const char* d = name.data();
    unsigned n = name.length();
    for (unsigned i = 0; i < n; ++i)
        if (d[i] == ':')
            return i;
    return n;
}

const TString<char>* Document::prefixOf(const TSubString<char>& qualifiedName) {
    unsigned colon = colonAt(qualifiedName);
    if (colon == qualifiedName.length())
        return prefixes.intern("");
    return prefixes.intern(TSubString<char>(qualifiedName, 0, colon));
}

const TString<char>* Document::localNameOf(const TSubString<char>& qualifiedName) {
    unsigned colon = colonAt(qualifiedName);
    if (colon == qualifiedName.length())
        return names.intern(qualifiedName);
    return names.intern(TSubString<char>(qualifiedName, colon + 1));
}

} // namespace KBL

/*
 * Keeps an XML element's attributes and writes the element out as markup. Lookups by name go
 * through findAttribute; the setters change an attribute already present in place, or make a new
 * Attr for the owner document and put it into the attribute map. Serialising walks the same map
 * and then the child list, with each node writing itself to the one XMLOutputter passed down.
 */
#include "kbl/base/Element.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Document.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/XMLOutputter.h"


namespace KBL {

// getAttribute hands out the address of this object for a missing attribute, so comparing
// addresses tells a missing attribute from one that is present but empty.
const TString<char> emptyAttributeValue;

Element::~Element() {}

Node* Element::cloneNode(bool deep) const {
    Element* copy = new Element(*this);
    if (deep)
        copyContentsTo(copy);
    return copy;
}

// The result points into the attribute node, so it must not be used after that attribute is
// removed.
const TString<char>* Element::getAttribute(const TString<char>& name) const {
    Node* a = findAttribute(name);
    return a ? &a->getNodeValue() : &emptyAttributeValue;
}

const TString<char>* Element::getAttribute(const char* name) const {
    Node* a = findAttribute(name);
    return a ? &a->getNodeValue() : &emptyAttributeValue;
}

Attr* Element::getAttributeNode(const TString<char>& name) const {
    return static_cast<Attr*>(findAttribute(name));
}

void Element::setAttribute(const TString<char>& name, const TString<char>* value) {
    if (Node* a = findAttribute(name)) {
        // A null value empties an existing attribute, as it leaves a new one
        // empty.
        if (value)
            a->setNodeValue(*value);
        else
            a->nodeValueString()->clear();
        return;
    }
    Attr* a = new Attr(ownerDocument);
    a->setNodeName(name);
    if (value)
        a->setNodeValue(*value);
    a->specified = 1;
    // The lookup above found no attribute of this name, so no displaced one is expected back and
    // the result is dropped.
    attributes().setNamedItem(a);
}

void Element::setAttribute(const char* name, const char* value) {
    TString<char> n(name);
    if (!value) {
        setAttribute(n, nullptr);
        return;
    }
    TString<char> v(value);
    setAttribute(n, &v);
}

void Element::setAttributeNS(const TSubString<char>& uri, const TSubString<char>& qualifiedName,
                             const TSubString<char>& value) {
    const TString<char>* uriAtom = ownerDocument->internNamespaceURI(uri);
    const TString<char>* localAtom = ownerDocument->localNameOf(qualifiedName);
    // The match is on namespace and local name; the prefix plays no part. Setting q:x where p:x of
    // the same namespace exists changes only the value, and the attribute keeps the name p:x.
    if (Node* a = attributes().getNamedItemNS(uriAtom, localAtom)) {
        a->setNodeValue(value);
        return;
    }
    Attr* a = new Attr(ownerDocument);
    a->setNodeNameNS(uri, qualifiedName);
    a->specified = 1;
    a->setNodeValue(value);
    // A displaced attribute is referred to by nothing else.
    delete attributes().setNamedItemNS(a);
}

Attr* Element::setAttributeNode(Attr* attr) {
    return static_cast<Attr*>(attributes().setNamedItem(attr));
}

Attr* Element::attributeNamedOrNew(const TString<char>* atom, Document* doc, bool* added) {
    return attributes().attributeOrNew(atom, doc, added);
}

// The detached attribute is deleted at once, so pointers got earlier from getAttribute or
// getAttributeNode for this name dangle afterwards.
void Element::removeAttribute(const TString<char>& name) {
    if (attributesIfAny())
        delete attributes().takeNamedItem(name);
}

// Text inside child elements is not collected: for a<b>x</b>c the result is "ac". Without text
// children the result is an empty string, not null.
TString<char>* Element::getText() const {
    TString<char>* text = new TString<char>();
    for (Node* n = getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == TEXT_NODE)
            text->append(n->getNodeValue());
    return text;
}

void Element::output(XMLOutputter& out) const {
    const TString<char>* name = getNodeName();
    out.putLiteral("<");
    out.putString(*name);
    // The bracketed block is not XML, so output made with this option is for reading, not for
    // parsing. An element p:a in namespace u starts <p:a [NODE_NAME:p:a PREFIX:p LOCAL_NAME:a
    // NAMESPACE_URI:u].
    if (out.options & XMLOutputter::DEBUG_NAMES) {
        static const char kNull[] = "null";
        out.putLiteral(" ");
        out.putLiteral("[");
        out.putLiteral("NODE_NAME:");
        out.putString(*name);
        out.putLiteral(" ");
        out.putLiteral("PREFIX:");
        // The Node:: qualifier calls the base version without virtual dispatch. A null is written
        // as a word so that it differs from an empty string.
        if (const TString<char>* prefix = Node::getPrefix()) out.putString(*prefix); else out.putLiteral(kNull);
        out.putLiteral(" ");
        out.putLiteral("LOCAL_NAME:");
        if (const TString<char>* localName = Node::getLocalName()) out.putString(*localName); else out.putLiteral(kNull);
        out.putLiteral(" ");
        out.putLiteral("NAMESPACE_URI:");
        if (const TString<char>* uri = Node::getNamespaceURI()) out.putString(*uri); else out.putLiteral(kNull);
        out.putLiteral("]");
    }
    if (const NamedNodeMap* map = attributesIfAny()) {
        map->forEach([&out](Node* a) {
            out.putLiteral(" ");
            a->output(out);
        });
    }
    // An element named a without children ends in one of three ways: <a></a> when both the option
    // and its own explicitEndTag ask for it, else <a /> or <a/>.
    if (hasChildNodes()) {
        out.putLiteral(">");
        for (Node* n = getFirstChild(); n; n = n->getNextSibling())
            n->output(out);
        out.putLiteral("</");
        out.putString(*name);
        out.putLiteral(">");
    } else if ((out.options & XMLOutputter::EXPLICIT_END_TAGS) && explicitEndTag) {
        out.putLiteral(">");
        out.putLiteral("</");
        out.putString(*name);
        out.putLiteral(">");
    } else {
        if (out.options & XMLOutputter::SPACE_BEFORE_EMPTY_END)
            out.putLiteral(" ");
        out.putLiteral("/>");
    }
}

} // namespace KBL

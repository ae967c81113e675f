// Namespace processing of the XML parser: the stack of bindings in scope and
// the resolution of element and attribute names against it.

#include "kbl/base/XMLParser.h"

#include "kbl/base/Attr.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"

#include <cstring>

namespace KBL {

namespace {

// Declaration attributes are stored under this URI. Having one already, they are passed over by
// resolveAttributeNamespaces.
const char kXmlnsNamespace[] = "http://www.w3.org/2000/xmlns/";

// Position of the first colon plus 1, or 0.
unsigned colonIn(const TSubString<char>& name)
{
    const char* p = name.data();
    const void* colon = std::memchr(p, ':', name.length());
    // For "a:b" this is 2 and for "xmlns:p" it is 6. The value is thus also the offset of the
    // local part, and 0 is free to mean no colon.
    return colon ? static_cast<unsigned>(static_cast<const char*>(colon) - p) + 1 : 0;
}

} // namespace

void XMLParser::pushNamespace(const TString<char>* prefix, const TString<char>* uri, Element* owner)
{
    NamespaceUnit* unit = new NamespaceUnit;
    NamespaceUnit* top = namespaces.first();
    // Interned strings let lookupNamespace compare prefixes by pointer.
    unit->prefix = document->internPrefix(*prefix);
    unit->uri = document->internNamespaceURI(*uri);
    unit->owner = owner;
    // Carried up from the unit below, so the top unit alone tells whether any binding in scope has
    // an empty prefix. This holds because units are added and removed only at the top.
    unit->hasDefault = (top != nullptr && top->hasDefault) || prefix->length() == 0;
    namespaces.prepend(unit);
}

void XMLParser::popNamespaces(Element* owner)
{
    NamespaceUnit* top;
    // Stops at the first unit of another owner, so elements must be closed in the reverse order of
    // their opening. A null owner removes nothing.
    while ((top = namespaces.first()) != nullptr && top->owner == owner && owner != nullptr)
        delete namespaces.removeFirst();
}

const TString<char>* XMLParser::lookupNamespace(const TString<char>* prefix)
{
    const TString<char>* atom = document->internPrefix(*prefix);
    Iterator<NamespaceUnit>* it = namespaces.iterator();
    const TString<char>* uri = nullptr;
    // The newest binding comes first, so an inner declaration hides an outer one of the same
    // prefix. Null means the prefix is unbound.
    while (NamespaceUnit* unit = it->next()) {
        if (unit->prefix == atom) {
            uri = unit->uri;
            break;
        }
    }
    delete it;
    return uri;
}

const TString<char>* XMLParser::defaultNamespace()
{
    NamespaceUnit* top = namespaces.first();
    // Spares the walk through the list when no default was ever bound in this scope.
    if (top == nullptr || !top->hasDefault)
        return nullptr;
    Iterator<NamespaceUnit>* it = namespaces.iterator();
    const TString<char>* uri = nullptr;
    while (NamespaceUnit* unit = it->next()) {
        if (unit->prefix->length() == 0) {
            uri = unit->uri;
            break;
        }
    }
    delete it;
    return uri;
}

Element* XMLParser::startElement(const TString<char>& name)
{
    // The name is resolved against the bindings in scope so far. In `<p:a xmlns:p="u">` p may
    // still be unbound here, which is no error yet: finishStartTag resolves the name again once
    // the attributes have added their bindings.
    if (noNamespaces)
        return document->createElement(name);
    const TString<char>* uri;
    if (colonIn(name) != 0)
        uri = lookupNamespace(document->prefixOf(name));
    else
        uri = defaultNamespace();
    if (uri != nullptr)
        return document->createElementNS(*uri, name);
    return document->createElement(name);
}

void XMLParser::finishStartTag(Element* element, bool emptyTag)
{
    if (noNamespaces)
        return;
    // The walk over the attributes is skipped when no attribute name had a colon and no default
    // namespace is in scope.
    if (prefixedAttribute || defaultNamespace() != nullptr)
        resolveAttributeNamespaces(element);
    // The element's own start tag may have bound its prefix, or rebound it:
    // then the name is resolved again, now in the element's own scope.
    NamespaceUnit* top = namespaces.first();
    // Bindings are pushed with their element as owner, so looking at the top unit is enough to see
    // whether this tag declared any.
    const bool declaredHere = top != nullptr && top->owner == element;
    if (element->getNamespaceURI() != nullptr && !declaredHere)
        return;
    const TString<char>* name = element->getNodeName();
    const bool prefixed = colonIn(*name) != 0;
    const TString<char>* uri = prefixed ? lookupNamespace(document->prefixOf(*name)) : defaultNamespace();
    if (uri != nullptr) {
        if (uri != element->getNamespaceURI())
            element->setNodeNameNS(*uri, *name);
    } else if (prefixed) {
        // Only a prefix must be bound; an unprefixed name without a default namespace simply stays
        // in none.
        fail(emptyTag ? 170 : 169);
    }
}

void XMLParser::setAttribute(Element* element, const TString<char>* atom, const TString<char>& name)
{
    // A reference, not a copy: each later valueString.assign is what gives `value` its content.
    const TString<char>& value = valueString;
    if (!noNamespaces) {
        const unsigned colon = colonIn(name);
        if (colon != 0)
            prefixedAttribute = true;
        const bool startsXmlns = name.length() >= 5 && std::memcmp(name.data(), "xmlns", 5) == 0;
        const bool isDefault = startsXmlns && name.length() == 5;
        // The colon of "xmlns:p" is at index 5, so colonIn returns 6. "xmlnsa:p" gives 7 and is an
        // ordinary attribute.
        const bool isPrefixed = colon == 6 && startsXmlns;
        if (isDefault || isPrefixed) {
            valueString.assign(attributeValue.data(), attributeValue.length());
            TString<char> empty;
            if (isDefault) {
                pushNamespace(&empty, &value, element);
            } else {
                TString<char> local(TSubString<char>(name, colon));
                pushNamespace(&local, &value, element);
            }
            // Besides creating the binding, the declaration stays in the tree as an attribute.
            element->setAttributeNS(TString<char>(kXmlnsNamespace), name, value);
            return;
        }
    }
    // The caller has made sure that the element holds no attribute of this
    // name yet, so the new one goes in with one walk of the map.
    Attr* attr = document->createAttributeNamed(atom);
    // Until the map accepts it, the attribute belongs to no one, so both failure paths delete it
    // here.
    try {
        attr->setNodeValue(attributeValue.data(), attributeValue.length());
    } catch (...) {
        delete attr;
        throw;
    }
    if (!element->getAttributes()->addNamedItem(attr)) {
        delete attr;
        valueString.assign(attributeValue.data(), attributeValue.length());
        element->setAttribute(name, &value);
    }
}

void XMLParser::resolveAttributeNamespaces(Element* element)
{
    NamedNodeMap* map = element->getAttributes();
    const unsigned count = map->getLength();
    for (unsigned i = 0; i < count; ++i) {
        Node* attr = map->item(i);
        if (attr->getNamespaceURI() != nullptr)
            continue;
        const TString<char>* name = attr->getNodeName();
        if (name->equals("xmlns"))
            continue;
        const TString<char>* uri;
        if (colonIn(*name) != 0) {
            const TString<char>* prefix = document->prefixOf(*name);
            if (prefix->equals("xmlns"))
                continue;
            uri = lookupNamespace(prefix);
            // Unlike an element's, an attribute's prefix gets no second try: all bindings of the
            // start tag are in place by now.
            if (uri == nullptr)
                fail(173);
        } else {
            uri = defaultNamespace();
            if (uri == nullptr)
                continue;
        }
        attr->setNodeNameNS(*uri, *name);
    }
}

} // namespace KBL

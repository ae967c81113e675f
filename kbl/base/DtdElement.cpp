#include "kbl/base/DtdElement.h"

#include "kbl/base/Document.h"
#include "kbl/base/XMLOutputter.h"

#include <memory>

namespace KBL {

void DtdECUnit::setName(const TSubString<char>& n) { name = document->internName(n); }

void DtdECUnit::addChild(DtdECUnit* unit) {
    if (!children)
        children = new LinkList<DtdECUnit>();
    children->append(unit);
}

void DtdECUnit::clear() {
    if (!children)
        return;
    while (DtdECUnit* unit = children->removeFirst())
        delete unit; // clears its own children first
    delete children;
    children = nullptr;
}

void DtdECUnit::output(XMLOutputter& out) const {
    switch (kind & ~OCCURRENCE_MASK) {
    case EMPTY:
        out.putCString("EMPTY");
        break;
    case ANY:
        out.putCString("ANY");
        break;
    case PCDATA:
        out.putCString("#PCDATA");
        break;
    case NAME:
        if (name)
            out.putString(*name);
        break;
    case PCDATA_GROUP:
        out.putCString("(");
        outputChildren(out, "");
        out.putCString(")");
        break;
    case MIXED:
        out.putCString("(");
        outputChildren(out, "|");
        out.putCString(")");
        out.putCString("*");
        break;
    case SEQUENCE:
        out.putCString("(");
        outputChildren(out, ",");
        out.putCString(")");
        break;
    case CHOICE:
        out.putCString("(");
        outputChildren(out, "|");
        out.putCString(")");
        break;
    default:
        break;
    }
    switch (kind & OCCURRENCE_MASK) {
    case OPTIONAL:
        out.putCString("?");
        break;
    case ONE_OR_MORE:
        out.putCString("+");
        break;
    case ZERO_OR_MORE:
        out.putCString("*");
        break;
    default:
        break;
    }
}

void DtdECUnit::outputChildren(XMLOutputter& out, const char* separator) const {
    if (!children)
        return;
    std::unique_ptr<Iterator<DtdECUnit>> it(children->iterator());
    bool first = true;
    while (DtdECUnit* unit = it->next()) {
        if (!first)
            out.putCString(separator);
        first = false;
        unit->output(out);
    }
}

DtdElement::DtdElement(Document* owner, const TSubString<char>* name)
    : Node(owner, DTD_ELEMENT_NODE), contentModel(owner) {
    if (name)
        setNodeName(*name);
}

DtdElement::~DtdElement() { contentModel.clear(); }

Node* DtdElement::cloneNode(bool) const { return nullptr; }

void DtdElement::output(XMLOutputter& out) const {
    out.putCString("<!ELEMENT");
    out.putCString(" ");
    out.putString(*getNodeName());
    out.putCString(" ");
    contentModel.output(out);
    out.putCString(" ");
    out.putCString(">");
}

DtdAttlist::DtdAttlist(Document* owner, const TSubString<char>* name)
    : Node(owner, DTD_ATTLIST_NODE), attributeType(0), defaultKind(0), defaultValue(nullptr),
      values(nullptr), firstOfDeclaration(0), lastOfDeclaration(0) {
    if (name)
        setNodeName(*name);
}

DtdAttlist::~DtdAttlist() {
    delete defaultValue;
    if (values) {
        while (TString<char>* v = values->removeFirst())
            delete v;
        delete values;
    }
}

Node* DtdAttlist::cloneNode(bool) const { return nullptr; }

void DtdAttlist::setDefaultValue(const TSubString<char>& value) {
    delete defaultValue;
    defaultValue = new TString<char>(value);
}

void DtdAttlist::addValue(const TSubString<char>& value) {
    if (!values)
        values = new LinkList<TString<char>>();
    values->append(new TString<char>(value));
}

// Attribute types 1 to 8 by name; NOTATION and enumerations list their names.
static const char* const kAttributeTypes[] = {
    nullptr, "CDATA", "ID", "IDREF", "IDREFS", "NMTOKEN", "NMTOKENS", "ENTITY", "ENTITIES",
};

void DtdAttlist::output(XMLOutputter& out) const {
    if (firstOfDeclaration) {
        out.putCString("<!ATTLIST");
        out.putCString(" ");
        // A definition left without its element declaration has no element
        // name to write.
        if (parentNode)
            out.putString(*parentNode->getNodeName());
    }
    out.putCString(" ");
    out.putString(*getNodeName());
    out.putCString(" ");
    if (attributeType >= CDATA && attributeType <= ENTITIES) {
        out.putCString(kAttributeTypes[attributeType]);
    } else if (attributeType == NOTATION || attributeType == ENUMERATION) {
        if (attributeType == NOTATION) {
            out.putCString("NOTATION");
            out.putCString(" ");
        }
        out.putCString("(");
        if (values) {
            std::unique_ptr<Iterator<TString<char>>> it(values->iterator());
            bool first = true;
            while (TString<char>* v = it->next()) {
                if (!first) {
                    out.putCString(" ");
                    out.putCString("|");
                }
                first = false;
                out.putString(*v);
            }
        }
        out.putCString(")");
    }
    out.putCString(" ");
    switch (defaultKind) {
    case REQUIRED:
        out.putCString("#REQUIRED");
        break;
    case IMPLIED:
        out.putCString("#IMPLIED");
        break;
    case FIXED:
        out.putCString("#FIXED");
        out.putCString(" ");
        outputDefault(out);
        break;
    case DEFAULT:
        outputDefault(out);
        break;
    default:
        break;
    }
    if (lastOfDeclaration) {
        out.putCString(" ");
        out.putCString(">");
    }
}

void DtdAttlist::outputDefault(XMLOutputter& out) const {
    out.putCString("\"");
    if (defaultValue)
        out.putEscaped(*defaultValue);
    out.putCString("\"");
}

} // namespace KBL

/*
 * Holds element and attribute-list declarations and turns them back into DTD text. A content model
 * is a tree of units: the element declaration contains the root, and writing it recurses through
 * the children, each putting its own brackets, separators and occurrence sign. An attribute list
 * has no node of its own; its definitions are separate nodes written one after another, with flags
 * telling which opens and which closes the declaration.
 */
#include "kbl/base/DtdElement.h"

#include "kbl/base/Document.h"
#include "kbl/base/XMLOutputter.h"

#include <memory>

namespace KBL {

void DtdECUnit::setName(const TSubString<char>& n) { name = document->internName(n); }

// The unit must come from new, because clear deletes it. Children are written in the order they
// were added.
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
    // The null lets clear run again: the element's destructor calls it, then the root unit's own
    // destructor does so once more and returns at the first test.
    children = nullptr;
}

void DtdECUnit::output(XMLOutputter& out) const {
    // The kind joins one unit bit with at most one occurrence bit: 0x4040 is SEQUENCE with
    // ZERO_OR_MORE, so this switch sees 0x40 and writes (a,b), and the second sees 0x4000 and adds
    // the star. Two bits from one group match no case, and that part is left out.
    switch (kind & ~OCCURRENCE_MASK) {
    case EMPTY:
        out.putLiteral("EMPTY");
        break;
    case ANY:
        out.putLiteral("ANY");
        break;
    case PCDATA:
        out.putLiteral("#PCDATA");
        break;
    case NAME:
        if (name)
            out.putString(*name);
        break;
    case PCDATA_GROUP:
        out.putLiteral("(");
        // The word #PCDATA has to come from a child unit of kind PCDATA; this case adds only the
        // brackets.
        outputChildren(out, "");
        out.putLiteral(")");
        break;
    case MIXED:
        out.putLiteral("(");
        outputChildren(out, "|");
        out.putLiteral(")");
        // The star belongs to the kind itself, so a MIXED unit must not also carry ZERO_OR_MORE,
        // or a second star would be written.
        out.putLiteral("*");
        break;
    case SEQUENCE:
        out.putLiteral("(");
        outputChildren(out, ",");
        out.putLiteral(")");
        break;
    case CHOICE:
        out.putLiteral("(");
        outputChildren(out, "|");
        out.putLiteral(")");
        break;
    default:
        break;
    }
    switch (kind & OCCURRENCE_MASK) {
    case OPTIONAL:
        out.putLiteral("?");
        break;
    case ONE_OR_MORE:
        out.putLiteral("+");
        break;
    case ZERO_OR_MORE:
        out.putLiteral("*");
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
    out.putLiteral("<!ELEMENT");
    out.putLiteral(" ");
    out.putString(*getNodeName());
    out.putLiteral(" ");
    contentModel.output(out);
    out.putLiteral(" ");
    out.putLiteral(">");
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
    // The definitions of one declaration must be written in a row, with a lone one carrying both
    // flags. For element e, a first node x gives ATTLIST e x CDATA #IMPLIED, and a last node y
    // continues with y ID #REQUIRED and the closing bracket.
    if (firstOfDeclaration) {
        out.putLiteral("<!ATTLIST");
        out.putLiteral(" ");
        // A definition left without its element declaration has no element
        // name to write.
        if (parentNode)
            out.putString(*parentNode->getNodeName());
    }
    out.putLiteral(" ");
    out.putString(*getNodeName());
    out.putLiteral(" ");
    // The check keeps the index within 1 to 8, off the null at 0. The enum and the table must stay
    // in the same order: NMTOKEN is 5 in both.
    if (attributeType >= CDATA && attributeType <= ENTITIES) {
        out.putCString(kAttributeTypes[attributeType]);
    } else if (attributeType == NOTATION || attributeType == ENUMERATION) {
        if (attributeType == NOTATION) {
            out.putLiteral("NOTATION");
            out.putLiteral(" ");
        }
        out.putLiteral("(");
        if (values) {
            std::unique_ptr<Iterator<TString<char>>> it(values->iterator());
            bool first = true;
            while (TString<char>* v = it->next()) {
                if (!first) {
                    out.putLiteral(" ");
                    out.putLiteral("|");
                }
                first = false;
                out.putString(*v);
            }
        }
        out.putLiteral(")");
    }
    out.putLiteral(" ");
    // A stored default value is written for FIXED and DEFAULT only; kind 0, the initial state,
    // writes nothing.
    switch (defaultKind) {
    case REQUIRED:
        out.putLiteral("#REQUIRED");
        break;
    case IMPLIED:
        out.putLiteral("#IMPLIED");
        break;
    case FIXED:
        out.putLiteral("#FIXED");
        out.putLiteral(" ");
        outputDefault(out);
        break;
    case DEFAULT:
        outputDefault(out);
        break;
    default:
        break;
    }
    if (lastOfDeclaration) {
        out.putLiteral(" ");
        out.putLiteral(">");
    }
}

void DtdAttlist::outputDefault(XMLOutputter& out) const {
    out.putLiteral("\"");
    // Without a value the quotes still appear, so FIXED gives #FIXED "".
    if (defaultValue)
        out.putEscaped(*defaultValue);
    out.putLiteral("\"");
}

} // namespace KBL

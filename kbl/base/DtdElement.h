#ifndef KBL_BASE_DTDELEMENT_H
#define KBL_BASE_DTDELEMENT_H

#include "kbl/base/LinkList.h"
#include "kbl/base/Node.h"

namespace KBL {

// One unit of a content model. A unit owns its child units; the root unit is
// part of its element declaration.
struct DtdECUnit {
    enum : int {
        EMPTY = 0x1,
        ANY = 0x2,
        PCDATA = 0x4,
        NAME = 0x8,
        PCDATA_GROUP = 0x10, // (#PCDATA)
        MIXED = 0x20,        // (#PCDATA|a|b)*
        SEQUENCE = 0x40,
        CHOICE = 0x80,
        OPTIONAL = 0x1000,   // ?
        ONE_OR_MORE = 0x2000, // +
        ZERO_OR_MORE = 0x4000, // *
        OCCURRENCE_MASK = 0xF000
    };

    explicit DtdECUnit(Document* doc, int k = 0)
        : document(doc), kind(k), name(nullptr), children(nullptr) {}
    DtdECUnit(const DtdECUnit&) = delete;
    DtdECUnit& operator=(const DtdECUnit&) = delete;
    ~DtdECUnit() { clear(); }

    // The name becomes an atom of the document.
    void setName(const TSubString<char>& n);
    // The unit now belongs to this one.
    void addChild(DtdECUnit* unit);
    // Deletes every child unit with its own children, then the list.
    void clear();

    void output(XMLOutputter& out) const;
    void outputChildren(XMLOutputter& out, const char* separator) const;

    Document* document;
    int kind;
    const TString<char>* name;
    LinkList<DtdECUnit>* children;
};

// An element type declaration. Its attribute definitions are its children.
class DtdElement : public Node {
public:
    DtdElement(Document* owner, const TSubString<char>* name);
    ~DtdElement() override;

    // Always null: declarations are not cloned.
    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    DtdECUnit contentModel;
};

// One attribute definition of an attribute-list declaration; the first and
// the last of a declaration are marked so that the writer can open and close
// it.
class DtdAttlist : public Node {
public:
    enum : int {
        CDATA = 1, ID, IDREF, IDREFS, NMTOKEN, NMTOKENS, ENTITY, ENTITIES, NOTATION, ENUMERATION
    };
    enum : int { REQUIRED = 1, IMPLIED, FIXED, DEFAULT };

    DtdAttlist(Document* owner, const TSubString<char>* name);
    ~DtdAttlist() override;

    // Always null: declarations are not cloned.
    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    // Replaces the default value with a copy.
    void setDefaultValue(const TSubString<char>& value);
    // Appends a copy to the enumerated names.
    void addValue(const TSubString<char>& value);

    int attributeType;
    int defaultKind;
    TString<char>* defaultValue;
    LinkList<TString<char>>* values;
    unsigned char firstOfDeclaration;
    unsigned char lastOfDeclaration;

private:
    void outputDefault(XMLOutputter& out) const;
};

} // namespace KBL

#endif

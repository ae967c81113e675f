#ifndef KBL_BASE_ELEMENT_H
#define KBL_BASE_ELEMENT_H

#include "kbl/base/Node.h"

namespace KBL {

class Attr;

// What a missing attribute reads as: one empty string for the whole program,
// never changed.
extern const TString<char> emptyAttributeValue;

// An element: its attributes are the nodes of its attribute map, its content
// its child list.
class Element : public Node {
public:
    explicit Element(Document* owner) : Node(owner, ELEMENT_NODE) {}
    ~Element() override;

    // Without deep: the names only. With deep: copies of the attributes and
    // clones of the children as well.
    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    // The value held by the attribute (no copy), or emptyAttributeValue.
    const TString<char>* getAttribute(const TString<char>& name) const;
    const TString<char>* getAttribute(const char* name) const;
    Attr* getAttributeNode(const TString<char>& name) const;
    // Changes an existing attribute in place, else adds a new one; a null
    // value gives an empty one.
    void setAttribute(const TString<char>& name, const TString<char>* value);
    void setAttribute(const char* name, const char* value);
    void setAttributeNS(const TSubString<char>& namespaceURI, const TSubString<char>& qualifiedName,
                        const TSubString<char>& value);
    // Returns the attribute of the same name that it replaced, now the
    // caller's, or null.
    Attr* setAttributeNode(Attr* attr);
    // The attribute of that name atom when the element has one; otherwise a
    // new one with an empty value, made by doc under the atom and added, in
    // the same walk of the attribute map. *added says which.
    Attr* attributeNamedOrNew(const TString<char>* atom, Document* doc, bool* added);
    // Removes and deletes the attribute; a missing one is no error.
    void removeAttribute(const TString<char>& name);
    // The attribute map when the element has one, else null; makes none.
    const NamedNodeMap* attributeMapIfAny() const { return attributesIfAny(); }
    // A new string (the caller deletes it) of the values of the direct text
    // children in order.
    TString<char>* getText() const;
};

} // namespace KBL

#endif

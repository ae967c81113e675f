#ifndef KBL_BASE_ATTR_H
#define KBL_BASE_ATTR_H

#include "kbl/base/Node.h"

namespace KBL {

// An attribute: its name is the node name and its value the node value.
// It is free (the caller's), held by exactly one attribute map (which owns
// it and names its owner element), or deleted.
class Attr final : public Node {
public:
    explicit Attr(Document* owner) : Node(owner, ATTRIBUTE_NODE), ownerElement(nullptr) {}
    // Named by an atom of the owner document, as the factories and the
    // setters make them, and marked as given rather than defaulted.
    Attr(Document* owner, const TString<char>* atom) : Node(owner, ATTRIBUTE_NODE), ownerElement(nullptr) {
        nodeName = atom;
        specified = 1;
    }
    // The node copy plus the specified flag; in no map.
    Attr(const Attr& src) : Node(src), ownerElement(nullptr) { specified = src.specified; }
    ~Attr() override;

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    Node* getOwnerElement() const { return ownerElement; }
    void setValue(const TSubString<char>& value) { setNodeValue(value); }
    // The same from units and a count, without a call through the table of
    // the node's kinds: nothing derives from an attribute.
    void setValueUnits(const char* units, unsigned length) { nodeValue.assign(units, length); }

private:
    friend class NamedNodeMap;
    Node* ownerElement;
};

} // namespace KBL

#endif

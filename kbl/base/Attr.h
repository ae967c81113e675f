#ifndef KBL_BASE_ATTR_H
#define KBL_BASE_ATTR_H

#include "kbl/base/Node.h"

namespace KBL {

// An attribute: its name is the node name and its value the node value.
// It is free (the caller's), held by exactly one attribute map (which owns
// it and names its owner element), or deleted.
class Attr final : public Node {
public:
    explicit Attr(Document* owner) : Node(owner, ATTRIBUTE_NODE) {}
    // Named by an atom of the owner document, as the factories and the
    // setters make them, and marked as given rather than defaulted.
    Attr(Document* owner, const TString<char>* atom) : Node(owner, ATTRIBUTE_NODE) {
        nodeName = atom;
        specified = 1;
    }
    // The node copy plus the specified flag; in no map.
    Attr(const Attr& src) : Node(src) { specified = src.specified; }
    ~Attr() override;

    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;

    // An attribute is no child: it has no parent node. The element that
    // holds it takes the parent's word, so that an attribute is no larger
    // than any other node.
    Node* getParentNode() const override;
    Node* getOwnerElement() const { return parentNode; }
    void setValue(const TSubString<char>& value) { setNodeValue(value); }
    // The same from units and a count, without a call through the table of
    // the node's kinds: nothing derives from an attribute.
    void setValueUnits(const char* units, unsigned length) { nodeValue.assign(units, length); }

private:
    friend class NamedNodeMap;
    void setOwnerElement(Node* element) { parentNode = element; }
};

static_assert(sizeof(void*) != 8 || sizeof(Attr) == sizeof(Node), "an attribute is a node's size");

} // namespace KBL

#endif

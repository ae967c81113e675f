#ifndef KBL_BASE_XMLDECL_H
#define KBL_BASE_XMLDECL_H

#include "kbl/base/Node.h"

namespace KBL {

// The XML declaration of a document, always its first child. The
// pseudo-attributes "version", "encoding" and "standalone" are ordinary
// attributes in its map. It has no name and is never cloned.
class XMLDecl : public Node {
public:
    explicit XMLDecl(Document* owner) : Node(owner, XML_DECL_NODE) {}
    ~XMLDecl() override;

    // Always null.
    Node* cloneNode(bool deep) const override;
    void output(XMLOutputter& out) const override;
};

} // namespace KBL

#endif

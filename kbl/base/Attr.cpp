/*
 * Copies an attribute and writes it out as name, equals sign and quoted value, passing only the
 * value through putEscaped.
 */
#include "kbl/base/Attr.h"

#include "kbl/base/XMLOutputter.h"

namespace KBL {

Attr::~Attr() {}

Node* Attr::cloneNode(bool) const { return new Attr(*this); }

Node* Attr::getParentNode() const { return nullptr; }

void Attr::output(XMLOutputter& out) const {
    out.putString(*getNodeName());
    out.putLiteral("=");
    out.putLiteral("\"");
    out.putEscaped(nodeValue);
    out.putLiteral("\"");
}

} // namespace KBL

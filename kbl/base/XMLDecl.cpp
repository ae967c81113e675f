#include "kbl/base/XMLDecl.h"

#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/XMLOutputter.h"

namespace KBL {

XMLDecl::~XMLDecl() {}

Node* XMLDecl::cloneNode(bool) const { return nullptr; }

void XMLDecl::output(XMLOutputter& out) const {
    // Only these three, in this order, whatever else the map holds.
    static const char* const kNames[] = {"version", "encoding", "standalone"};
    out.putLiteral("<?xml");
    for (const char* name : kNames) {
        if (Node* a = findAttribute(name)) {
            out.putLiteral(" ");
            a->output(out);
        }
    }
    if (!(out.options & XMLOutputter::SHORT_DECL_END))
        out.putLiteral(" ");
    out.putLiteral("?>");
}

} // namespace KBL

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
        const NamedNodeMap* map = attributesIfAny();
        if (Node* a = map ? map->getNamedItem(name) : nullptr) {
            out.putLiteral(" ");
            a->output(out);
        }
    }
    if (!(out.options & XMLOutputter::SHORT_DECL_END))
        out.putLiteral(" ");
    out.putLiteral("?>");
}

} // namespace KBL

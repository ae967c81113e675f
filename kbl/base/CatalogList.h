#ifndef KBL_BASE_CATALOGLIST_H
#define KBL_BASE_CATALOGLIST_H

#include "kbl/base/LinkList.h"

namespace KBL {

// One mapping of an identifier to a local file. Both strings are on the
// heap (new[]) and owned by the unit.
struct CatalogUnit {
    int kind;
    char* identifier;
    char* target;

    CatalogUnit(int k, const char* id, const char* tgt);
    CatalogUnit(const CatalogUnit&) = delete;
    CatalogUnit& operator=(const CatalogUnit&) = delete;
    ~CatalogUnit();
};

// The catalog the XML reader consults. Unlike a plain list it owns its
// units: its destructor deletes every unit with its strings.
class CatalogList : public LinkList<CatalogUnit> {
public:
    CatalogList() {}
    ~CatalogList() override;

    // The target of the first unit of that kind whose identifier equals the
    // given one byte for byte, or null.
    const char* find(int kind, const char* identifier);
};

} // namespace KBL

#endif

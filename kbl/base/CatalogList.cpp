/*
 * Stores catalog mappings as private copies of the given strings and looks them up by a linear
 * scan in list order.
 */
#include "kbl/base/CatalogList.h"

#include <cstring>

namespace KBL {

static char* copyText(const char* s) {
    // A null string is stored as an empty one, so strcmp in find gets no null from the
    // constructor.
    if (!s)
        s = "";
    size_t n = std::strlen(s) + 1;
    char* p = new char[n];
    std::memcpy(p, s, n);
    return p;
}

CatalogUnit::CatalogUnit(int k, const char* id, const char* tgt)
    : kind(k), identifier(copyText(id)), target(copyText(tgt)) {}

CatalogUnit::~CatalogUnit() {
    delete[] identifier;
    delete[] target;
}

CatalogList::~CatalogList() {
    while (CatalogUnit* u = this->removeFirst())
        delete u;
}

const char* CatalogList::find(int kind, const char* identifier) {
    Iterator<CatalogUnit>* it = this->iterator();
    const char* found = nullptr;
    while (CatalogUnit* u = it->next()) {
        if (u->kind == kind && std::strcmp(u->identifier, identifier) == 0) {
            found = u->target;
            break;
        }
    }
    // The iterator is a heap object, so the match above breaks out to here instead of returning.
    delete it;
    return found;
}

} // namespace KBL

/*
 * Defines the shared implementation object and answers feature queries, testing the version first,
 * so "2.0" is refused even for "XML".
 */
#include "kbl/base/DOMImplementation.h"

namespace KBL {

DOMImplementation theDOMImplementation;

DOMImplementation::~DOMImplementation() {}

bool DOMImplementation::hasFeature(const TSubString<char>& feature,
                                   const TSubString<char>& version) const {
    if (version.length() != 0 && !version.equals("1.0"))
        return false;
    return feature.equals("XML") || feature.equals("HTML");
}

} // namespace KBL

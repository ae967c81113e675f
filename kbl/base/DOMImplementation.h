#ifndef KBL_BASE_DOMIMPLEMENTATION_H
#define KBL_BASE_DOMIMPLEMENTATION_H

#include "kbl/base/TString.h"

namespace KBL {

// The object a document is made by. It has no state, so one instance may
// serve every document.
class DOMImplementation {
public:
    virtual ~DOMImplementation();
    // True for the features "XML" and "HTML" at version "1.0" or an empty
    // version; exact, case-sensitive comparisons.
    virtual bool hasFeature(const TSubString<char>& feature, const TSubString<char>& version) const;
};

// The implementation of every document made without naming one.
extern DOMImplementation theDOMImplementation;

} // namespace KBL

#endif

#ifndef KBL_BASE_DOMEXCEPTION_H
#define KBL_BASE_DOMEXCEPTION_H

namespace KBL {

// The failure of the tree operations: a bare code, thrown and caught by
// value. It records no source unit, unlike the library's other exceptions.
struct DOMException {
    enum : unsigned short {
        NOT_FOUND_ERR = 8,
        // Writing a tree failed in its output flow.
        OUTPUT_ERR = 1003
    };

    unsigned short code;
};

} // namespace KBL

#endif

/*
 * Small helpers for strings, unit arrays and ordered pairs; array counts are in elements, not
 * bytes.
 */
#include "kbl/base/Units.h"

#include <cstring>

namespace KBL {

unsigned charLength(const char* s) {
    return static_cast<unsigned>(std::strlen(s));
}

unsigned short* copyUShorts(unsigned short* dst, const unsigned short* src, unsigned n) {
    // memcpy needs valid pointers even for zero bytes, so an empty range may pass null only
    // because of this test.
    if (n)
        std::memcpy(dst, src, n * sizeof(unsigned short));
    return dst;
}

unsigned int* moveUInts(unsigned int* dst, const unsigned int* src, unsigned n) {
    if (n)
        std::memmove(dst, src, n * sizeof(unsigned int));
    return dst;
}

void orderPair(unsigned* low, unsigned* high, unsigned a, unsigned b) {
    if (a > b) {
        *low = b;
        *high = a;
    } else {
        *low = a;
        *high = b;
    }
}

} // namespace KBL

#ifndef KBL_BASE_UNITS_H
#define KBL_BASE_UNITS_H

namespace KBL {

// Number of bytes before the first 0 byte.
unsigned charLength(const char* s);
// Copies n 16-bit units; the ranges must not overlap.
unsigned short* copyUShorts(unsigned short* dst, const unsigned short* src, unsigned n);
// Moves n 32-bit units between possibly overlapping ranges.
unsigned int* moveUInts(unsigned int* dst, const unsigned int* src, unsigned n);
// Stores the smaller of a and b at low and the larger at high.
void orderPair(unsigned* low, unsigned* high, unsigned a, unsigned b);

} // namespace KBL

#endif

#ifndef EDITOR_APP_UPDATE_DECIMALVALUE_H
#define EDITOR_APP_UPDATE_DECIMALVALUE_H

// A decimal text read as atoi reads it (leading blanks, an optional sign,
// digits up to the first other character; 0 without digits), answered in 64
// bits so that no text overflows: a value beyond 2^32 - 1 is held at 2^32.
// *negative tells a minus sign before non-zero digits.
unsigned long long decimalValue(const char* text, unsigned length, bool* negative);

#endif

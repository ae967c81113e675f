/*
 * Parses a decimal number without overflow by capping it.
 */
#include "editor/app/update/DecimalValue.h"

unsigned long long decimalValue(const char* text, unsigned length, bool* negative) {
    const char* p = text;
    const char* end = text + length;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool minus = false;
    if (p < end && (*p == '+' || *p == '-'))
        minus = *p++ == '-';
    unsigned long long v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // v is at most 2^32 before each digit, so v * 10 + 9 fits 64 bits easily: 4294967295 stays
        // as it is, 42949672960 ends at 2^32.
        if (v > 0xFFFFFFFFull)
            v = 0x100000000ull; // held beyond every 32-bit count
    }
    *negative = minus && v != 0;
    return v;
}

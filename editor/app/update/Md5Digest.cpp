/*
 * Writes the digest as text, two digits for each byte: 0x3A gives "3a".
 */
#include "editor/app/update/Md5Digest.h"

std::string Md5Digest::toHex() const {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < valueLength; ++i) {
        out.push_back(kDigits[value[i] >> 4]);
        out.push_back(kDigits[value[i] & 15]);
    }
    return out;
}

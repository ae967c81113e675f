#include "tools/userdic/compiler/CommandArguments.h"

namespace userdic {

namespace {

// UTF-8 into UTF-16; a malformed byte becomes U+FFFD.
std::u16string fromUtf8(const char* s) {
    std::u16string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        unsigned c = *p++;
        int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && more == 0) {
            out += u'\uFFFD';
            continue;
        }
        if (more)
            c &= 0x3F >> more;
        for (; more > 0; --more) {
            if ((*p & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace

std::vector<std::u16string> commandArguments(int argc, char** argv) {
    std::vector<std::u16string> out;
    for (int i = 0; i < argc; ++i)
        out.push_back(fromUtf8(argv[i]));
    return out;
}

} // namespace userdic

// Reads fuzzed bytes as a text file in each encoding choice and detected,
// then normalises the line ends. Every result must be well-formed
// Shift-JIS: no NUL byte and no lead byte without its trail byte.

#include "editor/formats/TextFileReader.h"

#include <cstdint>
#include <string>

namespace {

void checkShiftJis(const KBL::TString<char>& text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    unsigned n = text.length();
    for (unsigned i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (c == 0)
            __builtin_trap();
        if ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 >= n)
                __builtin_trap();
            unsigned char t = p[++i];
            if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int choice = 0; choice <= 10; ++choice) {
        KBL::TString<char> text;
        textFromBytes(bytes, choice, &text);
        checkShiftJis(text);
        normalizeLineEnds(&text);
        checkShiftJis(text);
    }
    return 0;
}

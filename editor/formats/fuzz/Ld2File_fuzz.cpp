// The LD2 reader of the braille file converter on fuzzed bytes.

#include "OlderFormatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOlderFormat(Ld2BrailleFile, data, size);
    return 0;
}

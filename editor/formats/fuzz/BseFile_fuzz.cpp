// The BSE and NAB reader of the braille file converter on fuzzed bytes.

#include "OlderFormatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOlderFormat(BseBrailleFile, data, size);
    return 0;
}

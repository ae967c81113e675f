// Reads fuzzed bytes as a BES file, as the converter's BES form and as a
// .dyx text. Any crash, over-read or undefined behaviour is a finding; a
// refused file is fine. What reads back is written again and must read
// back once more.

#include "editor/formats/BesFile.h"
#include "editor/formats/LegacyConverter.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BesFile file;
    if (file.readBytes(data, size) && file.pageCount > 0) {
        std::string again;
        file.toBytes(&again);
        BesFile back;
        if (!back.readBytes(reinterpret_cast<const unsigned char*>(again.data()), again.size()))
            __builtin_trap();
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    LegacyConverter converter;
    std::string dyx;
    converter.brailleBytesToDyx(bytes, "char/line:32\nline/page:22\nmode:BR_E2_J\n", static_cast<int>(size % 2), &dyx);
    ConvertedDocument record;
    converter.readDyxBytes(bytes, &record, static_cast<int>(size % 3), static_cast<int>(size % 2));
    std::string bes;
    converter.dyxToBrailleBytes(bytes, &bes);
    return 0;
}

// Fuzzed bytes read as .dyx into a converted document and written as a
// native document: heads and paragraphs of any shape are written whole.

#include "editor/formats/LegacyConverter.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    LegacyConverter converter;
    ConvertedDocument record;
    converter.readDyxBytes(bytes, &record, static_cast<int>(size % 3), static_cast<int>(size % 2));
    ConverterLayout layout;
    std::string xml;
    converter.xmlDocumentBytes(record, layout, static_cast<int>(size % 2), &xml);
    if (xml.compare(xml.size() - 8, 8, "</doc>\r\n") != 0)
        __builtin_trap();
    return 0;
}

// Reads fuzzed bytes as a structured-text file and, when its shape is
// accepted, converts it into a document with its information and links.
// Any crash, over-read or undefined behaviour is a finding; a refused file
// is fine.

#include "editor/engine/editing/Document.h"
#include "editor/formats/SbtifReader.h"
#include "editor/formats/fuzz/FuzzDocument.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    SbtifReader reader;
    if (reader.readBytes(bytes) == SbtifReader::Read) {
        std::unique_ptr<EditingSession> session = fuzzDocument();
        Document& doc = session->document();
        importSbtifInfo(doc, reader);
        convertSbtifBody(doc, reader, nullptr);
        resolveSbtifLinks(doc);
    }
    hiraganaToKatakana(bytes);
    return 0;
}

// Imports fuzzed bytes as the Shift-JIS text of an HTML file, once at the
// end of a document and once before its first paragraph, and reads them as
// an HTML file's bytes. Any crash, over-read, endless scan or undefined
// behaviour is a finding.

#include "editor/engine/editing/Document.h"
#include "editor/formats/HtmlImporter.h"
#include "editor/formats/TextFileReader.h"
#include "editor/formats/fuzz/FuzzDocument.h"
#include "editor/model/tree/DocumentModel.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<EditingSession> session = fuzzDocument();
    Document& doc = session->document();
    KBL::TString<char> text(bytes.data(), static_cast<unsigned>(bytes.size()));
    HtmlImporter atEnd(text, doc.editor(0), nullptr);
    atEnd.run();
    HtmlImporter before(text, doc.editor(0), doc.model()->firstPara());
    before.run();
    KBL::TString<char> decoded;
    htmlTextFromBytes(bytes, &decoded);
    return 0;
}

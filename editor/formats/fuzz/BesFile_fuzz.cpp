// Reads fuzzed bytes as a BES file, as the converter's BES form and as a
// .dyx text. Any crash, over-read or undefined behaviour is a finding; a
// refused file is fine. What reads back is written again and must read
// back once more, and becomes the paragraphs and running heads of a new
// document, which keeps at least one paragraph.

#include "editor/formats/BesFile.h"
#include "editor/formats/LegacyConverter.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/testsupport/ModelFixture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The new document opening a file starts from, without translator: the
// running heads and book information then get no kana.
void toNewDocument(BesFile& file) {
    static const std::string kOpening =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info>"
        "<header><para page=\"global\"><k>a</k><h>a</h><b show=\"1\" pagenum=\"right\">a</b></para></header>"
        "<footer/><body><para><k>a</k><h>a</h><b>a</b></para></body></doc>";
    std::unique_ptr<DocumentModel> model = makeModel(kOpening);
    if (!model)
        __builtin_trap();
    Document document(std::move(model), Document::Services());
    file.toDocument(*document.model(), *document.editor(2), 2);
    if (document.model()->paraCount() == 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BesFile file;
    if (file.readBytes(data, size) && file.pageCount > 0) {
        std::string again;
        file.toBytes(&again);
        BesFile back;
        if (!back.readBytes(reinterpret_cast<const unsigned char*>(again.data()), again.size()))
            __builtin_trap();
        toNewDocument(file);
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

#ifndef KBL_BENCH_EDITORDOCUMENT_H
#define KBL_BENCH_EDITORDOCUMENT_H

// A generated Shift_JIS document shaped like the editor's files, shared by
// the benchmarks that read XML.

#include <string>

namespace KBLBench {

// Paragraphs, each with text, kana and braille layers and attributes, until
// the document holds at least `targetBytes` bytes.
inline std::string makeEditorDocument(size_t targetBytes)
{
    // Kanji-kana text, its reading in kana and braille cells as the editor
    // writes them; the trail bytes 0x5C and 0x7C appear as in real text.
    const char* text = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7\x81\x42"
                       "\x95\x5c\x8e\xa6\x82\xb7\x82\xe9\x8e\x9a\x91\x7c\x82\xf0\x8a\x6d\x94\x46";
    const char* kana = "\x82\xc9\x82\xd9\x82\xf1\x82\xb2\x82\xcc \x82\xd4\x82\xf1\x82\xb5\x82\xe5"
                       "\x82\xa4\x82\xc5\x82\xb7\x81\x42";
    const char* braille = "\"YDMH @ @R8 &amp;V 4 ;?7 @A=";
    std::string doc = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                      "<!DOCTYPE vorel SYSTEM \"vorel6.dtd\">\n"
                      "<vorel version=\"6.0\" bpl=\"32\" lpp=\"22\">\n";
    for (unsigned i = 0; doc.size() < targetBytes; ++i) {
        std::string n = std::to_string(i);
        doc += "<para id=\"p" + n + "\" style=\"" + std::to_string(i % 7) +
               "\" indent=\"2\" align=\"left\" page=\"" + std::to_string(i / 20) + "\">\n";
        doc += "<text lang=\"ja\">";
        for (int k = 0; k < 3; ++k)
            doc += text;
        doc += "&amp;</text>\n<kana mode=\"auto\">";
        for (int k = 0; k < 3; ++k)
            doc += kana;
        doc += "</kana>\n<braille cells=\"" + std::to_string(24 * 3) + "\">";
        for (int k = 0; k < 3; ++k)
            doc += braille;
        doc += "</braille>\n</para>\n";
    }
    doc += "</vorel>\n";
    return doc;
}

} // namespace KBLBench

#endif

#ifndef EDITOR_FORMATS_SBTIFREADER_H
#define EDITOR_FORMATS_SBTIFREADER_H

#include "editor/model/files/PathString.h"

#include <string>

class Document;

namespace KBL {
class Document;
class Element;
} // namespace KBL

// A structured-text file: XML whose root `sbtif` holds `info` (the
// document information), `header` (not read) and `body` (typed paragraphs,
// tables and inline markup). The reader checks the file's shape and keeps
// the parsed tree for the conversion.
class SbtifReader {
public:
    enum Status { Read = 0, NoPath = 1, CannotOpen = 2, NotXml = 3, NotSbtif = 4 };

    SbtifReader() = default;
    ~SbtifReader();
    SbtifReader(const SbtifReader&) = delete;
    SbtifReader& operator=(const SbtifReader&) = delete;

    int read(const PathString& path);
    int readBytes(const std::string& bytes);

    KBL::Document* document = nullptr; // owned
    KBL::Element* info = nullptr;
    KBL::Element* header = nullptr;
    KBL::Element* body = nullptr;

private:
    void drop();
};

// The conversion of a read file into a document through its text-layer
// editor (the operations of the document's structured-text open and
// insert).

// Each `para` and each table row of the body becomes a paragraph, before
// `before` or at the end of the body; true when one was made. Paragraphs
// carry the file's identifiers as `sbtif_id` and `sbtif_idref` until the
// links are resolved.
bool convertSbtifBody(Document& doc, const SbtifReader& reader, KBL::Element* before);
// The text of each known `info` child into the document property of the
// same number.
void importSbtifInfo(Document& doc, const SbtifReader& reader);
// Index paragraphs pointing at a paragraph of the file get `refid` = that
// paragraph's id; then the file's identifiers go from every paragraph.
void resolveSbtifLinks(Document& doc);

// The property names of the `info` children, property numbers 0 to 17.
extern const char* const kSbtifInfoNames[18];

// Shift-JIS hiragana to katakana for readings; other characters are
// copied, and a lead byte without its trail ends the text.
std::string hiraganaToKatakana(const std::string& text);

#endif

#ifndef EDITOR_BRAILLE_DYXDOCUMENT_H
#define EDITOR_BRAILLE_DYXDOCUMENT_H

#include "editor/model/files/PathString.h"

#include <string>
#include <vector>

class Line;

// One line of a .dyx braille text: its kind letter and its text (braille
// ASCII in the braille section, Shift_JIS in the text and kana sections).
struct DyxLine {
    enum Kind {
        Head = 0,         // T: the page's running head
        PageEnd = 1,      // P: ends its paragraph and its page
        ParagraphEnd = 2, // R: ends its paragraph
        Continued = 3,    // C: the paragraph goes on
        Footer = 4,       // f
        Title = 5,        // t
        Heading1 = 6,     // 1..4
        List1 = 10,       // x, y, z
        Rule = 13,        // -
        Index = 14,       // i
        KindCount = 15
    };

    DyxLine() : kind(ParagraphEnd), line(nullptr) {}

    void setText(const std::string& value) { text = value; }
    // The extended kind of a line of a paragraph of the given style type.
    void setKindFromStyle(int styleType);
    // The kind's letter; 'R' for a kind outside the table.
    static char letter(int kind);

    int kind;
    std::string text;
    // The laid-out line the record was made from; null for an empty slot.
    // Not owned, and only valid while that layout stands.
    const Line* line;
};

// Formatted braille pages with their text and kana lines, written as .dyx.
// The three sections hold linesPerPage x pageCount lines each, page after page.
class DyxDocument {
public:
    DyxDocument(int linesPerPage, int pageCount);

    // The line of a section, by page and line from 0.
    DyxLine& brailleLine(int page, int line) { return braille[index(page, line)]; }
    DyxLine& textLine(int page, int line) { return text[index(page, line)]; }
    DyxLine& kanaLine(int page, int line) { return kana[index(page, line)]; }

    // False when the mode is no translation rule 1-8.
    bool toBytes(std::string* out) const;
    // False when the file cannot be created or written.
    bool write(const PathString& path) const;

    std::string version;
    int mode;
    int cellsPerLine;
    int linesPerPage;
    int pageCount;
    bool header;
    bool pageNumbers;
    int firstPageNumber;
    bool hasTenji;
    bool hasText;
    bool hasKana;
    // The "#dyxx" dialect with the line kinds beyond T, P, R and C.
    bool extended;
    std::vector<DyxLine> braille;
    std::vector<DyxLine> text;
    std::vector<DyxLine> kana;

private:
    size_t index(int page, int line) const { return static_cast<size_t>(page) * linesPerPage + line; }
};

// The names of the translation rules 1-8 in "#mode:" lines; null outside.
const char* dyxModeName(int mode);

#endif

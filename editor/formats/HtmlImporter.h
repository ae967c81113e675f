#ifndef EDITOR_FORMATS_HTMLIMPORTER_H
#define EDITOR_FORMATS_HTMLIMPORTER_H

#include "kbl/base/TString.h"

class Editor;

namespace KBL {
class Element;
}

// Turns the Shift-JIS text of an HTML file into paragraphs of the text
// layer: headings become heading styles, list items list styles with their
// intro marks, rules rule paragraphs, everything else plain paragraphs. It
// is a small scanner over a fixed set of tag and entity names, not an HTML
// parser: attributes are ignored, scripts and style sheets dropped, and a
// name is recognised by the table name it begins with (so PRE counts as P).
class HtmlImporter {
public:
    // The source text is not owned and must outlive the importer; the new
    // paragraphs go before `before`, or at the end of the body when null.
    HtmlImporter(const KBL::TSubString<char>& source, Editor* textEditor, KBL::Element* before);
    ~HtmlImporter();
    HtmlImporter(const HtmlImporter&) = delete;
    HtmlImporter& operator=(const HtmlImporter&) = delete;

    // Scans the whole text; true when at least one paragraph was made.
    bool run();

    // Paragraph kinds of the scan.
    enum Kind {
        BeforeBody = 0, TitleKind = 1, Plain = 2, Heading1 = 3, Ordered1 = 7, Unordered1 = 10, FirstOrdered1 = 13,
        ListItem1 = 16, Rule = 19, KindCount = 20
    };

private:
    void scan();
    void addChar(char c);
    void emit(int kind);
    void startTag(int tag);
    void endTag(int tag);
    void openList(int firstKind, int returnKind);
    void skipPast(const char* terminator);

    Editor* editor;
    KBL::Element* insertBefore;
    const KBL::TSubString<char>& text;
    unsigned pos = 0;
    KBL::TString<char> collected;
    bool inTitle = false;
    bool inBody = false;
    bool inScript = false;
    bool inStyle = false;
    int kind = BeforeBody;
    int depth = 0;
    int returnKind[3] = {0, 0, 0};
    bool produced = false;
};

#endif

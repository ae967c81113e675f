#ifndef KBL_BASE_XMLOUTPUTTER_H
#define KBL_BASE_XMLOUTPUTTER_H

#include "kbl/base/TString.h"

namespace KBL {

class OFlow;

// Writes the pieces of XML text that the nodes' output operations produce
// into an output flow, byte for byte: it converts nothing and adds no line
// breaks. The flow is borrowed; the outputter never opens, flushes or closes
// it.
class XMLOutputter {
public:
    // Option bits.
    enum : unsigned {
        // Every start tag carries the element's names in brackets.
        DEBUG_NAMES = 0x01,
        // The escape table that also turns the marker bytes 0x01 and 0x02
        // into "&" and ";".
        MARKER_ESCAPES = 0x04,
        // An empty-element tag is closed by " />".
        SPACE_BEFORE_EMPTY_END = 0x08,
        // The XML declaration is closed by "?>" without a space before it.
        SHORT_DECL_END = 0x10,
        // An empty element marked explicitEndTag gets a start and an end tag.
        EXPLICIT_END_TAGS = 0x20
    };

    explicit XMLOutputter(OFlow* target, unsigned opts = 0) : flow(target), options(opts) {}
    virtual ~XMLOutputter();

    virtual void putChar(char c);
    // One block write; the count the flow reports is not checked.
    virtual void putString(const TSubString<char>& s);
    virtual void putCString(const char* s);
    // Replaces the markup characters (and, under MARKER_ESCAPES, the marker
    // bytes) by references; every other byte, 0x00 and control bytes such
    // as 0x0B included, goes out unchanged. Runs without such characters
    // go out in one block write each.
    virtual void putEscaped(const TSubString<char>& s);

    // A literal piece of markup, written as one block write; its length is
    // known at compile time, so nothing is counted.
    template <unsigned N> void putLiteral(const char (&s)[N]) { putBlock(s, N - 1); }

    // Content that is written unescaped but must not close its construct
    // early, or the result could not be read back. Text that is safe as it
    // stands goes out unchanged in one block.
    //
    // A comment may neither hold "--" nor end in "-": a space is written
    // after each such dash.
    void putCommentText(const TSubString<char>& s);
    // "]]>" inside a CDATA section ends the section after "]]" and opens a
    // new one for ">", which reads back as the same text.
    void putCDATAText(const TSubString<char>& s);
    // "?>" inside a processing instruction's data gets a space after "?".
    void putPIData(const TSubString<char>& s);

    OFlow* flow;
    unsigned options;

private:
    void putBlock(const char* p, unsigned n);
};

} // namespace KBL

#endif

#ifndef KBL_BASE_XMLPARSERSRC_H
#define KBL_BASE_XMLPARSERSRC_H

#include "kbl/base/NDLinkList.h"
#include "kbl/base/TString.h"

namespace KBL {

// The XML parser reads characters from a stack of input sources: the
// document text (already Shift_JIS) at the bottom and, on top of it, the
// replacement text of every entity reference being read. The stack reads as
// one stream: when the top source is read to its end it is popped and
// reading goes on in the source below, with no boundary in between.

// One input source. The unit reads `text` from `cur` to `end`; it deletes
// `text` only when it owns it (the document text), never an entity's
// replacement text, which belongs to the entity.
class XMLParserSrcUnit : public NDLinkListNode<XMLParserSrcUnit> {
public:
    // An owned copy of `length` bytes.
    XMLParserSrcUnit(const char* name, const char* bytes, unsigned length);
    // Reads `text` in place; the text must outlive the unit and not change.
    XMLParserSrcUnit(TString<char>* text, const char* name);
    // Reads `length` bytes in place, under the same terms; `text` is null.
    static XMLParserSrcUnit* borrowing(const char* name, const char* bytes, unsigned length);
    // Reads `length` bytes of a block from the C heap in place and frees the
    // block with itself: the reader hands over what it read or converted
    // instead of copying it. `text` is null.
    static XMLParserSrcUnit* adopting(const char* name, unsigned char* block, unsigned length);
    ~XMLParserSrcUnit() override;

    unsigned remaining() const { return static_cast<unsigned>(end - cur); }
    bool isExhausted() const { return cur >= end; }

    // Borrowed and never read: it only tells a debugger what the unit reads.
    const char* name;
    TString<char>* text;
    bool ownsText;
    // Invariant: text's data <= cur <= end == text's data + text's length.
    const char* end;
    const char* cur;

private:
    // The block taken over by adopting, else null.
    unsigned char* adopted;

    struct Borrowed {};
    XMLParserSrcUnit(const char* name, const char* bytes, unsigned length, Borrowed);
    XMLParserSrcUnit(const XMLParserSrcUnit&) = delete;
    XMLParserSrcUnit& operator=(const XMLParserSrcUnit&) = delete;
};

class XMLParserSrc;

// A scan position: a unit of a source stack and a pointer into its text.
// Scanning moves a copy of the reading point without consuming anything and
// then commits it or drops it. A null unit means the end of all input.
struct SrcPosition {
    XMLParserSrc* source;
    XMLParserSrcUnit* unit;
    const char* pointer;
};

// The source stack of one parse. It owns its units: popping them through the
// list's stretch removals, clearing or destroying it deletes them. The top
// (the list's last unit) is the source read first.
class XMLParserSrc : public NDLinkList<XMLParserSrcUnit> {
public:
    XMLParserSrc() : NDLinkList<XMLParserSrcUnit>(true) {}

    // The top unit (the list's last), or null; read on every character the
    // parser looks at, so without a virtual call.
    XMLParserSrcUnit* top() const { return static_cast<XMLParserSrcUnit*>(chain.tail); }

    // Consumes n characters, popping and deleting units read to their end.
    // False when the input ended before n characters were consumed.
    bool skip(unsigned n);
    // Moves the position past exhausted units, each time to the reading
    // point of the unit below; with no unit below the unit becomes null.
    void advance(SrcPosition* pos);
    // Makes the position the reading point: the units above its unit are
    // popped, and its unit too when the position is at its end. True when
    // input remains.
    bool commit(SrcPosition* pos);

    // The reading point as a position (unit null when nothing remains).
    SrcPosition position();
    // Characters left on the whole stack.
    unsigned remaining();
    // Number of units on the stack.
    unsigned depth();

private:
    // Pops the top unit and deletes it.
    void popTop();
};

} // namespace KBL

#endif

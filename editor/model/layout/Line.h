#ifndef EDITOR_MODEL_LAYOUT_LINE_H
#define EDITOR_MODEL_LAYOUT_LINE_H

#include "editor/model/tree/Bp.h"
#include "kbl/base/BlockPool.h"
#include "kbl/base/NDLinkList.h"
#include "kbl/base/TString.h"

#include <cstddef>

class BrailleSpeech;
class LayerFormatter;
class Line;
class Page;

namespace KBL {
class Element;
class Node;
} // namespace KBL

// One run of bytes of a line inside one text node of the document tree. A
// unit points into the tree and owns none of it: after any change of the
// tree the layout is made again before units are used.
class LineUnit : public KBL::NDLinkListNode<LineUnit> {
public:
    static constexpr unsigned kSelected = 0x4000;        // display units only
    static constexpr unsigned kCandidateMask = 0xF0000;  // reading-candidate bits of its characters

    LineUnit(Line* owner, KBL::Node* node, unsigned offset, unsigned attributes, int length);
    // A layout makes and drops units by the hundred thousand: small blocks.
    static void* operator new(std::size_t bytes) { return KBL::BlockPool::take(bytes); }
    static void operator delete(void* block, std::size_t bytes) { KBL::BlockPool::give(block, bytes); }
    // The same run of the same line, with further attribute bits.
    LineUnit(const LineUnit& unit, unsigned extraAttributes);
    ~LineUnit() override;
    // Makes a unit of an earlier layout over into the given one, as if new:
    // a whole layout of a book reuses the units of the layout it replaces
    // instead of giving them back and taking them again.
    void reset(Line* owner, KBL::Node* node, unsigned offset, unsigned attributes, int length);

    // Display column after the first n bytes, starting at startColumn.
    int columnAfter(int startColumn, int n) const;
    int endColumn(int startColumn) const { return columnAfter(startColumn, len); }
    // Byte offset in the unit for a display column. Inside the gap a TAB
    // opens the nearer side wins; a column before the start or at or after
    // the end gives the unit length. Two-byte characters are the caller's.
    int offsetAtColumn(int startColumn, int column) const;
    // True when the unit's node is not (or no longer) part of a tree.
    bool isDetachedNode() const;
    // The unit's first byte inside its node's text.
    const char* text() const;

    Line* line;               // not owned
    Bp bp;                    // the unit's start; bp.lu is the unit itself
    unsigned attr;
    int len;
    // The ruby reading when the unit starts a ruby base text, else null;
    // it lives in the tree like the unit's text.
    const KBL::TString<char>* ruby;
};

// An accessibility object of a line; the line owns it and disconnects it
// from its clients before deleting it.
class LineAccessible {
public:
    virtual ~LineAccessible() {}
    virtual void disconnect() = 0;
};

// One laid-out line of a layer: its units in text order, its indents and
// tab unit, and a flag word. Body lines are linked in the owning
// formatter's list; running heads and fold lines hang from their page.
//
// Who deletes whom: the line owns its start and end positions, its units,
// its display units and its accessibility object; the formatter, the page
// and the paragraph are not owned.
class Line : public KBL::NDLinkListNode<Line> {
public:
    // The flag word. Bits 0-3 hold the paragraph's translation rule.
    static constexpr unsigned kLangMask = 0x0000000F;
    static constexpr unsigned kSource = 0x10;          // this layer element is a translation source
    static constexpr unsigned kNewPage = 0x20;         // the paragraph begins a page
    static constexpr unsigned kNextNewPage = 0x40;     // the following paragraph begins a page
    static constexpr unsigned kFirstLine = 0x80;       // first line of its paragraph
    static constexpr unsigned kLastLine = 0x100;       // last line of its paragraph
    static constexpr unsigned kFold = 0x200;
    static constexpr unsigned kHeader = 0x400;
    static constexpr unsigned kFooter = 0x800;
    static constexpr unsigned kEvenPage = 0x1000;      // running head from an even-page item
    static constexpr unsigned kUniqPage = 0x2000;      // running head from a page-specific item
    static constexpr unsigned kHasDisplayUnits = 0x4000;
    static constexpr unsigned kCaret = 0x8000;         // holds the caret while nothing is selected
    static constexpr unsigned kLayer0NotSource = 0x100000;
    static constexpr unsigned kLayer1NotSource = 0x200000;
    static constexpr unsigned kLayer2NotSource = 0x400000;

    enum Kind { kBody = 0, kHeaderLine = 1, kFooterLine = 2, kFoldLine = 3 };

    Line(LayerFormatter* formatter, KBL::Node* startNode, unsigned startOffset, KBL::Element* xElement,
         KBL::Element* paragraph, KBL::Node* specialNode, unsigned flags, bool isSource, bool newPage,
         bool nextNewPage, bool firstLine, int paraIndent, int lineHeadIndent, int lineBottomIndent,
         int tabUnit, bool layer0NotSource, bool layer1NotSource, bool layer2NotSource, int styleType);
    ~Line() override;
    // Makes a line of an earlier layout over into the given one, as if new,
    // with the same arguments as the constructor; its units go to `spare`
    // (in order, behind any already there) for the caller to reuse.
    void reset(LayerFormatter* formatter, KBL::Node* startNode, unsigned startOffset, KBL::Element* xElement,
               KBL::Element* paragraph, KBL::Node* specialNode, unsigned flags, bool isSource, bool newPage,
               bool nextNewPage, bool firstLine, int paraIndent, int lineHeadIndent, int lineBottomIndent,
               int tabUnit, bool layer0NotSource, bool layer1NotSource, bool layer2NotSource, int styleType,
               KBL::NDLinkList<LineUnit>& spare);
    // A layout makes and drops lines by the ten thousand: small blocks.
    static void* operator new(std::size_t bytes) { return KBL::BlockPool::take(bytes); }
    static void operator delete(void* block, std::size_t bytes) { KBL::BlockPool::give(block, bytes); }

    // ---- filling, by the formatter
    void addUnit(LineUnit* unit);
    void setEndBp(KBL::Node* node, unsigned offset);
    void setFoldFlag() { default_attr |= kFold; }
    void setHeaderFlag() { default_attr |= kHeader; }
    void setFooterFlag() { default_attr |= kFooter; }
    void setEvenPageFlag() { default_attr |= kEvenPage; }
    void setUniqPageFlag() { default_attr |= kUniqPage; }
    void setLastLineFlag() { default_attr |= kLastLine; }
    void setHasDisplayUnitsFlag(bool on) { setFlag(kHasDisplayUnits, on); }
    void setCaretFlag(bool on) { setFlag(kCaret, on); }

    // ---- queries; none of them allocates
    // Header wins over footer, footer over fold.
    int kind() const;
    // The position kind of the line's positions: body 1, header 2, footer 3,
    // fold 4.
    int ptype() const { return kind() + 1; }
    // The style column's index: 13 header, 14 footer, 15 fold, else the
    // paragraph style type.
    int displayStyle() const;
    int lang() const;
    int headIndent() const;
    void getLayerFlags(bool* layer0, bool* layer1, bool* layer2) const;
    LineUnit* firstUnit() const { return units.first(); }
    LineUnit* lastUnit() const { return units.last(); }
    // The display units while part of the line is selected, else the units.
    LineUnit* firstDisplayUnit() const;
    int textLength() const;
    Line* nextInPage() const;
    // The line's number on its page in slot order; *pageOut gets the page.
    int numberInPage(Page** pageOut) const;
    // The byte offset of a text position from the line's start; *unitOut
    // gets the unit holding it (an offset between two units belongs to the
    // first) and *columnOut its display column. Neither found: null unit
    // and the line's length.
    int unitAtOffset(const KBL::BufferPointer& pos, LineUnit** unitOut, int* columnOut) const;

    // ---- texts; each replaces out
    void unitText(KBL::TString<char>& out) const;
    // The indent and the text, cut to the columns per line without
    // splitting a two-byte character; a line cut exactly at the width takes
    // up to `trailing` following spaces along.
    void textImage(KBL::TString<char>& out, int trailing) const;
    // The text alone, cut to the width between the indents.
    void fittedText(KBL::TString<char>& out, int trailing) const;
    // A braille line read aloud: the cell readings separated by TABs, then
    // a TAB, the line end marker and a TAB. Empty outside the braille layer.
    void spokenText(KBL::TString<char>& out, const BrailleSpeech& reader) const;
    // The reading at one byte of the text (no indent), or the marker before
    // the start, at the end or past it.
    void spokenCharAt(int column, KBL::TString<char>& out, const BrailleSpeech& reader) const;

    // ---- selection marking: the display units split at the selection
    void markSelectedBetween(const Bp& begin, const Bp& end);
    void markSelectedFrom(const Bp& begin);
    void markSelectedUntil(const Bp& end);
    void markAllSelected();
    void clearDisplayUnits();

    LayerFormatter* formatter;  // not owned
    Page* page;                 // the page that shows the line
    Bp start_bp;                // where the text begins; lu is the first unit
    Bp* end_bp;                 // null until set, then the line's own end position
    KBL::Element* x_element;    // the layer element; null for fold lines
    KBL::Element* para;         // null for fold lines
    unsigned default_attr;
    int pst;                    // paragraph style type, 12 for none
    KBL::NDLinkList<LineUnit> units;
    KBL::NDLinkList<LineUnit> display_units;
    int para_indent;
    int line_head_indent;
    int line_bottom_indent;
    int tab_unit;
    KBL::Node* special_node;    // generated text shown by the line; not owned
    Line* prev_physical_line;   // slot order across pages
    Line* next_physical_line;
    LineAccessible* acc;        // owned

private:
    // The flags a new line takes from its arguments, made or made over.
    // Disconnects and deletes the line's accessible object, if any.
    void dropAccessible();
    void setMadeFlags(bool isSource, bool newPage, bool nextNewPage, bool firstLine, bool layer0NotSource,
                      bool layer1NotSource, bool layer2NotSource);
    // Where end_bp points once set: part of the line, so that no line needs
    // a block of its own for it.
    Bp end_pos;

    void setFlag(unsigned bit, bool on) { default_attr = on ? default_attr | bit : default_attr & ~bit; }
    void beginMarking();
    void copyUnit(const LineUnit* unit, bool selected);
    void splitUnit(const LineUnit* unit, int d, bool firstSelected, bool secondSelected);
    // Adds a display unit [from, to) of the unit's bytes.
    void addPart(const LineUnit* unit, int from, int to, bool selected);
    int offsetInUnit(const Bp& pos) const;
    // The one walk behind every marking: a null begin selects from the
    // line's start, a null end up to its end.
    void markRange(const Bp* begin, const Bp* end);
    // A unit cut once at d: the selection starts (or stops) there.
    void markUnitAt(const LineUnit* unit, int d, bool selectionStarts);
    void markUnitBetween(const LineUnit* unit, int d1, int d2);
    void fitImage(KBL::TString<char>& out, int width, int trailing) const;
    // The first line of this line's paragraph, or this line for running heads.
    const Line* readingStart() const;
    const Line* companionLine(const Line* start) const;
};

#endif

/*
 * Holds one laid-out line of a layer as a chain of units, each a run of bytes inside a document
 * node, and derives from it columns, offsets, text cut to the page width, spoken wording and
 * selection marks. A unit keeps only its node, offset and length, so its text is read from the
 * tree each time and the node must outlive that use. The units chain is the line as laid out;
 * marking a selection builds a second chain, display_units, and leaves the first alone. A flag in
 * default_attr tells firstDisplayUnit which of the two to give. A line is set up by its
 * constructor or, for reuse, by reset, and both must fill the same fields.
 */
#include "editor/model/layout/Line.h"

#include "editor/model/tree/BrailleSpeech.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/layout/Page.h"
#include "editor/model/layout/TextColumns.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <new>

namespace {

const unsigned char kForcedBreak = 0x0B;

// The words a braille line is read with at its ends (code page 932).
const char kFoldLineWord[] = "\x90\xDC\x82\xE8\x90\xFC\x8D\x73";   // fold line
const char kForcedBreakWord[] = "\x8B\xAD\x90\xA7\x89\xFC\x8D\x73"; // forced line break
const char kParagraphEndWord[] = "\x92\x69\x97\x8E\x8F\x49\x97\xB9"; // end of paragraph
const char kLineEndWord[] = "\x8D\x73\x96\x96";                     // end of line
const char kBeforeLineWord[] = "\x8D\x73\x93\xAA\x91\x4F";          // before the line start
const char kAfterLineWord[] = "\x8D\x73\x96\x96\x8C\xE3";           // after the line end

// Only a unit that starts at offset 0 of its node gets the ruby text, so a node divided over
// several units or lines shows it once. The result is the attribute's own string, not a copy.
const KBL::TString<char>* rubyTextAt(KBL::Node* node, unsigned offset) {
    if (!node || offset != 0)
        return nullptr;
    KBL::Node* parent = node->getParentNode();
    if (!parent || parent->getNodeType() != KBL::Node::ELEMENT_NODE)
        return nullptr;
    const KBL::TString<char>* name = parent->getNodeName();
    if (!name || !name->equals("ruby"))
        return nullptr;
    return static_cast<KBL::Element*>(parent)->getAttribute("rt");
}

} // namespace

// ---- LineUnit

LineUnit::LineUnit(Line* owner, KBL::Node* node, unsigned offset, unsigned attributes, int length)
    : line(owner), bp(node, offset, this), attr(attributes), len(length), ruby(rubyTextAt(node, offset)) {}

// The copy's bp points at the copy itself; taking over the pointer in unit.bp would tie it to the
// original.
LineUnit::LineUnit(const LineUnit& unit, unsigned extraAttributes)
    : line(unit.line), bp(unit.bp.node, unit.bp.offset, this), attr(unit.attr | extraAttributes),
      len(unit.len), ruby(unit.ruby) {}

LineUnit::~LineUnit() {}

void LineUnit::reset(Line* owner, KBL::Node* node, unsigned offset, unsigned attributes, int length) {
    line = owner;
    bp.node = node;
    bp.offset = offset;
    bp.lu = this;
    attr = attributes;
    len = length;
    ruby = rubyTextAt(node, offset);
}

// The text runs on to the end of the node, past this unit, so callers must go by len and not by a
// closing 0.
const char* LineUnit::text() const {
    return bp.node ? bp.node->getNodeValue().data() + bp.offset : "";
}

int LineUnit::columnAfter(int startColumn, int n) const {
    return TextColumns::columnAfter(startColumn, text(), n, line->tab_unit);
}

// Gives the byte offset in the unit that is shown at a column, both counted on the same scale as
// startColumn. A column outside the unit, on either side, gives len. Inside, the text is walked in
// runs between tabs, where one byte takes one column.
int LineUnit::offsetAtColumn(int startColumn, int column) const {
    if (len <= 0)
        return 0;
    if (column < startColumn || column >= endColumn(startColumn))
        return len;
    const char* p = text();
    int runColumn = startColumn;
    int i = 0;
    for (;;) {
        int tab = i;
        while (tab < len && static_cast<unsigned char>(p[tab]) != TextColumns::kTab)
            ++tab;
        if (column < runColumn + (tab - i))
            return i + (column - runColumn);
        if (tab == len)
            return len;
        const int c = runColumn + (tab - i);
        const int s = TextColumns::tabStop(c, line->tab_unit);
        // The nearer side of the tab is chosen. For a tab reaching from column 2 to stop 8,
        // columns 2 to 5 give the tab's own offset, and 6 and 7 the offset after it.
        if (column < s)
            return column - c > (s - c) / 2 ? tab + 1 : tab;
        runColumn = s;
        i = tab + 1;
    }
}

// A unit without a node counts as detached too.
bool LineUnit::isDetachedNode() const {
    return !bp.node || bp.node->getParentNode() == nullptr;
}

// ---- Line

Line::Line(LayerFormatter* owner, KBL::Node* startNode, unsigned startOffset, KBL::Element* xElement,
           KBL::Element* paragraph, KBL::Node* specialNode, unsigned flags, bool isSource, bool newPage,
           bool nextNewPage, bool firstLine, int paraIndent, int lineHeadIndent, int lineBottomIndent,
           int tabUnit, bool layer0NotSource, bool layer1NotSource, bool layer2NotSource, int styleType)
    : formatter(owner), page(nullptr), start_bp(startNode, startOffset, nullptr), end_bp(nullptr),
      x_element(xElement), para(paragraph), default_attr(flags), pst(styleType), units(true), display_units(true),
      para_indent(paraIndent), line_head_indent(lineHeadIndent), line_bottom_indent(lineBottomIndent),
      tab_unit(tabUnit), special_node(specialNode), prev_physical_line(nullptr), next_physical_line(nullptr),
      acc(nullptr), end_pos(nullptr, 0, nullptr) {
    setMadeFlags(isSource, newPage, nextNewPage, firstLine, layer0NotSource, layer1NotSource, layer2NotSource);
}

// The constructor and reset both call this after default_attr has taken the caller's flags; an
// assignment made later would wipe out the bits set here.
void Line::setMadeFlags(bool isSource, bool newPage, bool nextNewPage, bool firstLine, bool layer0NotSource,
                        bool layer1NotSource, bool layer2NotSource) {
    setFlag(kSource, isSource);
    setFlag(kNewPage, newPage);
    setFlag(kNextNewPage, nextNewPage);
    setFlag(kFirstLine, firstLine);
    setFlag(kLayer0NotSource, layer0NotSource);
    setFlag(kLayer1NotSource, layer1NotSource);
    setFlag(kLayer2NotSource, layer2NotSource);
}

Line::~Line() { dropAccessible(); }

// The accessible object is disconnected before it is deleted, and the cleared pointer makes a
// second call harmless.
void Line::dropAccessible() {
    if (acc) {
        acc->disconnect();
        delete acc;
        acc = nullptr;
    }
}

void Line::reset(LayerFormatter* owner, KBL::Node* startNode, unsigned startOffset, KBL::Element* xElement,
                 KBL::Element* paragraph, KBL::Node* specialNode, unsigned flags, bool isSource, bool newPage,
                 bool nextNewPage, bool firstLine, int paraIndent, int lineHeadIndent, int lineBottomIndent,
                 int tabUnit, bool layer0NotSource, bool layer1NotSource, bool layer2NotSource, int styleType,
                 KBL::NDLinkList<LineUnit>& spare) {
    // What the destructor lets go of goes here too.
    dropAccessible();
    display_units.clear();
    // The whole chain of units joins the spare ones at once.
    spare.chain.appendAllFrom(units.chain);
    // Every field the constructor sets has to be set again here, or a reused line would carry
    // values of its former place.
    formatter = owner;
    page = nullptr;
    start_bp.node = startNode;
    start_bp.offset = startOffset;
    start_bp.lu = nullptr;
    // end_pos keeps its old content; the null end_bp is what marks the end as unset until
    // setEndBp.
    end_bp = nullptr;
    x_element = xElement;
    para = paragraph;
    default_attr = flags;
    pst = styleType;
    para_indent = paraIndent;
    line_head_indent = lineHeadIndent;
    line_bottom_indent = lineBottomIndent;
    tab_unit = tabUnit;
    special_node = specialNode;
    prev_physical_line = next_physical_line = nullptr;
    setMadeFlags(isSource, newPage, nextNewPage, firstLine, layer0NotSource, layer1NotSource, layer2NotSource);
}

// start_bp is made without a unit, and the first unit added completes it. This relies on the chain
// being empty after a reset.
void Line::addUnit(LineUnit* unit) {
    if (units.isEmpty())
        start_bp.lu = unit;
    units.append(unit);
}

// This belongs after the last addUnit, as it ties the end to the unit that is last at that moment.
void Line::setEndBp(KBL::Node* node, unsigned offset) {
    end_pos.node = node;
    end_pos.offset = offset;
    end_pos.lu = units.last();
    end_bp = &end_pos;
}

// When several of the flags are set, header wins over footer and footer over fold line.
int Line::kind() const {
    if (default_attr & kHeader)
        return kHeaderLine;
    if (default_attr & kFooter)
        return kFooterLine;
    if (default_attr & kFold)
        return kFoldLine;
    return kBody;
}

int Line::displayStyle() const {
    switch (kind()) {
    case kHeaderLine:
        return 13;
    case kFooterLine:
        return 14;
    case kFoldLine:
        return 15;
    }
    return pst;
}

int Line::lang() const {
    return default_attr & kFold ? 0 : static_cast<int>(default_attr & kLangMask);
}

// A paragraph's first line has an indent of its own; its other lines share line_head_indent.
int Line::headIndent() const {
    return default_attr & kFirstLine ? para_indent : line_head_indent;
}

void Line::getLayerFlags(bool* layer0, bool* layer1, bool* layer2) const {
    *layer0 = (default_attr & kLayer0NotSource) != 0;
    *layer1 = (default_attr & kLayer1NotSource) != 0;
    *layer2 = (default_attr & kLayer2NotSource) != 0;
}

LineUnit* Line::firstDisplayUnit() const {
    return default_attr & kHasDisplayUnits ? display_units.first() : units.first();
}

int Line::textLength() const {
    int n = 0;
    for (const LineUnit* u = units.first(); u; u = u->nextLink())
        n += u->len;
    return n;
}

Line* Line::nextInPage() const {
    Line* next = nextLink();
    return next && next->page == page ? next : nullptr;
}

// Numbers start at 1 and are found by walking back over the physical lines of the same page, so
// two lines before this one give 3. The cost grows with the place on the page.
int Line::numberInPage(Page** pageOut) const {
    if (pageOut)
        *pageOut = page;
    int n = 1;
    for (const Line* l = prev_physical_line; l && l->page == page; l = l->prev_physical_line)
        ++n;
    return n;
}

// Finds the unit that holds a position and returns how many bytes of the line come before it: 2
// bytes into the second unit after a first of 3 gives 5. When no unit holds it, the unit is null
// and the count and column are those of the line's end.
int Line::unitAtOffset(const KBL::BufferPointer& pos, LineUnit** unitOut, int* columnOut) const {
    int column = headIndent();
    int count = 0;
    for (LineUnit* u = units.first(); u; u = u->nextLink()) {
        const unsigned start = u->bp.offset;
        // Both ends are included, so a position on the seam of two units of one node belongs to
        // the earlier one.
        if (u->bp.node == pos.node && start <= pos.offset && pos.offset <= start + u->len) {
            const int d = static_cast<int>(pos.offset - start);
            if (unitOut)
                *unitOut = u;
            if (columnOut)
                *columnOut = u->columnAfter(column, d);
            return count + d;
        }
        count += u->len;
        column = u->endColumn(column);
    }
    if (unitOut)
        *unitOut = nullptr;
    if (columnOut)
        *columnOut = column;
    return count;
}

// ---- texts

void Line::unitText(KBL::TString<char>& out) const {
    out.clear();
    for (const LineUnit* u = units.first(); u; u = u->nextLink())
        out.append(u->text(), static_cast<unsigned>(u->len));
}

// The result is always a prefix of the image already in out: whole
// characters up to the width, then the spaces that follow.
void Line::fitImage(KBL::TString<char>& out, int width, int trailing) const {
    const int length = static_cast<int>(out.length());
    if (length <= width)
        return;
    if (width < 0)
        width = 0;
    const char* p = out.data();
    int i = 0;
    while (i < width && p[i] != 0) {
        // A two-byte character is kept whole or dropped whole: at width 5, four single bytes
        // followed by a two-byte character stop at 4.
        const int n = TextColumns::isLeadByte(static_cast<unsigned char>(p[i])) && i + 1 < length ? 2 : 1;
        if (i + n > width)
            break;
        i += n;
    }
    // Spaces beyond the width are kept only when the text fills it exactly. With width 3 and
    // trailing 1, "abc  d" becomes "abc" and one space.
    if (i == width)
        for (int t = 0; t < trailing && i < length && p[i] == ' '; ++t)
            ++i;
    out.erase(static_cast<unsigned>(i), static_cast<unsigned>(length - i));
}

// The head indent is written out as spaces and counts towards the width, unlike in fittedText.
void Line::textImage(KBL::TString<char>& out, int trailing) const {
    out.clear();
    for (int i = 0; i < headIndent(); ++i)
        out.append(' ');
    for (const LineUnit* u = units.first(); u; u = u->nextLink())
        out.append(u->text(), static_cast<unsigned>(u->len));
    fitImage(out, formatter->columnsPerLine(), trailing);
}

void Line::fittedText(KBL::TString<char>& out, int trailing) const {
    unitText(out);
    // Both indents are taken off the width because the text comes without them: 74 columns with a
    // head indent of 2 and a bottom indent of 4 leave 68.
    fitImage(out, formatter->columnsPerLine() - line_bottom_indent - headIndent(), trailing);
}

// Walks back to the paragraph's first line, or to the start of the chain if no line is marked as
// first. Running heads, feet and fold lines are read on their own.
const Line* Line::readingStart() const {
    if (kind() != kBody)
        return this;
    const Line* l = this;
    while (!(l->default_attr & kFirstLine) && l->previousLink())
        l = l->previousLink();
    return l;
}

// Finds the line of layer 0 that goes with this one: the page's own text head or foot, or else the
// first line in that layer made from the same paragraph element. It searches the layer from its
// start. Null is a normal answer, and the caller then goes on with an empty ink text.
const Line* Line::companionLine(const Line* start) const {
    if (kind() == kHeaderLine || kind() == kFooterLine) {
        const int side = kind() == kHeaderLine ? 0 : 1;
        return page ? page->text_hf_line[side] : nullptr;
    }
    DocumentModel* model = formatter->model();
    LayerFormatter* text = model ? model->formatter(0) : nullptr;
    if (!text || !start->para)
        return nullptr;
    for (const Line* l = text->firstLine(); l; l = l->nextLink())
        if (l->para == start->para)
            return l;
    return nullptr;
}

// Builds the spoken form of a braille line as pieces parted by tabs, with the word for the line's
// end as the last piece; other layers give an empty text. spokenCharAt picks its piece by counting
// these tabs, so the two must agree on the form.
void Line::spokenText(KBL::TString<char>& out, const BrailleSpeech& reader) const {
    out.clear();
    if (formatter->layer() != 2)
        return;
    if (kind() == kFoldLine) {
        out.assign(kFoldLineWord);
        return;
    }
    const Line* start = readingStart();
    KBL::TString<char> inkText;
    if (const Line* companion = companionLine(start))
        companion->unitText(inkText);
    int state = reader.startState(start->lang(), inkText);
    KBL::TString<char> text;
    bool forcedBreak = false;
    // The reader's state carries over from line to line, so the paragraph is read from its start.
    // out is cleared in each round and ends up holding this line alone.
    for (const Line* l = start; l; l = l->nextLink()) {
        l->unitText(text);
        forcedBreak = text.chopLast(static_cast<char>(kForcedBreak));
        out.clear();
        state = reader.read(l->lang(), text, "\t", state, out);
        if (l == this)
            break;
    }
    out.append('\t');
    // A forced break is named even on the paragraph's last line, because it is tested first.
    out.append(forcedBreak ? kForcedBreakWord : default_attr & kLastLine ? kParagraphEndWord : kLineEndWord);
    out.append('\t');
}

// Here column is a byte offset into the line's text, without the indent. The tests at the edges
// come first, so column 0 of an empty line already gives the word for the end.
void Line::spokenCharAt(int column, KBL::TString<char>& out, const BrailleSpeech& reader) const {
    out.clear();
    const int length = textLength();
    if (column < 0) {
        out.assign(kBeforeLineWord);
        return;
    }
    if (column == length) {
        out.assign(default_attr & kLastLine ? kParagraphEndWord : kLineEndWord);
        return;
    }
    if (column > length) {
        out.assign(kAfterLineWord);
        return;
    }
    if (formatter->layer() == 2) {
        KBL::TString<char> spoken;
        spokenText(spoken, reader);
        const char* p = spoken.data();
        const unsigned n = spoken.length();
        unsigned i = 0;
        // Skips as many tabs as column says and stops just after the last: for pieces x, y and z,
        // column 1 gives y. If there are too few pieces, the result is empty.
        for (int piece = 0; piece < column && i < n; ++i)
            if (p[i] == '\t')
                ++piece;
        unsigned end = i;
        while (end < n && p[end] != '\t')
            ++end;
        out.assign(p + i, end - i);
        return;
    }
    KBL::TString<char> text;
    unitText(text);
    const char* p = text.data();
    // On a lead byte both bytes of the character are given, unless the line ends between them.
    const int n = TextColumns::isLeadByte(static_cast<unsigned char>(p[column])) && column + 1 < length ? 2 : 1;
    out.assign(p + column, static_cast<unsigned>(n));
}

// ---- selection marking

void Line::beginMarking() {
    // The flag is set even if no unit follows, so firstDisplayUnit turns to the new chain at once.
    // Marks of an earlier selection go first, since each marking builds the chain afresh.
    display_units.clear();
    default_attr &= ~kCaret;
    default_attr |= kHasDisplayUnits;
}

void Line::copyUnit(const LineUnit* unit, bool selected) {
    display_units.append(new LineUnit(*unit, selected ? LineUnit::kSelected : 0));
}

// The part is made from node and offset and not as a copy, so its ruby text is looked up again: a
// part that starts later in the node has none and the ruby is not shown twice.
void Line::addPart(const LineUnit* unit, int from, int to, bool selected) {
    LineUnit* part = new LineUnit(unit->line, unit->bp.node, unit->bp.offset + static_cast<unsigned>(from),
                                  unit->attr | (selected ? LineUnit::kSelected : 0), to - from);
    display_units.append(part);
}

void Line::splitUnit(const LineUnit* unit, int d, bool firstSelected, bool secondSelected) {
    addPart(unit, 0, d, firstSelected);
    addPart(unit, d, unit->len, secondSelected);
}

// The result is held between 0 and the unit's length: for a unit at offset 10 with length 4, a
// position at 16 gives 4. A position without a unit gives 0.
int Line::offsetInUnit(const Bp& pos) const {
    if (!pos.lu)
        return 0;
    int d = static_cast<int>(pos.offset) - static_cast<int>(pos.lu->bp.offset);
    return d < 0 ? 0 : d > pos.lu->len ? pos.lu->len : d;
}

void Line::markAllSelected() { markRange(nullptr, nullptr); }

void Line::markSelectedFrom(const Bp& begin) { markRange(&begin, nullptr); }

void Line::markSelectedUntil(const Bp& end) { markRange(nullptr, &end); }

void Line::markSelectedBetween(const Bp& begin, const Bp& end) { markRange(&begin, &end); }

// With d at 0 the whole unit lies on one side of the edge: selected when the selection starts
// there, plain when it ends there. Otherwise the part before d and the part after it get opposite
// marks.
void Line::markUnitAt(const LineUnit* unit, int d, bool selectionStarts) {
    if (d == 0)
        copyUnit(unit, selectionStarts);
    else
        splitUnit(unit, d, !selectionStarts, selectionStarts);
}

// Splits only where an edge falls inside the unit. With length 5, d1 at 1 and d2 at 3, bytes 0 to
// 1 are plain, 1 to 3 selected and 3 to 5 plain.
void Line::markUnitBetween(const LineUnit* unit, int d1, int d2) {
    if (d1 == 0 && d2 == unit->len) {
        copyUnit(unit, true);
    } else if (d1 == 0) {
        splitUnit(unit, d2, true, false);
    } else if (d2 == unit->len) {
        splitUnit(unit, d1, false, true);
    } else {
        addPart(unit, 0, d1, false);
        addPart(unit, d1, d2, true);
        addPart(unit, d2, unit->len, false);
    }
}

void Line::markRange(const Bp* begin, const Bp* end) {
    beginMarking();
    // Without a begin on this line the selection runs in from the line
    // before; without an end it runs on past the line.
    bool selected = begin == nullptr;
    for (const LineUnit* u = units.first(); u; u = u->nextLink()) {
        const bool atBegin = begin && u == begin->lu;
        const bool atEnd = end && u == end->lu;
        if (atBegin && atEnd)
            markUnitBetween(u, offsetInUnit(*begin), offsetInUnit(*end));
        else if (atBegin || atEnd)
            markUnitAt(u, offsetInUnit(atBegin ? *begin : *end), atBegin);
        else
            copyUnit(u, selected);
        // Units after the begin are selected and units after the end are not: with the begin in
        // the first of three units and the end in the third, the second is copied as selected. If
        // both fall in one unit, nothing after it is selected and the value stays false.
        if (atBegin != atEnd)
            selected = atBegin;
    }
}

// With the flag off, firstDisplayUnit gives the laid-out units again, which marking never changed.
void Line::clearDisplayUnits() {
    default_attr &= ~(kHasDisplayUnits | kCaret);
    display_units.clear();
}

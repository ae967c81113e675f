/*
 * Checks lines and their units by laying them out by hand over text nodes and comparing the
 * results with tables of expected values. Most tests take a small document from the fixture, let
 * makeLine cut a node into units of given byte lengths, and then query or change the line. The
 * cases cover attribute bits, column and offset arithmetic with TABs, text cut to the page width,
 * selection marking, spoken braille and the reuse of old lines. The spoken-line tests also hang
 * lists of lines on the formatters, because a braille line is read together with earlier lines of
 * its paragraph and with a companion line of the text layer.
 */
#include "editor/model/layout/Line.h"

#include "editor/model/layout/Page.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "editor/model/tests/LineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The marker words of a spoken braille line, as code page 932 bytes.
const std::string kFoldLineWord = "\x90\xDC\x82\xE8\x90\xFC\x8D\x73";   // 折り線行
const std::string kForcedBreakWord = "\x8B\xAD\x90\xA7\x89\xFC\x8D\x73"; // 強制改行
const std::string kParagraphEndWord = "\x92\x69\x97\x8E\x8F\x49\x97\xB9"; // 段落終了
const std::string kLineEndWord = "\x8D\x73\x96\x96";                     // 行末
// Column -1 asks for this word. For a line of n cells, column n gives its end marker and column n
// + 1 the word below.
const std::string kBeforeLineWord = "\x8D\x73\x93\xAA\x91\x4F";          // 行頭前
const std::string kAfterLineWord = "\x8D\x73\x96\x96\x8C\xE3";           // 行末後

// The first paragraph's k text is long enough for units that start inside the node: from offset 2,
// lengths 3 and 2 give "CDEFG". The second paragraph has other text and another length, so a line
// tied to the wrong paragraph shows up.
const char kDoc[] = "<doc><body>"
                    "<para><k>ABCDEFGH</k><h>abcdefgh</h><b>ABCDEF</b></para>"
                    "<para><k>xy</k><h>xy</h><b>XY</b></para>"
                    "</body></doc>";

// Owns the document and the loose text nodes that the lines point into. Lines held as locals of a
// test body are gone before the fixture is torn down, and members of a derived fixture are
// destroyed before this destructor runs.
class LineTest : public ::testing::Test {
protected:
    LineTest() : doc(kDoc) {}
    ~LineTest() override {
        // These nodes were never inserted into the tree, so the fixture deletes them itself. The
        // destructor body runs before the members are destroyed, so the document still exists at
        // this point.
        for (KBL::Node* n : freeNodes)
            delete n;
    }

    // A text node outside the tree, for texts XML cannot carry.
    KBL::Node* freeText(const std::string& bytes) {
        // The length is passed explicitly, so the bytes are taken as they are, control characters
        // and unpaired lead bytes included.
        KBL::TString<char> s(bytes.data(), static_cast<unsigned>(bytes.size()));
        KBL::Node* n = doc.model->dom()->createTextNode(&s);
        freeNodes.push_back(n);
        return n;
    }
    LayerFormatter* layer(int n) { return doc.formatter(n); }

    LineTestModel doc;
    std::vector<KBL::Node*> freeNodes;
};

// Sets one constructor argument at a time, so that each bool is tied to its own bit of
// default_attr, and then all of them together to show that the bits combine without disturbing one
// another.
TEST_F(LineTest, ConstructorFlags) {
    struct Case {
        unsigned flags;
        bool src, newPage, nextNewPage, first, l0, l1, l2;
        unsigned expected;
    };
    // In the last row the flags 0x8 stay, the four page and line bools add 0x10 + 0x20 + 0x40 +
    // 0x80 = 0xF0, and the three layer bools add 0x700000, which gives 0x7000F8.
    const Case cases[] = {
        {0x3, false, false, false, false, false, false, false, 0x3},
        {0x0, true, false, false, false, false, false, false, 0x10},
        {0x0, false, true, false, false, false, false, false, 0x20},
        {0x0, false, false, true, false, false, false, false, 0x40},
        {0x0, false, false, false, true, false, false, false, 0x80},
        {0x0, false, false, false, false, true, false, false, 0x100000},
        {0x0, false, false, false, false, false, true, false, 0x200000},
        {0x0, false, false, false, false, false, false, true, 0x400000},
        {0x8, true, true, true, true, true, true, true, 0x7000F8},
    };
    for (const Case& c : cases) {
        Line line(layer(0), doc.textNode(0, 0), 0, nullptr, nullptr, nullptr, c.flags, c.src, c.newPage,
                  c.nextNewPage, c.first, 0, 0, 0, 8, c.l0, c.l1, c.l2, 12);
        EXPECT_EQ(line.default_attr, c.expected) << std::hex << c.expected;
        bool f0, f1, f2;
        line.getLayerFlags(&f0, &f1, &f2);
        EXPECT_EQ(f0, c.l0);
        EXPECT_EQ(f1, c.l1);
        EXPECT_EQ(f2, c.l2);
        EXPECT_EQ(line.end_bp, nullptr);
        EXPECT_EQ(line.page, nullptr);
        // The constructor sets the node and offset of the start, but the unit of start_bp is
        // filled in only when a first unit is added.
        EXPECT_EQ(line.start_bp.lu, nullptr) << "no unit yet";
    }
}

// The kind is chosen by priority: header 0x400, then footer 0x800, then fold 0x200, else body. In
// the table ptype is the kind plus 1, and the style is 12 plus the kind except for body lines,
// which show their own paragraph style.
TEST_F(LineTest, KindStyleAndLanguage) {
    struct Case {
        unsigned flags;
        int kind, ptype, style, lang;
        const char* note;
    };
    // The language is the low four bits of the flags, unless the fold bit is set, which forces 0
    // even when the line counts as a header or footer. So 0x400 | 0x800 | 0x2 gives 2, but 0x400 |
    // 0x200 | 0x1 gives 0.
    const Case cases[] = {
        {0x3, 0, 1, 7, 3, "body line: its paragraph style and rule"},
        {0x400 | 0x800 | 0x2, 1, 2, 13, 2, "header wins over footer"},
        {0x800 | 0x200, 2, 3, 14, 0, "footer wins over fold; a fold line reads rule 0"},
        {0x200 | 0x5, 3, 4, 15, 0, "fold line reports rule 0 whatever bits 0-3 hold"},
        {0x400 | 0x200 | 0x1, 1, 2, 13, 0, "header over fold"},
    };
    for (const Case& c : cases) {
        // The paragraph style is 7 here, not the 12 used elsewhere, so that a body line returning
        // it can't be confused with a value derived from the kind.
        Line line(layer(0), doc.textNode(0, 0), 0, nullptr, nullptr, nullptr, c.flags, false, false, false,
                  false, 0, 0, 0, 8, false, false, false, 7);
        EXPECT_EQ(line.kind(), c.kind) << c.note;
        EXPECT_EQ(line.ptype(), c.ptype) << c.note;
        EXPECT_EQ(line.displayStyle(), c.style) << c.note;
        EXPECT_EQ(line.lang(), c.lang) << c.note;
    }
}

TEST_F(LineTest, SettersAndIndents) {
    Line first(layer(0), doc.textNode(0, 0), 0, nullptr, nullptr, nullptr, 0, false, false, false, true, 4, 2,
               1, 8, false, false, false, 12);
    Line other(layer(0), doc.textNode(0, 0), 0, nullptr, nullptr, nullptr, 0, false, false, false, false, 4, 2,
               1, 8, false, false, false, 12);
    // The first line of a paragraph takes the paragraph indent, 4, and other lines take the line
    // head indent, 2. The two replace each other and are not added up.
    EXPECT_EQ(first.headIndent(), 4);
    EXPECT_EQ(other.headIndent(), 2);
    other.setFoldFlag();
    other.setHeaderFlag();
    other.setFooterFlag();
    other.setEvenPageFlag();
    other.setUniqPageFlag();
    // Five separate bits: fold 0x200, header 0x400, footer 0x800, and 0x1000 and 0x2000 for the
    // two page flags. The setters only add bits, so a line can carry header and footer at once,
    // and kind() has to rank them.
    EXPECT_EQ(other.default_attr, 0x3E00u);
    other.setCaretFlag(true);
    other.setHasDisplayUnitsFlag(true);
    EXPECT_EQ(other.default_attr, 0xFE00u);
    // Unlike the five setters above, these two take a bool and can clear their bit again. The
    // final value shows that clearing them leaves the other flags alone.
    other.setCaretFlag(false);
    other.setHasDisplayUnitsFlag(false);
    EXPECT_EQ(other.default_attr, 0x3E00u);
}

// From offset 2 the units cover [2,5) and [5,7). The end position is one past the last byte, 7,
// but still refers to the last unit, while the start position refers to the first.
TEST_F(LineTest, UnitsAndEndPosition) {
    KBL::Node* node = doc.textNode(0, 0);
    std::unique_ptr<Line> line(makeLine(layer(0), node, 2, doc.layerElement(0, 0), doc.para(0), {3, 2}));
    LineUnit* a = line->firstUnit();
    LineUnit* b = line->lastUnit();
    EXPECT_EQ(line->start_bp.lu, a);
    EXPECT_EQ(line->start_bp.offset, 2u);
    ASSERT_NE(line->end_bp, nullptr);
    EXPECT_EQ(line->end_bp->lu, b);
    EXPECT_EQ(line->end_bp->offset, 7u);
    EXPECT_EQ(a->bp.lu, a);
    EXPECT_EQ(b->bp.offset, 5u);
    EXPECT_EQ(line->textLength(), 5);
    KBL::TString<char> text;
    line->unitText(text);
    EXPECT_EQ(str(text), "CDEFG");
    EXPECT_FALSE(a->isDetachedNode());
    std::unique_ptr<Line> loose(makeLine(layer(0), freeText("abc"), 0, nullptr, nullptr, {3}));
    EXPECT_TRUE(loose->firstUnit()->isDetachedNode());
}

// The copy shares the node, offset, length and line of its source, but its position must point to
// the copy itself. The extra bits are added to the old ones: 0x10000 and 0x4000 give 0x14000.
TEST_F(LineTest, CopiedUnitKeepsItsRunAndAddsBits) {
    std::unique_ptr<Line> line(makeLine(layer(0), doc.textNode(0, 0), 1, nullptr, nullptr, {3}));
    LineUnit* u = line->firstUnit();
    u->attr = 0x10000;
    LineUnit copy(*u, LineUnit::kSelected);
    EXPECT_EQ(copy.attr, 0x14000u);
    EXPECT_EQ(copy.len, 3);
    EXPECT_EQ(copy.bp.offset, 1u);
    EXPECT_EQ(copy.bp.node, u->bp.node);
    EXPECT_EQ(copy.bp.lu, &copy);
    EXPECT_EQ(copy.line, line.get());
}

TEST_F(LineTest, RubyTextOfAUnitStartingARubyBase) {
    LineTestModel ruby("<doc><body><para><k>A<ruby rt=\"yomi\">KAN</ruby>B</k></para></body></doc>");
    // The layer element holds the text "A", then the ruby element, then "B". The node wanted is
    // the text inside the ruby element, "KAN", whose parent carries the rt attribute.
    KBL::Node* base = ruby.layerElement(0, 0)->getFirstChild()->getNextSibling()->getFirstChild();
    KBL::Node* before = ruby.layerElement(0, 0)->getFirstChild();
    std::unique_ptr<Line> line(makeLine(ruby.formatter(0), base, 0, nullptr, nullptr, {2}));
    ASSERT_NE(line->firstUnit()->ruby, nullptr);
    EXPECT_EQ(str(*line->firstUnit()->ruby), "yomi");
    // Starting at offset 1 puts the unit within the same base. It gets no ruby text, so a base
    // split over several units is annotated once, at its beginning.
    std::unique_ptr<Line> inside(makeLine(ruby.formatter(0), base, 1, nullptr, nullptr, {2}));
    EXPECT_EQ(inside->firstUnit()->ruby, nullptr) << "not at the start of the base";
    std::unique_ptr<Line> plain(makeLine(ruby.formatter(0), before, 0, nullptr, nullptr, {1}));
    EXPECT_EQ(plain->firstUnit()->ruby, nullptr) << "no ruby parent";
}

// One query of offsetAtColumn: the unit's text, the line's tab unit, the column where the unit
// starts, the column looked for, and the byte offset expected.
struct ColumnCase {
    const char* text;
    int tab;
    int start;
    int target;
    int offset;
    const char* note;
};

// With tab 8 and start 0, "abc" takes columns 0 to 2, the TAB reaches from 3 to 8, and "de" takes
// 8 and 9. Columns 3 to 5 are nearer to the TAB's start and give its offset 3, while 6 and 7 give
// 4, the byte after it. From start 2 the TAB reaches from 5 to 8, so the change comes between 6
// and 7. A target left of the start gives the length, just as one beyond the end does.
const ColumnCase kColumnCases[] = {
    {"abc\tde", 8, 0, 0, 0, "first byte"},
    {"abc\tde", 8, 0, 2, 2, "inside the first run"},
    {"abc\tde", 8, 0, 3, 3, "at the TAB's column: the TAB"},
    {"abc\tde", 8, 0, 4, 3, "near the TAB: the TAB"},
    {"abc\tde", 8, 0, 5, 3, "half-way rounds to the TAB"},
    {"abc\tde", 8, 0, 6, 4, "past half-way: after the TAB"},
    {"abc\tde", 8, 0, 7, 4, "just before the stop: after the TAB"},
    {"abc\tde", 8, 0, 8, 4, "at the stop"},
    {"abc\tde", 8, 0, 9, 5, "inside the second run"},
    {"abc\tde", 8, 0, 10, 6, "at the end column: the length"},
    {"abc\tde", 8, 0, 30, 6, "beyond the end"},
    {"abc\tde", 8, 2, 1, 6, "before the start column: the length"},
    {"abc\tde", 8, 2, 6, 3, "TAB from column 5 to 8"},
    {"abc\tde", 8, 2, 7, 4, "past half-way of a three-column gap"},
    {"abc\tde", 0, 0, 3, 3, "tab unit 0 from a file: a one-column TAB"},
    {"abc\tde", 0, 0, 4, 4, "tab unit 0: after the TAB"},
    {"abc\tde", -2, 0, 5, 5, "negative tab unit: a one-column TAB"},
    {"\x82\xA0\x82\xA2", 8, 0, 3, 3, "two-byte characters are the caller's"},
};

TEST_F(LineTest, OffsetAtColumn) {
    for (const ColumnCase& c : kColumnCases) {
        const int len = static_cast<int>(std::strlen(c.text));
        std::unique_ptr<Line> line(makeLine(layer(0), freeText(c.text), 0, nullptr, nullptr, {len}, 0, 0, 0, 0, c.tab));
        EXPECT_EQ(line->firstUnit()->offsetAtColumn(c.start, c.target), c.offset) << c.note;
    }
    // The unit starts at offset 1 of its node, yet the answer is 0, because offsets are counted
    // from the start of the unit and not of the node.
    std::unique_ptr<Line> empty(makeLine(layer(0), freeText("abc"), 1, nullptr, nullptr, {0}));
    EXPECT_EQ(empty->firstUnit()->offsetAtColumn(0, 0), 0) << "an empty unit";
}

// The reverse of offsetAtColumn: the column reached after n bytes from a start column. With tab 4
// and start 1, "abc" ends at column 4, which is already a stop, so the TAB moves on a full step to
// 8. Other bytes count one column each, so two two-byte characters from column 2 end at 6.
TEST_F(LineTest, ColumnAfter) {
    const struct {
        const char* text;
        int tab, start, n, column;
    } cases[] = {
        {"abc\tde", 8, 0, 6, 10}, {"abc\tde", 8, 0, 3, 3}, {"abc\tde", 8, 0, 4, 8}, {"abc\tde", 4, 1, 4, 8},
        {"abc\tde", 0, 0, 6, 6},  {"abc\tde", -1, 0, 4, 4}, {"\x82\xA0\x82\xA2", 8, 2, 4, 6},
    };
    for (const auto& c : cases) {
        const int len = static_cast<int>(std::strlen(c.text));
        std::unique_ptr<Line> line(makeLine(layer(0), freeText(c.text), 0, nullptr, nullptr, {len}, 0, 0, 0, 0, c.tab));
        EXPECT_EQ(line->firstUnit()->columnAfter(c.start, c.n), c.column) << c.text << " " << c.n;
        EXPECT_EQ(line->firstUnit()->endColumn(c.start), line->firstUnit()->columnAfter(c.start, len));
    }
}

// Maps a node position to an offset counted over the whole line, plus the unit and the column.
// When units meet, the earlier one wins: offset 3 is the end of the first unit, not the start of
// the second.
TEST_F(LineTest, UnitAtOffset) {
    // Units [0,3) and [3,6) of one node and [0,2) of another, indent 2.
    KBL::Node* one = freeText("ab\tdefgh");
    KBL::Node* two = freeText("xy");
    // The first-line flag makes the paragraph indent of 2 count. So "ab" stands at columns 2 and
    // 3, the TAB runs from 4 to 8, "def" takes 8 to 10, and the other node's text starts at column
    // 11.
    std::unique_ptr<Line> line(makeLine(layer(0), one, 0, nullptr, nullptr, {3, 3}, Line::kFirstLine, 2));
    line->addUnit(new LineUnit(line.get(), two, 0, 0, 2));
    LineUnit* u1 = line->firstUnit();
    LineUnit* u2 = u1->nextLink();
    LineUnit* u3 = line->lastUnit();
    const struct {
        KBL::Node* node;
        unsigned offset;
        int result;
        LineUnit* unit;
        int column;
        const char* note;
    } cases[] = {
        {one, 0, 0, u1, 2, "line start after the indent"},
        {one, 2, 2, u1, 4, "before the TAB"},
        {one, 3, 3, u1, 8, "end of the first unit belongs to it, after the TAB"},
        {one, 4, 4, u2, 9, "inside the second unit"},
        {one, 6, 6, u2, 11, "end of the second unit"},
        {two, 1, 7, u3, 12, "in the other node"},
        {one, 7, 8, nullptr, 13, "beyond the units: the line length"},
        {two, 5, 8, nullptr, 13, "outside the node's unit"},
    };
    for (const auto& c : cases) {
        // A non-null filler that is never dereferenced. If the call left the pointer alone when no
        // unit matches, the comparison with nullptr would fail.
        LineUnit* unit = reinterpret_cast<LineUnit*>(1);
        int column = -1;
        EXPECT_EQ(line->unitAtOffset(KBL::BufferPointer(c.node, c.offset), &unit, &column), c.result) << c.note;
        EXPECT_EQ(unit, c.unit) << c.note;
        // The column is compared only where a unit was found. For positions outside the units, the
        // test checks the line length, 3 + 3 + 2 = 8, and the null unit.
        if (c.unit) {
            EXPECT_EQ(column, c.column) << c.note;
        }
    }
}

// One line and its two cut forms. The image includes the indent as leading spaces and fills up to
// the page's columns. The fitted text has no leading indent and is as wide as the columns less the
// bottom indent and the paragraph indent. In both, trailing is the largest number of spaces kept
// beyond the width.
struct ImageCase {
    const char* text;
    int columns;
    int paraIndent;
    int bottomIndent;
    int trailing;
    const char* image;
    const char* fitted;
    const char* note;
};

// With 10 columns, indent 3 and bottom indent 2, "ABCDE  F" gives an image of 3 + 7 cells, as the
// bottom indent doesn't narrow it. The fitted width is 5, "ABCDE", and one of the spaces that
// follow is added. Spaces are added only when the text fills the width exactly: at width 5 a third
// two-byte character doesn't fit, so the cut falls at 4 bytes and nothing is added.
const ImageCase kImageCases[] = {
    {"ABCD", 10, 2, 0, 0, "  ABCD", "ABCD", "fits: indent and text"},
    {"AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDEEEE", 32, 0, 0, 0, "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD",
     "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD", "a 38-cell line on a 32-cell page"},
    {"AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD   EE", 32, 0, 0, 2, "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD  ",
     "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD  ", "up to two following spaces"},
    {"AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD   EE", 32, 0, 0, 9, "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD   ",
     "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDD   ", "only spaces follow"},
    {"ABCDEFGH", 6, 2, 0, 3, "  ABCD", "ABCD", "indent counts in the image; fitted width 6-0-2"},
    {"ABCDE  F", 10, 3, 2, 1, "   ABCDE  ", "ABCDE ", "fitted width 10-2-3 = 5, one trailing space"},
    {"\x82\xA0\x82\xA2\x82\xA4", 5, 0, 0, 4, "\x82\xA0\x82\xA2", "\x82\xA0\x82\xA2",
     "a two-byte character is never split"},
    {"\x82\xA0\x82\xA2  ", 4, 0, 0, 1, "\x82\xA0\x82\xA2 ", "\x82\xA0\x82\xA2 ", "exact fit takes a space"},
    {"\x82\xA0\x82\xA2\x82\xA4", 5, 0, 0, 4, "\x82\xA0\x82\xA2", "\x82\xA0\x82\xA2", "no trailing when short of the width"},
};

TEST_F(LineTest, TextImageAndFittedText) {
    for (const ImageCase& c : kImageCases) {
        // The page width is read from the formatter, so it is set there for each case. gtest
        // builds a new fixture for every test, so the change doesn't reach the others.
        doc.formatter(2)->columns = c.columns;
        const int len = static_cast<int>(std::strlen(c.text));
        std::unique_ptr<Line> line(makeLine(layer(2), freeText(c.text), 0, nullptr, nullptr, {len},
                                            Line::kFirstLine, c.paraIndent, 0, c.bottomIndent));
        // The old content shows that the result replaces the string and isn't appended. The second
        // call reuses the same string for the same reason.
        KBL::TString<char> out("stale");
        line->textImage(out, c.trailing);
        EXPECT_EQ(str(out), c.image) << c.note;
        line->fittedText(out, c.trailing);
        EXPECT_EQ(str(out), c.fitted) << c.note;
    }
}

// Display units written as offset+length with s (selected) or p (plain).
std::string displayUnits(const Line& line) {
    std::string s;
    // Without display units, firstDisplayUnit gives the line's own units, so this function can
    // describe a line both before and after marking.
    for (const LineUnit* u = line.firstDisplayUnit(); u; u = u->nextLink()) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(u->bp.offset) + "+" + std::to_string(u->len) + (u->attr & LineUnit::kSelected ? "s" : "p");
    }
    return s;
}

// Marking leaves the line's own units as they are and builds a second list of display units, split
// where the selection starts or ends. Each case marks a line, then marks it again, then clears it,
// so replacing and removing that list are tested from every starting state.
TEST_F(LineTest, SelectionMarking) {
    enum Op { All, From, Until, Between };
    struct Case {
        Op op;
        int unit1, d1, unit2, d2;
        const char* expected;
    };
    // The units cover [0,3), [3,7) and [7,9), and d1 and d2 count from the start of their unit.
    // Between 1/1 and 1/3 is therefore offsets 4 to 6, which splits the middle unit into 3+1p,
    // 4+2s and 6+1p. When both positions lie in one unit, a plain part of no length is dropped,
    // but an empty selection keeps its zero-length selected part, as in 5+0s.
    const Case cases[] = {
        {All, 0, 0, 0, 0, "0+3s 3+4s 7+2s"},
        {From, 1, 0, 0, 0, "0+3p 3+4s 7+2s"},
        {From, 1, 2, 0, 0, "0+3p 3+2p 5+2s 7+2s"},
        {Until, 1, 0, 0, 0, "0+3s 3+4p 7+2p"},
        {Until, 1, 2, 0, 0, "0+3s 3+2s 5+2p 7+2p"},
        {Between, 1, 0, 1, 4, "0+3p 3+4s 7+2p"},
        {Between, 1, 0, 1, 1, "0+3p 3+1s 4+3p 7+2p"},
        {Between, 1, 1, 1, 4, "0+3p 3+1p 4+3s 7+2p"},
        {Between, 1, 1, 1, 3, "0+3p 3+1p 4+2s 6+1p 7+2p"},
        {Between, 1, 2, 1, 2, "0+3p 3+2p 5+0s 5+2p 7+2p"},
        {Between, 0, 1, 2, 1, "0+1p 1+2s 3+4s 7+1s 8+1p"},
        {Between, 0, 0, 2, 0, "0+3s 3+4s 7+2p"},
        // Positions at a unit's end still split it: an empty selected part
        // after the first unit and an empty plain one after the last.
        {Between, 0, 3, 2, 2, "0+3p 3+0s 3+4s 7+2s 9+0p"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Line> line(makeLine(layer(0), doc.textNode(0, 0), 0, nullptr, nullptr, {3, 4, 2}));
        // Set beforehand so that the check of the two bits below proves that marking a selection
        // also takes the caret flag away.
        line->setCaretFlag(true);
        LineUnit* units[3] = {line->firstUnit(), line->firstUnit()->nextLink(), line->lastUnit()};
        // A position needs the node offset as well as the unit, so the distance is added to the
        // offset at which the unit starts.
        Bp a(units[c.unit1]->bp.node, units[c.unit1]->bp.offset + c.d1, units[c.unit1]);
        Bp b(units[c.unit2]->bp.node, units[c.unit2]->bp.offset + c.d2, units[c.unit2]);
        switch (c.op) {
        case All: line->markAllSelected(); break;
        case From: line->markSelectedFrom(a); break;
        case Until: line->markSelectedUntil(a); break;
        case Between: line->markSelectedBetween(a, b); break;
        }
        EXPECT_EQ(displayUnits(*line), c.expected) << c.op << " " << c.unit1 << "/" << c.d1;
        EXPECT_EQ(line->default_attr & (Line::kHasDisplayUnits | Line::kCaret), Line::kHasDisplayUnits);
        EXPECT_EQ(displayUnits(*line).find('s') != std::string::npos, true);
        // Marking again replaces the display units; clearing returns to the units.
        line->markAllSelected();
        EXPECT_EQ(displayUnits(*line), "0+3s 3+4s 7+2s");
        line->clearDisplayUnits();
        EXPECT_EQ(displayUnits(*line), "0+3p 3+4p 7+2p");
        // The same unit object, not an equal copy: after clearing, the line shows its own units
        // again.
        EXPECT_EQ(line->firstDisplayUnit(), line->firstUnit());
        EXPECT_EQ(line->default_attr & (Line::kHasDisplayUnits | Line::kCaret), 0u);
        EXPECT_TRUE(line->display_units.isEmpty());
    }
}

// A braille paragraph of three lines "AB", "CD" + forced break, "EF" whose
// text layer has a line of another paragraph first and then two lines.
class SpokenLineTest : public LineTest {
protected:
    SpokenLineTest() : textLines(true), brailleLines(true) {
        KBL::Element* p0 = doc.para(0);
        KBL::Element* p1 = doc.para(1);
        // This line comes first in the layer, so taking the head of the list as companion would be
        // noticed: its 2 bytes would give a start of 2002 instead of 2004. In the flags, 2 is the
        // reading rule, 0x80 marks a paragraph's first line and 0x100 its last.
        textLines.append(makeLine(layer(0), doc.textNode(1, 0), 0, nullptr, p1, {2}, 0x82));
        textLines.append(makeLine(layer(0), doc.textNode(0, 0), 0, nullptr, p0, {4}, 0x82));
        textLines.append(makeLine(layer(0), doc.textNode(0, 0), 4, nullptr, p0, {4}, 0x102));
        doc.formatter(0)->first = textLines.first();
        // The literal is split after the break character because a hex escape would otherwise
        // swallow the E and F that follow. The break is the last byte of the second line, hence
        // that line's length of 3.
        KBL::Node* cells = freeText("ABCD\x0B" "EF");
        brailleLines.append(makeLine(layer(2), cells, 0, nullptr, p0, {2}, 0x82));
        brailleLines.append(makeLine(layer(2), cells, 2, nullptr, p0, {3}, 0x2));
        brailleLines.append(makeLine(layer(2), cells, 5, nullptr, p0, {2}, 0x102));
        doc.formatter(2)->first = brailleLines.first();
    }
    Line* braille(int n) const { return brailleLines.getAt(static_cast<unsigned>(n)); }

    KBL::NDLinkList<Line> textLines;
    KBL::NDLinkList<Line> brailleLines;
    CellEchoSpeech speech;
};

// The reading state depends on all cells since the paragraph began, so a later line first has the
// earlier ones read and their output discarded. The start state is 4, the length of the
// companion's text. Reading AB leads to 6 and CD to 8, so the third line is read as "2:8:EF". The
// spoken text has a TAB after each cell and after the marker.
TEST_F(SpokenLineTest, SpokenTextReadsFromTheParagraphStart) {
    const struct {
        int line;
        std::string spoken;
        std::vector<std::string> reads;
        const char* note;
    } cases[] = {
        {0, "A\tB\t" + kLineEndWord + "\t", {"2:4:AB"}, "first line, more follow"},
        {1, "C\tD\t" + kForcedBreakWord + "\t", {"2:4:AB", "2:6:CD"}, "forced break removed and reported"},
        {2, "E\tF\t" + kParagraphEndWord + "\t", {"2:4:AB", "2:6:CD", "2:8:EF"}, "last line of the paragraph"},
    };
    for (const auto& c : cases) {
        // A new reader for each case, since it records its calls and the expected lists are
        // complete. The single entry in starts shows that the state is started once and then
        // carried from line to line.
        CellEchoSpeech reader;
        KBL::TString<char> out("stale");
        braille(c.line)->spokenText(out, reader);
        EXPECT_EQ(str(out), c.spoken) << c.note;
        EXPECT_EQ(reader.reads, c.reads) << c.note;
        EXPECT_EQ(reader.starts, std::vector<int>{2004}) << "rule 2, the companion text-layer line's 4 bytes";
    }
}

TEST_F(SpokenLineTest, FoldRunningHeadsAndOtherLayers) {
    KBL::TString<char> out("stale");
    Line fold(layer(2), freeText("333"), 0, nullptr, nullptr, nullptr, 0x2, false, false, false, true, 0, 0, 0, 8,
              false, false, false, 12);
    fold.setFoldFlag();
    fold.spokenText(out, speech);
    // A fold line is spoken as this word alone, without the closing TAB that follows the markers
    // of other lines.
    EXPECT_EQ(str(out), kFoldLineWord);

    textLines.first()->spokenText(out, speech);
    EXPECT_EQ(str(out), "") << "text-layer lines are not spoken";

    // A header finds its companion through its page, so both the page pointer and the page's
    // text-layer header must be set. Rule 3 and the 3 bytes of "ink" give 3003. The header also
    // names paragraph 0, whose text-layer line has 4 bytes, so a search by paragraph would give
    // 3004 instead.
    Page page(layer(2), 1);
    page.hf_line[0] = makeLine(layer(2), freeText("HD"), 0, nullptr, doc.para(0), {2}, 0x83);
    page.hf_line[0]->setHeaderFlag();
    page.hf_line[0]->page = &page;
    page.text_hf_line[0] = makeLine(layer(0), freeText("ink"), 0, nullptr, doc.para(0), {3}, 0x83);
    CellEchoSpeech reader;
    page.hf_line[0]->spokenText(out, reader);
    EXPECT_EQ(str(out), "H\tD\t" + kLineEndWord + "\t");
    EXPECT_EQ(reader.starts, std::vector<int>{3003}) << "the text-layer header of the page is the companion";
}

// Picks one piece of what spokenText produces: the column counts the cells, and the piece after
// the last cell is the end marker. For "EF", 0 and 1 are cells, 2 the marker, and the columns on
// either side of that range have words of their own.
TEST_F(SpokenLineTest, SpokenCharAt) {
    const struct {
        int line;
        int column;
        std::string spoken;
    } cases[] = {
        {2, -1, kBeforeLineWord}, {2, 0, "E"}, {2, 1, "F"}, {2, 2, kParagraphEndWord}, {2, 3, kAfterLineWord},
        {0, 2, kLineEndWord},     {0, 1, "B"},
        {1, 2, kForcedBreakWord}, // the forced break is not read: its piece is the marker
    };
    for (const auto& c : cases) {
        KBL::TString<char> out;
        braille(c.line)->spokenCharAt(c.column, out, speech);
        EXPECT_EQ(str(out), c.spoken) << c.line << " " << c.column;
    }
}

// In the text layer the column is a byte offset, and the whole character that starts there is
// returned. A lead byte at the very end of the line comes back alone, so nothing is read past the
// text. The column equal to the length gives the line-end word.
TEST_F(LineTest, SpokenCharAtInTheTextLayer) {
    CellEchoSpeech speech;
    const struct {
        const char* text;
        int column;
        std::string spoken;
    } cases[] = {
        {"a\x82\xA0" "b", 1, "\x82\xA0"},
        {"a\x82\xA0" "b", 0, "a"},
        {"a\x82\xA0" "b", 3, "b"},
        {"a\x82", 1, "\x82"},
        {"a\x82\xA0" "b", 4, kLineEndWord},
    };
    for (const auto& c : cases) {
        const int len = static_cast<int>(std::strlen(c.text));
        std::unique_ptr<Line> line(makeLine(layer(0), freeText(c.text), 0, nullptr, nullptr, {len}));
        KBL::TString<char> out;
        line->spokenCharAt(c.column, out, speech);
        EXPECT_EQ(str(out), c.spoken) << c.text << " " << c.column;
    }
}

TEST_F(LineTest, AccessibilityObjectIsDisconnectedBeforeDeletion) {
    struct Acc : LineAccessible {
        explicit Acc(std::string* l) : log(l) {}
        ~Acc() override { *log += "deleted;"; }
        void disconnect() override { *log += "disconnected;"; }
        std::string* log;
    };
    std::string log;
    Line* line = makeLine(layer(0), doc.textNode(0, 0), 0, nullptr, nullptr, {2});
    // The line takes over this object and deletes it in its destructor. The object must be told
    // first, because a client may still hold on to it when the line disappears.
    line->acc = new Acc(&log);
    delete line;
    EXPECT_EQ(log, "disconnected;deleted;");
}

// A whole layout makes the lines of the one before over into its own: a
// line made over must be the line the constructor makes, with nothing of
// its past left (units, selection marks, end, page, links, accessibility).
TEST_F(LineTest, ResetLineIsTheLineANewOneWouldBe) {
    struct Acc : LineAccessible {
        explicit Acc(std::string* l) : log(l) {}
        ~Acc() override { *log += "deleted;"; }
        void disconnect() override { *log += "disconnected;"; }
        std::string* log;
    };
    struct Args {
        unsigned flags;
        bool src, newPage, nextNewPage, first, l0, l1, l2;
        int pind, lhind, lbind, tab, pst;
    };
    // Every bool is true in one case and false in the other, so a bit left over from the old line,
    // or one that is not set, shows up in one of the two.
    const Args cases[] = {
        {0x3, true, false, true, false, false, true, false, 1, 2, 3, 4, 7},
        {0x0, false, true, false, true, true, false, true, 0, 0, 0, 8, 12},
    };
    KBL::Node* node = doc.textNode(0, 0);
    KBL::Node* other = doc.textNode(1, 0);
    for (const Args& a : cases) {
        std::string log;
        std::unique_ptr<Line> line(makeLine(layer(0), node, 2, doc.layerElement(0, 0), doc.para(0), {3, 2},
                                            Line::kFirstLine | Line::kLastLine, 5, 6, 7, 2));
        Page page(layer(0), 1);
        line->page = &page;
        // The links only have to be non-null before the reset, and pointing the line at itself is
        // enough for that.
        line->prev_physical_line = line->next_physical_line = line.get();
        line->special_node = node;
        line->setCaretFlag(true);
        line->markAllSelected();
        // Makes sure that there really are display units to get rid of. Without them the checks
        // after the reset would pass without proving anything.
        ASSERT_NE(line->firstDisplayUnit(), line->firstUnit());
        line->acc = new Acc(&log);
        LineUnit* oldFirst = line->firstUnit();
        LineUnit* oldLast = line->lastUnit();

        // Collects units for reuse. One unit already waits in it, so the test can tell whether
        // reset appends the line's units or replaces what is there.
        KBL::NDLinkList<LineUnit> spare(true);
        LineUnit* waiting = new LineUnit(nullptr, other, 0, 0, 1);
        spare.append(waiting);
        line->reset(layer(1), other, 1, doc.layerElement(1, 1), doc.para(1), nullptr, a.flags, a.src, a.newPage,
                    a.nextNewPage, a.first, a.pind, a.lhind, a.lbind, a.tab, a.l0, a.l1, a.l2, a.pst, spare);
        // Built with the same arguments except for the spare list, this line serves as the
        // expected value for the fields compared below.
        Line fresh(layer(1), other, 1, doc.layerElement(1, 1), doc.para(1), nullptr, a.flags, a.src, a.newPage,
                   a.nextNewPage, a.first, a.pind, a.lhind, a.lbind, a.tab, a.l0, a.l1, a.l2, a.pst);

        EXPECT_EQ(log, "disconnected;deleted;");
        EXPECT_EQ(line->acc, nullptr);
        EXPECT_EQ(line->formatter, fresh.formatter);
        EXPECT_EQ(line->default_attr, fresh.default_attr);
        EXPECT_EQ(line->start_bp.node, other);
        EXPECT_EQ(line->start_bp.offset, 1u);
        EXPECT_EQ(line->start_bp.lu, nullptr);
        EXPECT_EQ(line->end_bp, nullptr);
        EXPECT_EQ(line->page, nullptr);
        EXPECT_EQ(line->x_element, fresh.x_element);
        EXPECT_EQ(line->para, fresh.para);
        EXPECT_EQ(line->special_node, nullptr);
        EXPECT_EQ(line->pst, fresh.pst);
        EXPECT_EQ(line->para_indent, fresh.para_indent);
        EXPECT_EQ(line->line_head_indent, fresh.line_head_indent);
        EXPECT_EQ(line->line_bottom_indent, fresh.line_bottom_indent);
        EXPECT_EQ(line->tab_unit, fresh.tab_unit);
        EXPECT_EQ(line->prev_physical_line, nullptr);
        EXPECT_EQ(line->next_physical_line, nullptr);
        EXPECT_EQ(line->firstUnit(), nullptr);
        EXPECT_TRUE(line->display_units.isEmpty());
        EXPECT_EQ(line->firstDisplayUnit(), nullptr);
        // The old units wait behind the spare one, in their order.
        ASSERT_EQ(spare.size(), 3u);
        EXPECT_EQ(spare.first(), waiting);
        EXPECT_EQ(spare.nextOf(waiting), oldFirst);
        EXPECT_EQ(spare.last(), oldLast);

        // A unit made over is the unit a new one would be.
        LineUnit* unit = spare.removeFirst();
        // The unit taken from the front is the waiting one, which had no line and attribute 0, so
        // reset has to fill in both. The end position is set after the unit is added, because it
        // refers to the line's last unit.
        unit->reset(line.get(), other, 1, 0x30000, 1);
        line->addUnit(unit);
        line->setEndBp(other, 2);
        const LineUnit made(line.get(), other, 1, 0x30000, 1);
        EXPECT_EQ(unit->line, made.line);
        EXPECT_EQ(unit->bp.node, made.bp.node);
        EXPECT_EQ(unit->bp.offset, made.bp.offset);
        // Compared with the unit itself and not with the new one's field, since each unit's
        // position points back to its own unit.
        EXPECT_EQ(unit->bp.lu, unit);
        EXPECT_EQ(unit->attr, made.attr);
        EXPECT_EQ(unit->len, made.len);
        EXPECT_EQ(unit->ruby, made.ruby);
        EXPECT_EQ(line->start_bp.lu, unit);
        ASSERT_NE(line->end_bp, nullptr);
        EXPECT_EQ(line->end_bp->lu, unit);
        EXPECT_EQ(line->end_bp->offset, 2u);
    }
}

} // namespace

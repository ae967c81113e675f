/*
 * Checks how a ConvertedDocument record is written as the XML of a native document. Tests on whole
 * documents go through xml(), which uses one fixed layout, and look at paragraphs, heads and body
 * attributes. The others call the steps behind the heads directly: a page number is split off a
 * head, the head is classified against the global and the running one, and a decision follows for
 * braille first and then for text. The strings are Shift_JIS bytes, and the expected files are
 * compared byte for byte.
 */
#include "editor/formats/ConvertedDocumentXml.h"

#include "editor/formats/LegacyConverter.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The text and kana sizes differ by one, so a mix-up of the two layers shows in the output. The
// tab width turns up again as the tab attribute of the body element.
ConverterLayout layout() {
    ConverterLayout l;
    l.text.columns = 40;
    l.text.lines = 30;
    l.kana.columns = 41;
    l.kana.lines = 31;
    l.braille.tab = 4;
    return l;
}

std::string xml(const ConvertedDocument& record, int keepBrailleLines = 0) {
    std::string out;
    LegacyConverter().xmlDocumentBytes(record, layout(), keepBrailleLines, &out);
    return out;
}

TEST(ConvertedDocumentXml, WritesTheExpectedFile) {
    ConvertedDocument r;
    r.cellsPerLine = 12;
    r.linesPerPage = 4;
    // Two pages under the global head, a new head from page 2, and from
    // page 3 numbers that start again at 10; page 4 has a text head only.
    r.textHeads = {"Head 1", "Head 2", "Other 3", "Other 10", "Other 11"};
    r.brailleHeads = {"TITLE #A", "TITLE #B", "OTHER #C", "OTHER #AJ"};
    r.textParagraphs = {"\x96\x7b<&", "x\f"};
    // The literal is split after \x0b because the D that follows would be read as part of the hex
    // escape.
    r.brailleParagraphs = {"ABC\x0b" "DEF", "GH\fIJ", "K'L"};
    EXPECT_EQ(xml(r), testDataBytes("converted.vrf3"));
}

TEST(ConvertedDocumentXml, BodyParagraphs) {
    // The hasKana flag is separate from the kana strings; without it the h elements stay empty.
    struct Case { Strings text; Strings kana; bool hasKana; Strings braille; std::string body; const char* note; };
    // Paragraph ids of the body start at 3 when there are no heads. A layer that has run out is
    // written as an empty element without src. In the second row CD, the text after the form feed,
    // is dropped, and the following paragraph gets newpage.
    const Case cases[] = {
        {{"A", "B", "C"}, {}, false, {"1", "2", "3", "4", "5"},
         "<para id=\"3\">\r\n<k src=\"yes\" >A</k>\r\n<h></h>\r\n<b src=\"yes\" >1</b>\r\n</para>\r\n"
         "<para id=\"4\">\r\n<k src=\"yes\" >B</k>\r\n<h></h>\r\n<b src=\"yes\" >2</b>\r\n</para>\r\n"
         "<para id=\"5\">\r\n<k src=\"yes\" >C</k>\r\n<h></h>\r\n<b src=\"yes\" >3</b>\r\n</para>\r\n"
         "<para id=\"6\">\r\n<k></k>\r\n<h></h>\r\n<b src=\"yes\" >4</b>\r\n</para>\r\n"
         "<para id=\"7\">\r\n<k></k>\r\n<h></h>\r\n<b src=\"yes\" >5</b>\r\n</para>\r\n",
         "as many paragraphs as the longest layer"},
        {{"a\nb"}, {"\x82\xa0", "\x82\xa2"}, true, {"AB\fCD", "EF"},
         "<para id=\"3\">\r\n<k src=\"yes\" >ab</k>\r\n<h src=\"yes\" >\x82\xa0</h>\r\n<b src=\"yes\" >AB</b>\r\n</para>\r\n"
         "<para newpage=\"yes\" id=\"4\">\r\n<k></k>\r\n<h src=\"yes\" >\x82\xa2</h>\r\n<b src=\"yes\" >EF</b>\r\n</para>\r\n",
         "kana; a form feed cuts the braille and opens a page; line feeds dropped"},
    };
    for (const Case& c : cases) {
        ConvertedDocument r;
        r.textParagraphs = c.text;
        r.kanaParagraphs = c.kana;
        r.hasKana = c.hasKana;
        r.brailleParagraphs = c.braille;
        std::string out = xml(r);
        // Cuts out the paragraphs alone: from behind the line end of the body tag, 2 bytes for CR
        // LF, up to the closing tag.
        size_t from = out.find("<body");
        from = out.find("\r\n", from) + 2;
        EXPECT_EQ(out.substr(from, out.find("</body>") - from), c.body) << c.note;
    }
}

TEST(ConvertedDocumentXml, KeptBrailleLinesHaveNoHeads) {
    ConvertedDocument r;
    // With the braille lines kept, this value replaces the 30 and 31 lines of the layout for text
    // and kana, while their columns stay.
    r.linesPerPage = 9;
    // The heads are filled in to prove that they are left out: the header keeps one empty global
    // paragraph, whose layers do not even carry the show attribute.
    r.brailleHeads = {"TITLE #A", "OTHER #B"};
    std::string out = xml(r, 1);
    EXPECT_NE(out.find("<kinfo pcols=\"40\" plines=\"9\"/>\r\n<hinfo pcols=\"41\" plines=\"9\"/>"), std::string::npos);
    EXPECT_NE(out.find("<header>\r\n<para page=\"global\" id=\"1\">\r\n<k pagenum=\"right\"></k>\r\n"
                       "<h pagenum=\"right\"></h>\r\n<b pagenum=\"right\"></b>\r\n</para>\r\n</header>"),
              std::string::npos);
    EXPECT_EQ(out.find("uniq"), std::string::npos);
}

// When the record comes from a .dyx file, its mode becomes the lang attribute and its first page
// number the startpage.
TEST(ConvertedDocumentXml, FromDyxTheFileGivesTheRule) {
    ConvertedDocument r;
    r.fromDyx = true;
    r.mode = 8;
    r.firstPageNumber = 5;
    EXPECT_NE(xml(r).find("<body lang=\"8\" startpage=\"5\" tab=\"4\">"), std::string::npos);
}

TEST(ConvertedDocumentXml, Escapes) {
    struct Case { std::string in; std::string out; };
    // The trail byte 0x5C is a backslash in ASCII, so the writer has to step over double-byte
    // characters as a whole.
    const Case cases[] = {
        {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&apos;"},
        {"x\ny\x0bz", "xy\x0bz"},                 // line feeds dropped, 0x0B as it is
        {"\x83\x5c\x82\xa0", "\x83\x5c\x82\xa0"}, // Shift_JIS trail bytes untouched
    };
    for (const Case& c : cases) {
        std::string out;
        writeEscapedText(&out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(ConvertedDocumentXml, SplitHeadPageNumber) {
    // For braille heads the number needs a number sign, for text heads plain digits at the end
    // will do. The flag lowered tells digits written as 12 from the letters AB.
    struct Case { const char* head; bool braille; bool found; int number; bool lowered; const char* rest; };
    // A number that is found is cut off together with the blanks around it, so "TITLE  #AJ  "
    // leaves "TITLE" and "2024" leaves nothing. If none is found the head stays whole, including a
    // lone number sign or a number too large.
    const Case cases[] = {
        {"TITLE #AB", true, true, 12, false, "TITLE"},
        {"TITLE #12", true, true, 12, true, "TITLE"},
        {"TITLE  #AJ  ", true, true, 10, false, "TITLE"},
        {"#A", true, true, 1, false, ""},
        {"TITLE", true, false, 0, false, "TITLE"},
        {"AB CD", true, false, 0, false, "AB CD"},
        {"TITLE #", true, false, 0, false, "TITLE #"},
        {"X #AAAAAAAAAAAA", true, false, 0, false, "X #AAAAAAAAAAAA"}, // beyond any page number
        {"Head 12  ", false, true, 12, false, "Head"},
        {"Head", false, false, 0, false, "Head"},
        {"2024", false, true, 2024, false, ""},
        {"", false, false, 0, false, ""},
    };
    for (const Case& c : cases) {
        // The function shortens the string it is given, so it works on a copy.
        std::string head = c.head;
        HeadPageNumber n = splitHeadPageNumber(&head, c.braille);
        EXPECT_EQ(n.found, c.found) << c.head;
        EXPECT_EQ(n.number, c.number) << c.head;
        EXPECT_EQ(n.lowered, c.lowered) << c.head;
        EXPECT_EQ(head, c.rest) << c.head;
    }
}

// A head with the global text has class 0, one with the running text class 1 and a different one
// class 2. The state's base is the page's number minus its index: #A on page 0 gives 1, and #AAA
// on page 5 gives 111 - 5 = 106. A number that does not fit the current base sets a new one and
// reports keepsStart.
TEST(ConvertedDocumentXml, ClassifyHead) {
    HeadLayerState s;
    s.globalText = "G";
    s.runText = "R";
    s.base = 1;
    struct Case { const char* head; int page; int cls; int kind; bool keepsStart; int base; };
    // The rows share one state, so their order matters: the base left by one is the starting point
    // of the next. The head N has class 2 both times, because classifying does not make it the
    // running head.
    const Case cases[] = {
        {"G #A", 0, 0, NumberRight, false, 1},
        {"R #B", 1, 1, NumberRight, false, 1},
        {"N #3", 2, 2, NumberRightDown, false, 1},
        {"N", 3, 2, NoNumber, false, 1},
        {"G #J", 4, 0, NumberRight, true, -4},  // 10 expected, 0 found: counting starts again
        {"G #AAA", 5, 0, NumberRight, true, 106},
    };
    for (const Case& c : cases) {
        std::string head = c.head;
        HeadClass h = classifyHead(&s, &head, c.page, true);
        EXPECT_EQ(h.cls, c.cls) << c.head;
        EXPECT_EQ(h.kind, c.kind) << c.head;
        EXPECT_EQ(h.keepsStart, c.keepsStart) << c.head;
        EXPECT_EQ(s.base, c.base) << c.head;
    }
    // A null head stands for a page without one; it counts as the global head with the global
    // kind.
    HeadClass none = classifyHead(&s, nullptr, 9, true);
    EXPECT_EQ(none.cls, 0);
    EXPECT_EQ(none.kind, s.globalKind);
    EXPECT_EQ(none.text, "G");
}

// Sets just the fields the decision tables vary; the text keeps its default.
HeadClass page(int cls, int kind, bool keepsStart) {
    HeadClass c;
    c.cls = cls;
    c.kind = kind;
    c.keepsStart = keepsStart;
    return c;
}

HeadLayerState layer(int globalKind, int runKind, int runClass) {
    HeadLayerState s;
    s.globalKind = globalKind;
    s.runKind = runKind;
    s.runClass = runClass;
    return s;
}

// One row per rule of the braille decision.
TEST(ConvertedDocumentXml, BrailleDecision) {
    // Decision 0 leaves the page to the global head, 1 extends the running head and 2 starts a new
    // one.
    struct Case { int cls; int kind; bool start; int global; int run; int runClass; int decision; const char* note; };
    const int R = NumberRight, N = NoNumber, D = NumberRightDown;
    // The order of the rules shows in the rows. A start page forces a new head even if the kinds
    // agree. The two rows with kind D after a run of D differ solely in the run's class, 1 falling
    // back to the global head and 0 extending the run.
    const Case cases[] = {
        {0, R, true, R, R, 0, 2, "global head with a start page"},
        {0, N, false, N, R, 0, 2, "global head, kind differs from the run"},
        {0, R, false, R, R, 1, 0, "global head and global kind"},
        {0, D, false, R, D, 1, 0, "global head after a page-specific run"},
        {0, D, false, R, D, 0, 1, "global head, other kind, run of class 0: extends"},
        {1, R, true, R, R, 1, 2, "run head with a start page"},
        {1, D, false, R, R, 1, 2, "run head, kind differs from the run"},
        {1, R, false, R, R, 1, 1, "run head extends the run"},
        {2, R, false, R, R, 1, 2, "a new head"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brailleHeadDecision(page(c.cls, c.kind, c.start), layer(c.global, c.run, c.runClass)), c.decision)
            << c.note;
}

// One row per rule of the text decision.
TEST(ConvertedDocumentXml, TextDecision) {
    // The leading b is the braille decision for the same page, which must therefore be made first.
    struct Case { int b; int cls; int kind; bool start; int global; int run; int runClass; int decision; const char* note; };
    const int R = NumberRight, N = NoNumber;
    // What a kind is compared with depends on b. For b 0 or 1 a class 1 head is measured against
    // the run, but for b 2 against the global kind: kind R extends although the run is N, and kind
    // N starts a new head although the run is N too.
    const Case cases[] = {
        {0, 0, R, true, R, R, 0, 2, "b 0-1, t 0: a start page"},
        {1, 0, N, false, R, R, 0, 2, "b 0-1, t 0: kind differs from the run"},
        {0, 0, N, false, R, N, 0, 1, "b 0, t 0: other kind than the global, run of class 0"},
        {1, 0, N, false, R, N, 0, 0, "b 1, t 0: the same page leaves the text run"},
        {0, 0, R, false, R, R, 0, 0, "b 0, t 0: the global kind"},
        {0, 0, N, false, R, N, 1, 0, "b 0, t 0: a run of class 1"},
        {0, 1, R, true, R, R, 1, 2, "b 0-1, t 1: a start page"},
        {1, 1, N, false, R, R, 1, 2, "b 0-1, t 1: kind differs from the run"},
        {1, 1, R, false, R, R, 1, 1, "b 0-1, t 1: extends"},
        {0, 2, R, false, R, R, 0, 2, "b 0-1, t 2"},
        {2, 0, R, true, R, R, 0, 2, "b 2, t 0: a start page"},
        {2, 0, R, false, R, N, 1, 0, "b 2, t 0: the global kind"},
        {2, 0, N, false, R, N, 1, 2, "b 2, t 0: another kind"},
        {2, 1, R, true, R, R, 1, 2, "b 2, t 1: a start page"},
        {2, 1, R, false, R, N, 1, 1, "b 2, t 1: the global kind"},
        {2, 1, N, false, R, N, 1, 2, "b 2, t 1: another kind"},
        {2, 2, R, false, R, R, 1, 2, "b 2, t 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textHeadDecision(c.b, page(c.cls, c.kind, c.start), layer(c.global, c.run, c.runClass)), c.decision)
            << c.note;
}

// The first head of each list supplies the global head, and its page number decides pagenum: none
// without a number, right-down for lowered digits, otherwise right. The kana element repeats the
// text layer's pagenum but has no text. Empty lists give right throughout.
TEST(ConvertedDocumentXml, TheGlobalHeadFromTheFirstHeads) {
    struct Case { Strings text; Strings braille; const char* global; const char* note; };
    const Case cases[] = {
        {{}, {}, "<k pagenum=\"right\" show=\"yes\"></k>\r\n<h pagenum=\"right\" show=\"yes\"></h>\r\n"
                 "<b pagenum=\"right\" show=\"yes\"></b>", "no heads"},
        {{"Book"}, {"BOOK #12"}, "<k pagenum=\"none\" show=\"yes\">Book</k>\r\n<h pagenum=\"none\" show=\"yes\"></h>\r\n"
                                 "<b pagenum=\"right-down\" show=\"yes\">BOOK</b>", "no text number; lowered digits"},
        {{"A&B 3"}, {"BOOK"}, "<k pagenum=\"right\" show=\"yes\">A&amp;B</k>\r\n<h pagenum=\"right\" show=\"yes\"></h>\r\n"
                              "<b pagenum=\"none\" show=\"yes\">BOOK</b>", "escaped head"},
    };
    for (const Case& c : cases) {
        ConvertedDocument r;
        r.textHeads = c.text;
        r.brailleHeads = c.braille;
        EXPECT_NE(xml(r).find(std::string("<para page=\"global\" id=\"1\">\r\n") + c.global + "\r\n</para>"),
                  std::string::npos) << c.note;
    }
}

} // namespace

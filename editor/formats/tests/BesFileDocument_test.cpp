#include "editor/formats/BesFile.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/engine/tests/EngineTestSupport.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/testsupport/BookGenerator.h"
#include "editor/testsupport/EditingSession.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TestData.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The encoding named here is binding for the strings put into the XML: text outside ASCII must
// already be Shift-JIS bytes, which is why the book information test passes its title through
// sjisOf.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// Handed over as a function wherever a header is built. A fixed day keeps the header bytes equal
// between two saves and equal to the stored files.
CalendarDate fixedDate() { return CalendarDate{2026, 12, 17}; }

// A document of the given braille geometry, running heads and body.
std::string docXml(int cells, int lines, const std::string& heads, const std::string& body,
                   const std::string& bodyAttrs = "") {
    // The pieces are joined without escaping, so heads and body must be well-formed XML and
    // bodyAttrs must begin with a blank. Two tests search the result for the literal "<footer/>"
    // and "</info>" to put more in, so these spellings must stay.
    return std::string(kXmlHead) + "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo pcols=\"" + std::to_string(cells) +
           "\" plines=\"" + std::to_string(lines) + "\"/></info><header>" + heads + "</header><footer/><body" +
           bodyAttrs + ">" + body + "</body></doc>";
}

// A hidden head has no show attribute at all, rather than one with the value 0.
std::string globalHead(const std::string& braille, bool shown = true, const char* pagenum = "right") {
    return std::string("<para page=\"global\"><k/><h/><b") + (shown ? " show=\"1\"" : "") + " pagenum=\"" + pagenum +
           "\">" + braille + "</b></para>";
}

// Only the braille element gets text here. attrs is pasted straight after the tag name, so it
// needs its own leading blank, as in " newpage=\"yes\"".
std::string bpara(const std::string& braille, const std::string& attrs = "") {
    return "<para" + attrs + "><k></k><h></h><b>" + braille + "</b></para>";
}

// The new document that opening a file starts from: a shown global head
// and one empty paragraph.
std::string openingXml() { return docXml(32, 22, globalHead(""), bpara("")); }

// Supplies the translator and settings that the documents use, and the two ways a test gets a
// document: from XML, or from a BES file that was read.
class BesDocumentTest : public StandinTranslatorTest {
protected:

    // A controller over the model of the XML, laid out in every layer.
    std::unique_ptr<Document> open(const std::string& xml, void (*prepare)(DocumentModel&) = nullptr) {
        std::unique_ptr<DocumentModel> m = makeModel(xml, &parts);
        // XML that gives no model ends in a null document, so a test that is unsure of its XML
        // asserts the pointer first.
        if (!m)
            return nullptr;
        // The order matters: prepare must see the model with its layer texts in place, and must
        // finish before layOut, or the pages would still show what it removed.
        giveLayersTexts(*m);
        if (prepare)
            prepare(*m);
        layOut(*m);
        Document::Services s;
        s.translator = translator;
        s.settings = &settings;
        return std::unique_ptr<Document>(new Document(std::move(m), s));
    }

    // The file's pages as a new document, laid out again.
    std::unique_ptr<Document> toNewDocument(BesFile& file) {
        std::unique_ptr<Document> d = open(openingXml());
        file.toDocument(*d->model(), *d->editor(2), 2);
        layOut(*d->model());
        return d;
    }

    // The model is made with a pointer to parts and the document with a pointer to settings. Both
    // live in the fixture, which outlasts the documents local to a test body.
    EngineModelParts parts{nullptr};
    EditorSettings settings;
};

// ---- what a document keeps through a BES file

void copyAttr(const DocumentModel& m, const KBL::Node* from, KBL::Element* to, int nameId, const char* name) {
    // An absent attribute stays absent in the copy, so the dump tells a missing attribute from an
    // empty one.
    if (m.hasAttr(from, nameId)) {
        const KBL::TString<char>* v = m.attrValue(from, nameId);
        to->setAttribute(name, std::string(v->data(), v->length()).c_str());
    }
}

// Builds a reduced copy of one paragraph inside out, leaving the source model unchanged. The
// caller must append the returned element to a node of the same document.
KBL::Element* survivingPara(const DocumentModel& m, KBL::Document* out, const KBL::Element* para, bool head) {
    KBL::Element* p = out->createElement("para");
    static const struct {
        int id;
        const char* name;
    } kParaAttrs[] = {{ModelName::page, "page"}, {ModelName::style, "style"}, {ModelName::newpage, "newpage"}};
    for (const auto& a : kParaAttrs)
        copyAttr(m, para, p, a.id, a.name);
    // Heads are left without indents, because a head line has no indent to come back from; their
    // placement attributes are copied further down instead.
    if (!head) {
        // The indents the paragraph has, however its attributes say it.
        ParaStyle style;
        int indents[3];
        // A paragraph whose style resolves takes its indents from the style. Otherwise the
        // document defaults are loaded first and the paragraph's own attributes written over them,
        // so the order of the two calls matters. A paragraph with pind 2, lhind 2 and lbind 3 is
        // written as "2/2/3" whichever way it came by them.
        if (m.getParaStyle(para, &style)) {
            indents[0] = style.pind;
            indents[1] = style.lhind;
            indents[2] = style.lbind;
        } else {
            ParaLayout v = m.docDefaults();
            m.readParaLayoutAttrs(para, &v);
            indents[0] = v.pind;
            indents[1] = v.lhind;
            indents[2] = v.lbind;
        }
        const std::string text =
            std::to_string(indents[0]) + "/" + std::to_string(indents[1]) + "/" + std::to_string(indents[2]);
        p->setAttribute("indents", text.c_str());
    }
    KBL::Element* b = out->createElement("b");
    const KBL::Element* layer = m.brailleLayerElement(para);
    if (head) {
        // The show attribute is not among these, so a difference in whether a head is shown does
        // not appear in the dump.
        static const struct {
            int id;
            const char* name;
        } kHeadAttrs[] = {{ModelName::pagenum, "pagenum"},
                          {ModelName::offset, "offset"},
                          {ModelName::repetition, "repetition"},
                          {ModelName::startpage, "startpage"}};
        for (const auto& a : kHeadAttrs)
            copyAttr(m, layer, b, a.id, a.name);
    }
    KBL::TString<char> text;
    getNodeText(layer, &text);
    b->appendChild(out->createTextNode(&text));
    p->appendChild(b);
    return p;
}

// The canonical dump of what a BES file carries of a document: the body's
// start page, its paragraphs' braille text, style, indents and page breaks,
// and the running heads' braille text and placement.
std::string survivors(const DocumentModel& m) {
    // The skeleton has no blanks between its tags. The casts below rely on that: the root's first
    // child must be the header element and the header's next sibling the body.
    std::unique_ptr<KBL::Document> out(parseXmlText("<doc><header/><body/></doc>"));
    KBL::Node* first = out->getFirstChild();
    // Steps over nodes that may stand before the root element. There is no check for null, so the
    // skeleton must contain an element.
    while (first->getNodeType() != KBL::Node::ELEMENT_NODE)
        first = first->getNextSibling();
    KBL::Element* root = static_cast<KBL::Element*>(first);
    KBL::Element* header = static_cast<KBL::Element*>(root->getFirstChild());
    KBL::Element* body = static_cast<KBL::Element*>(header->getNextSibling());
    // Heads come first and the body after them. The generated book test depends on this order when
    // it cuts the dump at the body element.
    for (KBL::Element* p = firstChildElement(m.headerElement(), m.name(ModelName::para)); p; p = m.nextPara(p))
        header->appendChild(survivingPara(m, out.get(), p, true));
    copyAttr(m, m.bodyElement(), body, ModelName::startpage, "startpage");
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
        body->appendChild(survivingPara(m, out.get(), p, false));
    return dumpTree(root);
}

std::string fileBytes(const BesFile& f) {
    std::string bytes;
    f.toBytes(&bytes);
    return bytes;
}

// A document saved as BES and opened again keeps what the format holds.
struct RoundTripCase {
    const char* note;
    int cells;
    int lines;
    std::string heads;
    std::string body;
    std::string bodyAttrs;
};

// Paragraph texts whose length changes with i: one to seven letters A, starting over after seven.
// They run from 32 characters for i = 0 to 38 for i = 6, so on a line of 20 cells they wrap, and
// at different words.
std::string manyParas(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += bpara("PARA " + std::string(static_cast<size_t>(i % 7 + 1), 'A') + " BC DEF GHIJ KLMNO PQ R ST");
    return s;
}

TEST_F(BesDocumentTest, RoundTripKeepsWhatTheFormatHolds) {
    // The literal is split after \x0b where the next letter is a hexadecimal digit. In "\x0b"
    // "DEF" the split keeps D, E and F out of the escape; before NEXTWORDS none is needed, as N is
    // no such digit.
    const RoundTripCase cases[] = {
        {"wrapped paragraphs over several pages under one numbered head", 20, 10, globalHead("TITLE"),
         manyParas(12), ""},
        {"forced breaks with and without a blank before them", 20, 10, globalHead("T"),
         bpara("ABC\x0b" "DEF GHI") + bpara("ABC \x0b" "DEF") + bpara("LONGWORD\x0bNEXTWORDS XY") + manyParas(5), ""},
        {"indents, bottom indents and headings", 24, 12, globalHead("IND"),
         bpara("HEADING ONE", " style=\"h1\" pind=\"4\" lhind=\"4\"") +
             bpara("INDENTED TEXT THAT WRAPS OVER LINES", " pind=\"2\" lhind=\"2\" lbind=\"3\"") +
             bpara("PLAIN AFTER") + bpara("A LONG HEADING THAT TAKES TWO", " style=\"h1\" pind=\"2\" lhind=\"2\"") + manyParas(4),
         ""},
        {"page breaks and empty paragraphs", 20, 10, globalHead("NP"),
         bpara("FIRST") + bpara("") + bpara("SECOND", " newpage=\"yes\"") + bpara("THIRD") +
             bpara("FOURTH", " newpage=\"yes\""),
         ""},
        {"numbering from page five", 20, 10, globalHead("FIVE"), manyParas(8), " startpage=\"5\""},
        {"even pages with a head of their own", 20, 10,
         globalHead("ODD") + "<para page=\"even\"><k/><h/><b show=\"1\" pagenum=\"right\">EVEN</b></para>",
         manyParas(14), ""},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.note);
        std::unique_ptr<Document> d = open(docXml(c.cells, c.lines, c.heads, c.body, c.bodyAttrs));
        ASSERT_TRUE(d);
        BesFile out;
        // The return value and the status are checked apart: true must go together with Built.
        ASSERT_TRUE(out.fromDocument(*d->model(), translator, fixedDate));
        EXPECT_EQ(BesFile::Built, out.status);
        const std::string bytes = fileBytes(out);
        BesFile in;
        ASSERT_TRUE(in.readBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        std::unique_ptr<Document> back = toNewDocument(in);
        // Compares content only, through the dump, so attributes spelled differently but giving
        // the same indents count as equal.
        EXPECT_EQ(survivors(*d->model()), survivors(*back->model()));
        // Laid out again, the document gives the same pages.
        BesFile again;
        // The stricter half of the check. The dump says nothing of line ends or page geometry,
        // while saving the reopened document must give the same bytes, head lines and header
        // included.
        ASSERT_TRUE(again.fromDocument(*back->model(), translator, fixedDate));
        EXPECT_EQ(hexBytes(bytes), hexBytes(fileBytes(again)));
    }
}

// ---- the lines-per-page rule

struct GeometryCase {
    // linesPerPage is the count expected in the file, which includes the head line, and 0 where
    // the document is refused.
    const char* note;
    int cells;
    int lines;
    bool headShown;
    int status;
    unsigned linesPerPage;
};

// The file's page has a head line whether or not the document shows a head. With 22 lines and a
// shown head, the head takes one of them and 22 is stored; with a hidden head the 22 are body
// lines and an empty head line is added, giving 23. In the same way 28 lines with a hidden head
// would need 29, which is refused.
TEST_F(BesDocumentTest, PageGeometryAndTheShownHead) {
    const GeometryCase cases[] = {
        {"a shown head is the page's head line", 32, 22, true, BesFile::Built, 22},
        {"without a shown head every page line is a body line", 32, 22, false, BesFile::Built, 23},
        {"28 lines with a shown head fit", 32, 28, true, BesFile::Built, 28},
        {"28 lines and the empty head line do not", 32, 28, false, BesFile::BadLines, 0},
        {"9 lines are too few", 32, 9, true, BesFile::BadLines, 0},
        {"38 cells fit", 38, 22, true, BesFile::Built, 22},
        {"39 cells do not", 39, 22, true, BesFile::BadCells, 0},
        {"9 cells do not", 9, 22, true, BesFile::BadCells, 0},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.note);
        std::unique_ptr<Document> d =
            open(docXml(c.cells, c.lines, globalHead("HEAD", c.headShown), manyParas(3)));
        BesFile f;
        // fromDocument must return true exactly when the expected status is Built.
        EXPECT_EQ(c.status == BesFile::Built, f.fromDocument(*d->model(), translator, fixedDate));
        EXPECT_EQ(c.status, f.status);
        EXPECT_EQ(c.linesPerPage, f.linesPerPage);
        // A refused document leaves no pages behind, so the checks on the first page are skipped
        // for it.
        if (c.status != BesFile::Built) {
            EXPECT_TRUE(f.pages.empty());
            continue;
        }
        ASSERT_FALSE(f.pages.empty());
        unsigned cells = 0, lines = 0;
        // The header getters report through their arguments and return whether they could, so a
        // header that cannot be read stops the test here rather than comparing the zeros.
        ASSERT_TRUE(f.header.cellsPerLine(&cells));
        ASSERT_TRUE(f.header.linesPerPage(&lines));
        EXPECT_EQ(static_cast<unsigned>(c.cells), cells);
        EXPECT_EQ(c.linesPerPage, lines);
        // The head line holds the head and the page number only when shown.
        EXPECT_EQ(c.headShown ? "HEAD" : "", f.pages[0].headText());
        EXPECT_EQ(c.headShown, f.pages[0].hasPageNumber());
        // The page number reads as 0 when the head line has none, so 0 is not a number a page can
        // show.
        EXPECT_EQ(c.headShown ? 1u : 0u, f.pages[0].pageNumber());
        // The first body paragraph's text starts the first body line.
        ASSERT_FALSE(f.pages[0].lines.empty());
        // The first generated paragraph is "PARA A BC DEF ...", so its first six characters are
        // "PARA A" whether or not the line wraps later.
        EXPECT_EQ("PARA A", f.pages[0].lines[0].toNabcc().substr(0, 6));
    }
}

// A foot has no place of its own in the file and is saved as the page's last body line. In the
// second case the indent of 50 exceeds the 32 cells, so no text is left and the indent is stored
// as 37.
TEST_F(BesDocumentTest, RunningFootsBecomeLinesThatReadBack) {
    const struct {
        const char* pind;
        unsigned stored;
        const char* text; // what fits beside the indent
    } cases[] = {{"3", 3, "FOOT"}, {"50", 37, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pind);
        std::string xml = docXml(32, 22, globalHead("HEAD"), manyParas(2));
        // The 9 is the length of "<footer/>". Should docXml spell the empty footer otherwise, find
        // would return npos and replace would throw.
        xml.replace(xml.find("<footer/>"), 9,
                    std::string("<footer><para page=\"global\" pind=\"") + c.pind +
                        "\"><k/><h/><b show=\"1\" pagenum=\"none\">FOOT</b></para></footer>");
        std::unique_ptr<Document> d = open(xml);
        BesFile out;
        ASSERT_TRUE(out.fromDocument(*d->model(), translator, fixedDate));
        ASSERT_EQ(1u, out.pages.size());
        // The 22 lines less the head line make 21. The two short paragraphs do not fill them, so
        // the page must be padded for the foot to come last.
        ASSERT_EQ(21u, out.pages[0].lines.size());
        const BesLine& foot = out.pages[0].lines.back();
        EXPECT_EQ(c.text, foot.toNabcc());
        EXPECT_TRUE(foot.endsParagraph());
        EXPECT_EQ(c.stored, foot.headIndent);
        const std::string bytes = fileBytes(out);
        BesFile in;
        EXPECT_TRUE(in.readBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    }
}

// ---- reading pages into paragraphs

struct LineSpec {
    // The first three fields go to the BesLine constructor in this order. head becomes both pind
    // and lhind of the paragraph, and bottom becomes its lbind.
    unsigned head;
    unsigned bottom;
    bool heading;
    const char* text;
    const char* end; // "\r", "\f" or ""
};

// A file of pages read back from its bytes, as opening it would.
BesFile readBack(unsigned cells, unsigned lines, const std::vector<std::vector<LineSpec>>& pages,
                 const std::vector<std::string>& heads = {}) {
    // Goes through real bytes rather than handing made to the tests, so the header and the line
    // coding are exercised as well.
    BesFile made;
    for (size_t p = 0; p < pages.size(); ++p) {
        made.pages.push_back(BesPage(cells));
        // The reference stays valid only until the next push_back, so a page is filled completely
        // before the following one is added.
        BesPage& page = made.pages.back();
        // heads may be shorter than pages; pages past its end keep the head line they were
        // constructed with.
        if (p < heads.size())
            page.setHeadLine(reinterpret_cast<const unsigned char*>(heads[p].data()),
                             static_cast<unsigned>(heads[p].size()));
        for (const LineSpec& l : pages[p]) {
            // The end mark is added after the conversion because it is a control byte and not
            // braille text.
            std::string bytes = nabccToBesCells(l.text) + l.end;
            page.addLine(BesLine(l.head, l.bottom, l.heading, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<unsigned>(bytes.size())));
        }
    }
    made.buildHeader(cells, lines, fixedDate);
    std::string bytes = fileBytes(made);
    BesFile file;
    // The result is not checked here, so callers assert that status is Read before they use the
    // file.
    file.readBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return file;
}

std::string attrText(const DocumentModel& m, const KBL::Node* e, int id) {
    // Dereferenced without a check. Expected summaries such as "2/2/" contain an absent attribute
    // as empty text, so attrValue has to return an empty string and not null for it.
    const KBL::TString<char>* v = m.attrValue(e, id);
    return std::string(v->data(), v->length());
}

// One line per body paragraph: its braille text (a forced break as '|'),
// then its style, indents, page break and a missing source mark.
std::string bodySummary(const DocumentModel& m) {
    std::string out;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        KBL::TString<char> t;
        KBL::Element* b = m.brailleLayerElement(p);
        getNodeText(b, &t);
        std::string text(t.data(), t.length());
        // A vertical tab is the forced break inside a text; shown as '|' it can be written and
        // read in the expected strings.
        for (char& c : text)
            if (c == '\x0b')
                c = '|';
        out += "[" + text + "]";
        if (m.hasAttr(p, ModelName::style))
            out += " " + attrText(m, p, ModelName::style);
        // One indent is enough for the group to be written, and the others then show as empty: a
        // bottom indent of 3 alone gives "//3", and head indent 2 alone gives "2/2/". With none
        // set the group is left out.
        if (m.hasAttr(p, ModelName::pind) || m.hasAttr(p, ModelName::lhind) || m.hasAttr(p, ModelName::lbind))
            out += " " + attrText(m, p, ModelName::pind) + "/" + attrText(m, p, ModelName::lhind) + "/" +
                   attrText(m, p, ModelName::lbind);
        if (m.hasNewPage(p))
            out += " newpage";
        if (!m.hasAttr(b, ModelName::src))
            out += " nosrc";
        out += "\n";
    }
    return out;
}

// The outer vector holds pages and the inner ones their lines, so a case can place a paragraph
// across a page boundary.
struct ParagraphCase {
    const char* note;
    std::vector<std::vector<LineSpec>> pages;
    const char* paragraphs;
};

TEST_F(BesDocumentTest, LinesBecomeParagraphs) {
    // Lines are 10 cells wide, and the expected breaks follow from the room left. "AB CD " takes 6
    // cells and "EFG" 3 more: 9 would have fitted, so the break was forced. "AB CDE " takes 7 and
    // "FGHI" 4: 11 do not fit, so the line wrapped. With indents 2 and 1 only 7 cells remain, and
    // 6 + 2 = 8 again means wrapping.
    const ParagraphCase cases[] = {
        {"two wrapped lines and an ending line at one indent are one paragraph",
         {{{0, 0, false, "ABCD EFG ", ""}, {0, 0, false, "HIJKL MN ", ""}, {0, 0, false, "OP", "\r"}}},
         "[ABCD EFG HIJKL MN OP]\n"},
        {"a head indent from the second line on starts a second paragraph",
         {{{0, 0, false, "ABCD EFG ", ""}, {2, 0, false, "HIJKL M ", ""}, {2, 0, false, "OP", "\r"}}},
         "[ABCD EFG ]\n[HIJKL M OP] 2/2/\n"},
        {"an ending line with indents of its own is a paragraph of its own",
         {{{0, 0, false, "ABCD EFG ", ""}, {2, 0, false, "HIJKL M ", ""}, {0, 0, false, "OP", "\r"}}},
         "[ABCD EFG ]\n[HIJKL M ] 2/2/\n[OP]\n"},
        {"a page end puts only the next paragraph on a new page",
         {{{0, 0, false, "A", "\f"}}, {{0, 0, false, "B", "\r"}, {0, 0, false, "C", "\r"}}},
         "[A]\n[B] newpage\n[C]\n"},
        {"a short line without a blank before a word is a forced break",
         {{{0, 0, false, "ABC", ""}, {0, 0, false, "DEF GH", "\r"}}}, "[ABC|DEF GH]\n"},
        {"a blank-ended line whose next word would have fitted is a forced break",
         {{{0, 0, false, "AB CD ", ""}, {0, 0, false, "EFG", "\r"}}}, "[AB CD |EFG]\n"},
        {"a blank-ended line whose next word would not fit wrapped",
         {{{0, 0, false, "AB CDE ", ""}, {0, 0, false, "FGHI", "\r"}}}, "[AB CDE FGHI]\n"},
        {"a next line starting with a blank gives no break",
         {{{0, 0, false, "ABC", ""}, {0, 0, false, " DEF", "\r"}}}, "[ABC DEF]\n"},
        {"a full line gets a blank and no break",
         {{{0, 0, false, "ABCDEFGHIJ", ""}, {0, 0, false, "K", "\r"}}}, "[ABCDEFGHIJ K]\n"},
        {"the indents narrow the room for the next word",
         {{{2, 1, false, "AB CD ", ""}, {2, 1, false, "EF", "\r"}}}, "[AB CD EF] 2/2/1\n"},
        {"the next word may stand on the next page",
         {{{0, 0, false, "AB CD ", ""}}, {{0, 0, false, "EFG", "\r"}}}, "[AB CD |EFG]\n"},
        {"a heading mark on a continued line marks the paragraph",
         {{{0, 0, true, "ABCD EFG ", ""}, {0, 0, false, "HIJ", "\r"}}, {{0, 0, false, "K", "\r"}}},
         "[ABCD EFG HIJ] h1 0/0/\n[K]\n"},
        {"a heading mark on the ending line marks the paragraph",
         {{{4, 0, false, "ABCD EF ", ""}, {4, 0, true, "HIJ", "\r"}}}, "[ABCD EF HIJ] h1 4/4/\n"},
        {"an empty line is an empty paragraph without source mark",
         {{{0, 0, false, "A", "\r"}, {0, 0, false, "", ""}, {0, 0, false, "B", "\r"}}}, "[A]\n[] nosrc\n[B]\n"},
        {"text left at the end becomes the last paragraph",
         {{{0, 0, false, "A", "\r"}, {0, 3, false, "BCD", ""}}}, "[A]\n[BCD] //3\n"},
        {"a page of no lines leaves the single empty paragraph", {{}}, "[] nosrc\n"},
    };
    for (const ParagraphCase& c : cases) {
        SCOPED_TRACE(c.note);
        BesFile file = readBack(10, 12, c.pages);
        ASSERT_EQ(BesFile::Read, file.status);
        std::unique_ptr<Document> d = open(openingXml());
        // No layout follows, since bodySummary reads the model alone. The single empty paragraph
        // of the opening document must not remain beside the ones read.
        file.toDocument(*d->model(), *d->editor(2), 2);
        EXPECT_EQ(c.paragraphs, bodySummary(*d->model()));
    }
}

// ---- running heads

// A head line: the head text, then the number sign five cells from the
// right end and the digits of the number (none for -1).
std::string headLine(unsigned cells, const std::string& text, int number) {
    // Without a number the line is only the converted text and is not padded.
    std::string line = nabccToBesCells(text);
    if (number < 0)
        return line;
    // Pads the text with blank cells, or cuts it, to cells - 5. On 20 cells the text has 15, the
    // sign stands in the 16th, and four remain for digits.
    line.resize(cells - 5, '\xa0');
    line += '\xdc';
    static const char kDigits[] = "\xba\xa1\xa3\xa9\xb9\xb1\xab\xbb\xb3\xaa";
    // The table is indexed by the decimal digit, so 14 appends the entries at 1 and 4.
    for (char d : std::to_string(number))
        line += kDigits[d - '0'];
    return line;
}

// One line per running-head paragraph: scope, braille text, page number
// place and, for a page's own head, the page it stands on, its count and
// its number; then the body's start page when set.
std::string headSummary(const DocumentModel& m) {
    std::string out;
    for (KBL::Element* p = firstChildElement(m.headerElement(), m.name(ModelName::para)); p; p = m.nextPara(p)) {
        KBL::Element* b = m.brailleLayerElement(p);
        KBL::TString<char> t;
        getNodeText(b, &t);
        out += attrText(m, p, ModelName::page) + " [" + std::string(t.data(), t.length()) + "] " +
               attrText(m, b, ModelName::pagenum);
        // offset counts pages from 0, so a head of its own on the third page with a repetition of
        // one page shows as "@2x1".
        if (m.hasAttr(b, ModelName::offset))
            out += " @" + attrText(m, b, ModelName::offset) + "x" + attrText(m, b, ModelName::repetition);
        if (m.hasAttr(b, ModelName::startpage))
            out += " #" + attrText(m, b, ModelName::startpage);
        out += "\n";
    }
    // Written only when the attribute exists. A book numbered from 1 is expected to have none, so
    // a needless start page makes the comparison fail.
    if (m.hasAttr(m.bodyElement(), ModelName::startpage))
        out += "start " + attrText(m, m.bodyElement(), ModelName::startpage) + "\n";
    return out;
}

// heads is a compact list such as "TITLE:1 OTHER:2", one item for a page.
struct HeadCase {
    const char* note;
    const char* heads; // per page: text:number, number - for none
    const char* expected;
};

std::vector<std::string> headLinesOf(unsigned cells, const std::string& spec) {
    std::vector<std::string> lines;
    // Items are cut at single blanks and at the first colon, so a head's text can contain neither.
    // ":-" gives an empty text without a number, and "TITLE:5" gives TITLE with the number 5.
    size_t pos = 0;
    while (pos < spec.size()) {
        size_t end = spec.find(' ', pos);
        if (end == std::string::npos)
            end = spec.size();
        std::string item = spec.substr(pos, end - pos);
        size_t colon = item.find(':');
        std::string num = item.substr(colon + 1);
        lines.push_back(headLine(cells, item.substr(0, colon), num == "-" ? -1 : std::stoi(num)));
        pos = end + 1;
    }
    return lines;
}

TEST_F(BesDocumentTest, HeadLinesBecomeRunningHeads) {
    // The head found on the most pages becomes the global one, and pages that differ get a uniq
    // head. In the last case B stands on three pages and A on two, so the A pages at offsets 0 and
    // 3 get their own. A number counts too: after TITLE:1 and TITLE:2 the third page should be 3,
    // so TITLE:7 there is an exception although the text agrees.
    const HeadCase cases[] = {
        {"one head numbered from 1 is the global head",
         "TITLE:1 TITLE:2 TITLE:3 TITLE:4 TITLE:5 TITLE:6 TITLE:7 TITLE:8 TITLE:9 TITLE:10",
         "global [TITLE] right\n"},
        {"numbered from 5 the body starts at page 5",
         "TITLE:5 TITLE:6 TITLE:7 TITLE:8 TITLE:9 TITLE:10 TITLE:11 TITLE:12 TITLE:13 TITLE:14",
         "global [TITLE] right\nstart 5\n"},
        {"empty head lines give an empty global head and a head of each page's own",
         ":- :- :-",
         "global [] none\nuniq [] none @0x1\nuniq [] none @1x1\nuniq [] none @2x1\n"},
        {"a single page has only a head of its own", "T:1", "global [] right\nuniq [T] right @0x1 #1\n"},
        {"alternating heads give an even-page head",
         "ODD:1 EVEN:2 ODD:3 EVEN:4 ODD:5 EVEN:6",
         "global [ODD] right\neven [EVEN] right\n"},
        {"alternating heads numbered from 3",
         "ODD:3 EVEN:4 ODD:5 EVEN:6 ODD:7 EVEN:8",
         "global [ODD] right\neven [EVEN] right\nstart 3\n"},
        {"a page with another head gets its own",
         "TITLE:1 TITLE:2 OTHER:3 TITLE:4 TITLE:5",
         "global [TITLE] right\nuniq [OTHER] right @2x1 #3\n"},
        {"a page out of the numbering gets its own",
         "TITLE:1 TITLE:2 TITLE:7 TITLE:4",
         "global [TITLE] right\nuniq [TITLE] right @2x1 #7\n"},
        {"a page without number gets its own",
         "TITLE:1 TITLE:2 TITLE:- TITLE:4",
         "global [TITLE] right\nuniq [TITLE] none @2x1\n"},
        {"the larger group of heads wins",
         "A:1 B:2 B:3 A:4 B:5",
         "global [B] right\nuniq [A] right @0x1 #1\nuniq [A] right @3x1 #4\n"},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<std::string> heads = headLinesOf(20, c.heads);
        // One line "X" for each head keeps the body simple and makes the number of pages equal the
        // number of heads.
        std::vector<std::vector<LineSpec>> pages(heads.size(), std::vector<LineSpec>{{0, 0, false, "X", "\r"}});
        // The width must be the 20 given to headLinesOf, since the place of the number sign is
        // counted from the right end of the line.
        BesFile file = readBack(20, 12, pages, heads);
        ASSERT_EQ(BesFile::Read, file.status);
        std::unique_ptr<Document> d = open(openingXml());
        file.toDocument(*d->model(), *d->editor(2), 2);
        EXPECT_EQ(c.expected, headSummary(*d->model()));
        // The text and kana layers read the head back as kana.
        KBL::Element* global = d->model()->globalHFPara(true);
        KBL::TString<char> k, h, b;
        getNodeText(d->model()->textLayerElement(global), &k);
        getNodeText(d->model()->kanaLayerElement(global), &h);
        getNodeText(d->model()->brailleLayerElement(global), &b);
        EXPECT_EQ(std::string(k.data(), k.length()), std::string(h.data(), h.length()));
        // An empty braille head must leave the other layers empty, and a head with text must fill
        // them.
        EXPECT_EQ(b.length() == 0, k.length() == 0);
    }
}

TEST_F(BesDocumentTest, ADocumentWithoutGlobalHeadTakesTheBodyOnly) {
    std::vector<std::string> heads = headLinesOf(20, "A:1 A:2 B:3");
    std::vector<std::vector<LineSpec>> pages(heads.size(), std::vector<LineSpec>{{0, 0, false, "X", "\r"}});
    BesFile file = readBack(20, 12, pages, heads);
    ASSERT_EQ(BesFile::Read, file.status);
    // The empty heads argument leaves the header without a paragraph. The file's heads A and B
    // would otherwise give a global head and one for the third page.
    std::unique_ptr<Document> d = open(docXml(32, 22, "", bpara("")));
    file.toDocument(*d->model(), *d->editor(2), 2);
    EXPECT_EQ("", headSummary(*d->model()));
    // The three paragraphs come from three pages, yet none starts a new page: their lines end with
    // "\r", and it is "\f" that asks for a page break.
    EXPECT_EQ("[X]\n[X]\n[X]\n", bodySummary(*d->model()));
}

// The detection compares every page with every later one.
BesHeadCounts allPairCounts(const std::vector<BesPage>& pages) {
    // A plain quadratic count used as the reference for countSameHeads. A page counts only its
    // later matches, so a group of three pages gives 2 at its first page.
    BesHeadCounts c;
    const unsigned n = static_cast<unsigned>(pages.size());
    // The first odd page is index 1, so iOdd starts there when it exists. One page or none leaves
    // it at 0, as in the expected "0@0 0@0 0@0" for "A:1".
    c.iOdd = n > 1 ? 1 : 0;
    for (unsigned i = 0; i < n; ++i) {
        unsigned all = 0, parity = 0;
        for (unsigned j = i + 1; j < n; ++j)
            if (pages[i].isSameHead(pages[j])) {
                ++all;
                // Pages an even distance apart lie on the same side of an odd and even
                // alternation. For "B:1 A:2 A:3 B:4 A:5", page 1 matches pages 2 and 4, giving 2
                // in all, but at distances 1 and 3, so its parity count is 0.
                if ((j - i) % 2 == 0)
                    ++parity;
            }
        // The strict comparison keeps the earliest page when counts are equal; countSameHeads has
        // to break ties the same way.
        if (all > c.bestAll) {
            c.bestAll = all;
            c.iAll = i;
        }
        // The references pick the pair of fields for this page's parity, so one comparison below
        // serves both groups.
        unsigned& best = i % 2 == 0 ? c.bestEven : c.bestOdd;
        unsigned& at = i % 2 == 0 ? c.iEven : c.iOdd;
        if (parity > best) {
            best = parity;
            at = i;
        }
    }
    return c;
}

std::string countsText(const BesHeadCounts& c) {
    // Writes the counts in the order all, even, odd, which is the order of the expected strings.
    return std::to_string(c.bestAll) + "@" + std::to_string(c.iAll) + " " + std::to_string(c.bestEven) + "@" +
           std::to_string(c.iEven) + " " + std::to_string(c.bestOdd) + "@" + std::to_string(c.iOdd);
}

std::vector<BesPage> pagesOfHeads(const std::vector<std::string>& heads) {
    std::vector<BesPage> pages;
    for (const std::string& h : heads) {
        // The width is fixed at 20 cells, so the head lines passed in must have been built for 20
        // as well.
        pages.push_back(BesPage(20));
        pages.back().setHeadLine(reinterpret_cast<const unsigned char*>(h.data()), static_cast<unsigned>(h.size()));
    }
    return pages;
}

TEST(BesHeadCounts, GroupingFindsWhatComparingEveryPairFinds) {
    // The numbers themselves do not make heads differ, but having one does: in "A:1 A:- A:3" the
    // first page matches only the third, which gives "1@0" for all pages.
    const struct {
        const char* heads;
        const char* counts; // all, even, odd: best@first page
    } cases[] = {
        {"A:1", "0@0 0@0 0@0"},
        {"A:1 A:2", "1@0 0@0 0@1"},
        {"A:1 B:2 A:3 B:4 A:5", "2@0 2@0 1@1"},
        {"A:1 A:- A:3", "1@0 1@0 0@1"},
        {":- :- :- :-", "3@0 1@0 1@1"},
        {"B:1 A:2 A:3 B:4 A:5", "2@1 1@2 0@1"},
        {"A:1 B:2 B:3 A:4", "1@0 0@0 0@1"},
        {"X:1 A:2 B:3 A:4 B:5 A:6 B:7", "2@1 2@2 2@1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heads);
        std::vector<BesPage> pages = pagesOfHeads(headLinesOf(20, c.heads));
        EXPECT_EQ(c.counts, countsText(countSameHeads(pages)));
        EXPECT_EQ(countsText(allPairCounts(pages)), countsText(countSameHeads(pages)));
    }
    // With no pages the indices are 0 as well, although no page 0 exists; a caller has to look at
    // the number of pages first.
    EXPECT_EQ("0@0 0@0 0@0", countsText(countSameHeads(std::vector<BesPage>())));
    // Seeded sequences of a few heads, with and without numbers.
    unsigned seed = 12345;
    // A linear congruential generator with a fixed start, so a failing round can be repeated. The
    // result is taken from bit 16 upwards because the low bits of such a generator repeat after
    // short periods.
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const char* texts[] = {"A", "B", "C", ""};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> heads;
        // Gives 0 to 39 pages, so empty and single-page books turn up among the rounds.
        const unsigned n = next(40);
        // Between one and four different texts; with so few, equal heads are frequent and ties
        // between groups occur. The fourth text is the empty one.
        const unsigned kinds = 1 + next(4);
        for (unsigned i = 0; i < n; ++i) {
            const unsigned pick = next(kinds);
            // About one head in four has no number, which mixes numbered and unnumbered pages of
            // the same text.
            heads.push_back(headLine(20, texts[pick], next(4) == 0 ? -1 : static_cast<int>(i + 1)));
        }
        std::vector<BesPage> pages = pagesOfHeads(heads);
        ASSERT_EQ(countsText(allPairCounts(pages)), countsText(countSameHeads(pages))) << "round " << round;
    }
}

// ---- book information

TEST_F(BesDocumentTest, BookInformationGoesThroughTheHeaderInBraille) {
    // The same Shift-JIS bytes go into the XML and are compared at the end, after the way through
    // braille and back.
    const std::string title = sjisOf("ほん");
    const std::string creator = sjisOf("かきて");
    std::string xml = docXml(32, 22, globalHead("T"), manyParas(2));
    // The 7 is the length of "</info>"; the replacement ends with that tag again to keep the
    // element closed.
    xml.replace(xml.find("</info>"), 7,
                "<property><para type=\"dc:title\">" + title + "</para><para type=\"dc:creator\">" + creator +
                    "</para></property></info>");
    std::unique_ptr<Document> d = open(xml);
    BesFile out;
    ASSERT_TRUE(out.fromDocument(*d->model(), translator, fixedDate));
    KBL::TString<char> braille;
    // The expected field is worked out with the fixture's own translator, so the test checks that
    // the header carries the translation and not how good the translation is.
    translator->translate(KBL::TString<char>(title.c_str()), 2, nullptr, &braille);
    // Without this an empty translation would equal an empty header field and the next check would
    // prove nothing.
    ASSERT_NE(0u, braille.length());
    EXPECT_EQ(std::string(braille.data(), braille.length()), out.header.field(BesHeader::Title));
    EXPECT_EQ("", out.header.field(BesHeader::Publisher));
    // Without a translator the fields stay blank.
    BesFile blank;
    // A null translator is allowed: saving still succeeds and only the book information is lost.
    ASSERT_TRUE(blank.fromDocument(*d->model(), nullptr, fixedDate));
    EXPECT_EQ("", blank.header.field(BesHeader::Title));

    const std::string bytes = fileBytes(out);
    BesFile in;
    ASSERT_TRUE(in.readBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    std::unique_ptr<Document> back = toNewDocument(in);
    EXPECT_EQ(hexBytes(title), hexBytes(std::string(back->model()->propertyValue(0)->data(),
                                                    back->model()->propertyValue(0)->length())));
    EXPECT_EQ(hexBytes(creator), hexBytes(std::string(back->model()->propertyValue(1)->data(),
                                                      back->model()->propertyValue(1)->length())));
    // Only a title and a creator were given, so this property must come back as an empty value and
    // not as null.
    EXPECT_EQ(0u, back->model()->propertyValue(4)->length());
}

// ---- the generated book

// The book with what BES pages cannot hold taken out: fold lines, the
// running foot, page numbers with the volume mark, and paragraphs whose
// first line is indented apart from the others or whose style adds text.
void besShaped(DocumentModel& m) {
    // Runs as the prepare step of open, before the layout, so the pages are made from the reduced
    // book.
    KBL::Element* info = m.brailleInfoElement();
    const int folds[] = {ModelName::fold1, ModelName::foldpat1, ModelName::foldpage};
    for (int id : folds)
        m.removeAttr(info, id);
    for (KBL::Element* p = firstChildElement(m.headerElement(), m.name(ModelName::para)); p; p = m.nextPara(p))
        m.setAttr(m.brailleLayerElement(p), ModelName::pagenum, "right");
    // Asks for the first paragraph again after each removal instead of stepping on from a node
    // that is gone. The removed node belongs to the caller, hence the delete.
    while (KBL::Element* p = firstChildElement(m.footerElement(), m.name(ModelName::para)))
        delete m.footerElement()->removeChild(p);
    m.removeAttr(m.bodyElement(), ModelName::startpage);
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        ParaStyle style;
        ParaLayout v = m.docDefaults();
        // The indents in force are read before anything is removed. Taking the style away first
        // would lose the ones that come only from it.
        const bool styled = m.getParaStyle(p, &style);
        if (styled) {
            v.pind = style.pind;
            v.lbind = style.lbind;
        } else {
            m.readParaLayoutAttrs(p, &v);
        }
        // The heading style H1 is kept because a BES line has a heading mark to carry it. The type
        // is looked at only when a style was found, since style is not filled in otherwise.
        if (!styled || style.type != ParaStyle::H1) {
            m.removeAttr(p, ModelName::style);
            m.removeAttr(p, ModelName::intro);
            m.removeAttr(p, ModelName::startnum);
        }
        m.setPindAttr(p, v.pind);
        // lhind is given the value of pind on purpose. Lines with different head indents come back
        // as separate paragraphs, so a first line at 4 with the others at 2 becomes 4 and 4.
        m.setLhindAttr(p, v.pind);
        m.setLbindAttr(p, v.lbind);
    }
}

TEST_F(BesDocumentTest, GeneratedBookKeepsItsParagraphsAndPages) {
    TestSupport::BookGenerator generator(1, 1200);
    std::unique_ptr<Document> d = open(generator.generate(), besShaped);
    ASSERT_TRUE(d);
    BesFile out;
    ASSERT_TRUE(out.fromDocument(*d->model(), translator, fixedDate));
    // Makes sure the generator gave a book of real length, so that the comparison covers many page
    // boundaries.
    ASSERT_GT(out.pages.size(), 100u);
    const std::string bytes = fileBytes(out);
    BesFile in;
    ASSERT_TRUE(in.readBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(out.pages.size(), in.pages.size());
    std::unique_ptr<Document> back = toNewDocument(in);
    // The dumps are cut at a line break, two blanks and "body", so this relies on dumpTree
    // indenting the root's children by two blanks. If the marker were not found, substr would
    // throw.
    const std::string before = survivors(*d->model());
    const std::string after = survivors(*back->model());
    // Only the body: the book's page ranges of heads come back one page each.
    EXPECT_EQ(before.substr(before.find("\n  body")), after.substr(after.find("\n  body")));
    BesFile again;
    ASSERT_TRUE(again.fromDocument(*back->model(), translator, fixedDate));
    // Compared as a plain condition, so a failure does not print two whole books; the small
    // documents below use hexBytes to show the difference.
    EXPECT_TRUE(bytes == fileBytes(again));
}

// ---- byte for byte

struct WrittenCase {
    // Names a file under bes-docs/ in the test data; the other fields are the arguments docXml
    // needs to build the document saved in it.
    const char* file;
    int cells;
    int lines;
    std::string heads;
    std::string body;
    std::string bodyAttrs;
};

TEST_F(BesDocumentTest, SmallDocumentsAreWrittenByteForByte) {
    // These compare with stored bytes, which a round trip cannot replace: a mistake made alike in
    // writing and reading would cancel out there. "ABCD EFG HIJ" has 12 characters, so on 10 cells
    // it must wrap.
    const WrittenCase cases[] = {
        {"one-line.bes", 20, 10, globalHead("TITLE"), bpara("HELLO"), ""},
        {"page-break.bes", 20, 10, globalHead("T"), bpara("A") + bpara("B", " newpage=\"yes\""), ""},
        {"indents.bes", 20, 10, globalHead("IN"),
         bpara("HEAD", " style=\"h1\" pind=\"2\" lhind=\"2\"") + bpara("ABC", " pind=\"4\" lhind=\"4\" lbind=\"2\"") +
             bpara("D"),
         ""},
        {"no-shown-head.bes", 20, 10, globalHead("HIDDEN", false), bpara("X"), ""},
        {"wrapped.bes", 10, 10, globalHead("W"), bpara("ABCD EFG HIJ"), ""},
        {"start-page.bes", 20, 10, globalHead("T"), bpara("X"), " startpage=\"12\""},
        {"forced-break.bes", 20, 10, globalHead("F"), bpara("AB\x0b" "CD"), ""},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string expected = testDataBytes(std::string("bes-docs/") + c.file);
        const size_t header = BesHeader::kSize;
        // A stored file no longer than the header would have no page bytes to compare, so the case
        // stops here.
        ASSERT_GT(expected.size(), header);
        std::unique_ptr<Document> d = open(docXml(c.cells, c.lines, c.heads, c.body, c.bodyAttrs));
        BesFile f;
        ASSERT_TRUE(f.fromDocument(*d->model(), translator, fixedDate));
        const std::string bytes = fileBytes(f);
        // Header and pages are compared apart, so a failure shows at once which of the two
        // changed. The header check needs the fixed date.
        EXPECT_EQ(hexBytes(expected.substr(0, header)), hexBytes(bytes.substr(0, header)));
        EXPECT_EQ(hexBytes(expected.substr(header)), hexBytes(bytes.substr(header)));
    }
}

} // namespace

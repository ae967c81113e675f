/*
 * Lays out whole documents with the engine's formatters and compares the result with expected
 * text, stored dumps or a second layout. Most tests build a model from XML or a test data file,
 * run the formatters, and then read pages, lines and units or ask the formatter about positions.
 * Layer 0 is the text layer, 1 the kana layer and 2 the braille layer, and each has its own
 * formatter on the shared model. Edits are made in the DOM first and reach the lines only through
 * a later format or reformat call. Several tests lay the same text out in two ways and require
 * equal results.
 */
#include "editor/engine/tests/FormatterTestDocs.h"

#include <gtest/gtest.h>

using namespace formatter_test;

namespace {

// Loads a file and checks the column and page counts of two layers, then reads the running heads
// and the fold line of the braille pages.
TEST(Formatter, LoadedDocumentIsLaidOutInEveryLayer) {
    DocumentModel m(nullptr, false, 0, &EngineModelParts::instance());
    ASSERT_EQ(0, m.load(testDataFile("layout.vrf3"), nullptr));
    struct Case {
        int layer;
        int columns;
        int pages;
        const char* firstPage;
    } cases[] = {
        {0, 20, 2,
         // "点字の本" with the page number at the right edge, the numbered
         // heading, then the paragraph broken before the kinsoku pair.
         "[1/1]\nH< |\x93\x5f\x8e\x9a\x82\xcc\x96\x7b           1|\n"
         "B<>|\x91\xe6\x31\x8f\xcd \x82\xcd\x82\xb6\x82\xdf\x82\xc9|\n"
         "B< |\x8d\xa1\x93\xfa\x82\xcd\x81\x41\x89\x4a\x82\xc5\x82\xb7\x81\x42\x96\xbe\x93\xfa|\n"
         "B >|\x82\xcd\x90\xb0\x82\xea\x82\xe9\x82\xc5\x82\xb5\x82\xe5\x82\xa4\x81\x42|\n"},
        {2, 12, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        Formatter* f = fmtOf(m, c.layer);
        EXPECT_EQ(c.columns, f->page_column_num);
        EXPECT_EQ(c.pages, f->total_page_num) << summary(*f);
        std::string report;
        EXPECT_TRUE(f->check(&report)) << report;
        // A null firstPage skips the text comparison, so the braille case is held to its counts
        // and the formatter's own check.
        if (c.firstPage) {
            std::string s = summary(*f);
            // Cuts the summary where the second page's "[2/" begins, so later pages do not take
            // part in the comparison.
            EXPECT_EQ(c.firstPage, s.substr(0, s.find("[2/")));
        }
    }
    // Each braille page carries the ink layers' heads of the same paragraph
    // with its own display number.
    for (int n = 0; n < 3; ++n) {
        // Page indexes start at 0 while the number shown starts at 1, hence n + 1 in the expected
        // head.
        Page* pg = fmtOf(m, 2)->page(n);
        ASSERT_TRUE(pg && pg->text_hf_line[0] && pg->kana_hf_line[0]);
        EXPECT_EQ(nullptr, pg->text_hf_line[1]); // no foot shows
        KBL::String text;
        pg->text_hf_line[0]->textImage(text, 0);
        // The title takes 8 bytes, the gap 11 and the number 1, which fills the 20 columns of the
        // text layer, not the 12 of the braille layer.
        EXPECT_EQ("\x93\x5f\x8e\x9a\x82\xcc\x96\x7b           " + std::to_string(n + 1),
                  std::string(text.data(), text.length()));
    }
    // Braille: the fold line of pattern "37" stands after page line 3.
    Page* first = fmtOf(m, 2)->page(0);
    ASSERT_TRUE(first->lineInSlot(4));
    KBL::String fold;
    first->lineInSlot(4)->textImage(fold, 0);
    // The two-character pattern is repeated six times to fill the 12 braille columns.
    EXPECT_EQ("373737373737", std::string(fold.data(), fold.length()));
}

} // namespace

namespace {

// Moves the caret one step from a given place and checks where it lands, across a soft break, an
// empty paragraph and a two-byte character.
TEST(Formatter, CaretStepsAcrossLinesAndParagraphs) {
    // Lines: "ABCDEF" "GH" (paragraph 1), "" (paragraph 2), "\x82\xa0X" (paragraph 3).
    auto m = laidOut(doc("<kinfo pcols=\"6\" plines=\"60\"/>", "",
                         para("ABCDEFGH", "k", "B") + para("Z", "k", "B") + para("\x82\xa0X", "k", "B")));
    Formatter* f = fmtOf(*m, 0);
    KBL::Element* p1 = m->firstPara();
    KBL::Element* p2 = m->nextPara(p1);
    KBL::Element* p3 = m->nextPara(p2);
    // The paragraph starts out with "Z" so that it has a text node to empty; the node stays in
    // place with no characters, and formatAll below brings the lines up to date.
    m->textLayerElement(p2)->getFirstChild()->setNodeValue("");
    f->formatAll();
    // Gives the text node of a paragraph's text layer, the node that caret offsets count into.
    auto node = [&](KBL::Element* p) { return m->textLayerElement(p)->getFirstChild(); };
    // Offsets count bytes from the start of the paragraph's text, not of the line. With 6 columns,
    // ABCDEFGH breaks after offset 6, so a step from 5 lands on 6, the start of "GH"; the two-byte
    // character in paragraph 3 takes the caret from 0 straight to 2.
    struct Case {
        KBL::Element* para;
        unsigned offset;
        bool forward;
        bool ok;
        KBL::Element* resultPara;
        unsigned resultOffset;
    } cases[] = {
        {p1, 0, true, true, p1, 1},
        {p1, 5, true, true, p1, 6},    // onto the soft break: the start of the next line
        {p1, 6, false, true, p1, 5},
        {p1, 8, true, true, p2, 0},    // paragraph end to the empty paragraph
        {p2, 0, true, true, p3, 0},
        {p3, 0, true, true, p3, 2},    // over a two-byte character
        {p3, 2, false, true, p3, 0},
        {p3, 0, false, true, p2, 0},   // back to the end of the previous paragraph
        {p2, 0, false, true, p1, 8},
        {p1, 0, false, false, p1, 0},  // nothing before the first character
        {p3, 3, true, false, p3, 3},   // nothing after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + (c.forward ? " forward" : " backward"));
        KBL::BufferPointer bp(node(c.para), c.offset);
        m->setCaret(0, Mp(PT_NORMAL, &bp, c.para, 0, 0));
        // The move starts from the formatter's selection, so the caret just set in the model has
        // to be taken over first.
        f->updateSelection();
        Mp out;
        // A move that fails at either end of the document still fills out with the unchanged
        // position, which is why out.bp is required in the failing cases too.
        EXPECT_EQ(c.ok, c.forward ? f->moveForward(out) : f->moveBackward(out));
        ASSERT_TRUE(out.bp);
        EXPECT_EQ(c.resultPara, out.para);
        EXPECT_EQ(node(c.resultPara), out.bp->node);
        EXPECT_EQ(c.resultOffset, out.bp->offset);
    }
}

} // namespace

namespace {


// Compares each layer's dump byte for byte with a stored one, after the formatter's own check of
// the layout.
TEST(Formatter, GoldenDumpsOfEachLayer) {
    struct Case {
        const char* document;
        // In layer order, text, kana and braille, because the loop below uses the layer number as
        // the index.
        const char* dumps[3];
    } cases[] = {
        // Kinsoku, braille wrap, indents, newpage, h1/h2, index fill, hr,
        // every running-head kind, startpage, folds with foldpage.
        {"golden.vrf3", {"golden_text.dump", "golden_kana.dump", "golden_braille.dump"}},
        // h1, h3 and h4 numbers with a skipped level and a restart, lists
        // li1 to li3 that go on across a plain paragraph and start again
        // under a heading.
        {"numbering.vrf3", {"numbering_text.dump", "numbering_kana.dump", "numbering_braille.dump"}},
    };
    for (const Case& c : cases) {
        DocumentModel m(nullptr, false, 0, &EngineModelParts::instance());
        ASSERT_EQ(0, m.load(testDataFile(c.document), nullptr));
        m.formatAllLayers(); // the index entries read the heading pages of the first run
        const char* const* names = c.dumps;
        for (int layer = 0; layer < 3; ++layer) {
            SCOPED_TRACE(names[layer]);
            Formatter* f = fmtOf(m, layer);
            std::string report;
            EXPECT_TRUE(f->check(&report)) << report;
            const std::string actual = maskedDump(*f);
            const std::string expected = testDataBytes(names[layer]);
            EXPECT_EQ(expected, actual);
            if (expected != actual) {
                // On a mismatch the new dump is written to the working folder under the expected
                // name plus ".actual", in binary mode so that its bytes can be compared with the
                // stored dump unchanged.
                std::FILE* out = std::fopen((std::string(names[layer]) + ".actual").c_str(), "wb");
                if (out) {
                    std::fwrite(actual.data(), 1, actual.size(), out);
                    std::fclose(out);
                }
            }
        }
    }
}

} // namespace

namespace {

// Asks for the same lines by several numberings and checks that the answers agree with each other.
TEST(Formatter, LineAndPageQueries) {
    // Three pages of two slots: the header and one body line each.
    auto m = pagedBook(3);
    Formatter* f = fmtOf(*m, 0);
    struct Case {
        int lineIdx;
        int paragraph;
        int numberInDocument;
        int indexInPage;
        int physicalIndex;
    } cases[] = {{0, 0, 2, 1, 1}, {1, 1, 4, 1, 3}, {2, 2, 6, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineIdx);
        Line* l = f->line(c.lineIdx);
        ASSERT_TRUE(l);
        EXPECT_EQ(c.lineIdx, f->lineIndex(l));
        EXPECT_EQ(c.paragraph, f->paragraphIndexOfLine(l));
        EXPECT_EQ(c.numberInDocument, f->lineNumberInDocument(l));
        EXPECT_EQ(c.indexInPage, f->lineIndexInPage(l));
        EXPECT_EQ(c.physicalIndex, f->physicalLineIndexOf(l));
        // The way back from a physical index must reach the very same line object.
        EXPECT_EQ(l, f->physicalLineAt(c.physicalIndex));
    }
    EXPECT_EQ(6, f->countPhysicalLines());
    EXPECT_EQ(nullptr, f->physicalLineAt(6));
    EXPECT_EQ(nullptr, f->line(3));
    // The one page before it takes up two slots, so the second page starts at 2.
    EXPECT_EQ(2, f->pagePosition(f->page(1)));
    EXPECT_EQ(f->page(2), f->pageByDisplayNumber(3));
    EXPECT_EQ(nullptr, f->pageByDisplayNumber(9));
    int lo = 0, hi = 0;
    f->pageNumberRange(&lo, &hi);
    EXPECT_EQ(1, lo);
    EXPECT_EQ(3, hi);
    // The caret in the second paragraph, then nowhere.
    KBL::Element* p = m->nextPara(m->firstPara());
    KBL::BufferPointer bp(m->textLayerElement(p)->getFirstChild(), 1);
    m->setCaret(0, Mp(PT_NORMAL, &bp, p, 0, 0));
    f->updateSelection();
    EXPECT_EQ(1, f->cursorParagraphCode());
    EXPECT_EQ(1, f->selectionBeginColumn());
    // An empty position takes the caret away, and after the selection is updated the paragraph
    // code is -1 instead of an index.
    m->setCaret(0, Mp());
    f->updateSelection();
    EXPECT_EQ(-1, f->cursorParagraphCode());
}

} // namespace

namespace {

// Gives positions in a header, footer or fold and checks which body line stands in for them.
TEST(Formatter, NearestBodyPositionOfHeadsAndFolds) {
    // Slots of each page: header, body, fold, body.
    std::string body;
    // Each paragraph is short enough for one line. With two body slots on a page, L0 and L1 go to
    // page 1 and L2 and L3 to page 2.
    for (int i = 0; i < 4; ++i)
        body += para("L" + std::to_string(i), "k", "B");
    auto m = laidOut(doc("<kinfo pcols=\"8\" plines=\"4\" fold1=\"2\"/>",
                         "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">H</k><h/><b/></para></header>",
                         body));
    Formatter* f = fmtOf(*m, 0);
    ASSERT_EQ(2, f->total_page_num);
    KBL::Element* paras[4];
    paras[0] = m->firstPara();
    for (int i = 1; i < 4; ++i)
        paras[i] = m->nextPara(paras[i - 1]);
    // Used as the text position of every case but the last. Only the body case may return it; the
    // others are resolved from page number and page line, so the footer of page 1 leads to
    // paragraph 1 although this points into paragraph 2.
    KBL::BufferPointer somewhere(m->textLayerElement(paras[2])->getFirstChild(), 1);
    struct Case {
        const char* name;
        int ptype;
        int pageNum;
        int pageLine;
        int resultPara; // -1: cleared
        unsigned resultOffset;
    } cases[] = {
        {"a body position stays", PT_NORMAL, 0, 0, 2, 1},
        {"a header goes to the page's first body line", PT_HEADER, 2, 1, 2, 0},
        {"a footer goes to the page's last body line", PT_FOOTER, 1, 4, 1, 0},
        {"a fold goes to the nearer body line, the first on ties", PT_FOLD, 2, 3, 2, 0},
        {"a page that does not exist gives nothing", PT_HEADER, 3, 1, -1, 0},
        {"no position gives nothing", PT_NONE, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mp in(c.ptype, c.ptype == PT_NONE ? nullptr : &somewhere, c.ptype == PT_NORMAL ? paras[2] : nullptr,
              c.pageNum, c.pageLine);
        Mp out;
        f->nearestBodyPosition(in, out);
        if (c.resultPara < 0) {
            EXPECT_EQ(PT_NONE, out.ptype);
            // A cleared result has no text position to look at.
            continue;
        }
        EXPECT_EQ(PT_NORMAL, out.ptype);
        EXPECT_EQ(paras[c.resultPara], out.para);
        ASSERT_TRUE(out.bp);
        EXPECT_EQ(m->textLayerElement(paras[c.resultPara])->getFirstChild(), out.bp->node);
        EXPECT_EQ(c.resultOffset, out.bp->offset);
    }
}

} // namespace

namespace {

// Edits the first paragraph, reformats just that one, and checks both how far the change reached
// and that a whole run gives the same layout.
TEST(Formatter, AnEditOutsideStyledParagraphsStaysInItsRange) {
    // Plain, heading, plain, heading: the headings count "1. " and "2. ".
    struct Case {
        const char* note;
        bool styleFirst;  // the edit makes the first paragraph a heading
        bool laterKept;   // the last paragraph's lines are the same objects
        const char* lastNumber;
    };
    const Case cases[] = {
        {"a text edit of a plain paragraph leaves the rest alone", false, true, "2. "},
        {"a paragraph that becomes a heading renumbers the later ones", true, false, "3. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = laidOut(doc("", "",
                             "<para><k>a</k><h/><b/></para><para style=\"h1\"><k>B</k><h/><b/></para>"
                             "<para><k>c</k><h/><b/></para><para style=\"h1\"><k>D</k><h/><b/></para>"));
        // The number pattern is put in after the first layout, so every layer is formatted again
        // before the edit to give the headings their numbers.
        m->paraStyle(0)->intro.assign("1. ");
        m->formatAllLayers();
        Formatter* f = fmtOf(*m, 0);
        // Kept to tell by identity whether the reformat left the last line alone or built it anew.
        Line* lastBefore = f->lines.last();
        KBL::Element* first = m->firstPara();
        // Text and style are both changed in the DOM before the single reformat call, which has to
        // pick up the two together.
        m->textLayerElement(first)->getFirstChild()->setNodeValue("ab");
        if (c.styleFirst)
            m->setAttr(first, ModelName::style, "h1");
        f->reformatParagraph(first);
        EXPECT_EQ(f->lines.last() == lastBefore, c.laterKept);
        // A heading's number is a unit of its own at the start of its line. If "a" becomes a
        // heading it takes "1. ", B moves to "2. " and D to "3. ".
        const LineUnit* number = f->lines.last()->firstUnit();
        EXPECT_EQ(std::string(number->text(), static_cast<size_t>(number->len)), c.lastNumber);
        const std::string edited = summary(*f);
        // Comes after the partial result has been saved, since the whole run replaces the layout
        // being compared.
        f->formatAll();
        EXPECT_EQ(summary(*f), edited) << "the same layout as a whole run";
    }
}

// Removes the heading B as a join does, and expects D to move up from "2. " to "1. ".
TEST(Formatter, JoiningAwayAHeadingRenumbersTheLaterOnes) {
    auto m = laidOut(doc("", "",
                         "<para><k>a</k><h/><b/></para><para style=\"h1\"><k>B</k><h/><b/></para>"
                         "<para style=\"h1\"><k>D</k><h/><b/></para>"));
    m->paraStyle(0)->intro.assign("1. ");
    m->formatAllLayers();
    KBL::Element* first = m->firstPara();
    KBL::Element* second = m->nextPara(first);
    // Collected while the paragraph is still in the tree, because each layer's formatter is told
    // below which element went away.
    KBL::Element* removed[3];
    for (int l = 0; l < 3; ++l)
        removed[l] = m->layerElement(second, l);
    // The removed paragraph must stay alive until all three layers are reformatted, as the removed
    // elements belong to it; out of the tree, it is the test's to delete.
    KBL::Node* gone = second->getParentNode()->removeChild(second);
    for (int l = 0; l < 3; ++l)
        fmtOf(*m, l)->reformatJoined(m->layerElement(first, l), removed[l]);
    delete gone;
    const LineUnit* number = fmtOf(*m, 0)->lines.last()->firstUnit();
    EXPECT_EQ(std::string(number->text(), static_cast<size_t>(number->len)), "1. ");
}

} // namespace

namespace {

// App settings held in memory.
class AppSettingsInMemory : public SuperProfile {
public:
    AppSettingsInMemory() : SuperProfile(kAppSettings) {}
    // Loading and saving do nothing, so values set by a test stay in the object and no stored
    // settings get in.
    void load() override {}
    void save() override {}
};

// Plants an error in the document and checks that it is reported when the setting is "1", and not
// when it is "0" or there are no settings.
TEST(Formatter, DiagnosticSettingChecksEveryRun) {
    struct Case {
        const char* name;
        const char* value; // null: the controller has no App settings
        bool checks;
    } cases[] = {
        {"on", "1", true},
        {"off", "0", false},
        {"no App settings", nullptr, false},
    };
    const std::string xml = doc("", "", para("ABC", "abc", "ABC") + para("DEF", "def", "DEF"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the parts and the model, which are given pointers to it and so are
        // destroyed first.
        AppSettingsInMemory app;
        if (c.value)
            app.setString(AppSetting::FormatterDiagnostic, c.value);
        EngineModelParts parts(nullptr, c.value ? &app : nullptr);
        DocumentModel m(nullptr, false, 0, &parts);
        // The document is handed over as a parsed tree rather than loaded from a file, so its
        // paragraphs are numbered by a separate call.
        m.setDom(parseXmlText(xml));
        m.numberParas();
        Formatter* f = fmtOf(m, 0);
        EXPECT_EQ(c.checks, f->diagnostic);
        // A caret in a node outside the document is a finding of every run.
        KBL::String text("X", 1);
        // Never attached to the tree, so the test owns the node and frees it itself.
        std::unique_ptr<KBL::Node> stray(m.dom()->createTextNode(&text));
        KBL::BufferPointer bp(stray.get(), 0);
        m.setCaret(0, Mp(PT_NORMAL, &bp, m.firstPara(), 0, 0));
        m.formatAllLayers();
        EXPECT_EQ(c.checks, f->diagnostic_report.find("SELECTION ERROR: mp0(PT_NORLAML)") != std::string::npos)
            << f->diagnostic_report;
        // Emptied so that any text found after the next call comes from the reformat of one
        // paragraph and not from the whole run.
        f->diagnostic_report.clear();
        f->reformatParagraph(m.nextPara(m.firstPara()));
        EXPECT_EQ(c.checks, !f->diagnostic_report.empty());
        // Takes the caret off the stray node before that node is destroyed at the end of the loop
        // body.
        m.setCaret(0, Mp());
    }
}

} // namespace

namespace {

// Each line's units as text:candidate bits, lines separated by '/'.
std::string unitRuns(const Formatter& f) {
    std::string s;
    for (Line* l = f.firstLine(); l; l = f.lines.nextOf(l)) {
        if (!s.empty())
            s += "/";
        for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
            char bits[8];
            // The candidate bits sit above the low 16 bits of the attribute, so the shift leaves
            // them as a small number, printed in hex.
            std::snprintf(bits, sizeof bits, "%X", u->attr >> 16);
            s += "[" + std::string(u->text(), static_cast<size_t>(u->len)) + ":" + bits + "]";
        }
    }
    return s;
}

// Gives a paragraph candidate marks, one per byte of text, and checks where the line units are
// cut.
TEST(Formatter, CandidateMarksCutUnitsAtCharacterStarts) {
    struct Case {
        const char* name;
        const char* text;
        // One value per byte of the text. It may be shorter, and the bytes beyond its end count as
        // unmarked: {1, 1} on ABCD gives AB with 1 and CD with 0.
        std::vector<unsigned char> ce;
        // Only the low four bits of a mark show, so 0x13 becomes 3. In a two-byte character the
        // first byte's mark decides: {0, 5, 2, 2, 0, 0} gives 0, 2 and 0, and the 5 is not seen.
        const char* units;
    } cases[] = {
        {"no marks", "ABCDEF", {0, 0, 0, 0, 0, 0}, "[ABCDEF:0]"},
        {"one mark throughout", "ABCDEF", {2, 2, 2, 2, 2, 2}, "[ABCDEF:2]"},
        {"a marked word inside", "ABCDEF", {0, 0, 1, 1, 0, 0}, "[AB:0][CD:1][EF:0]"},
        {"only the low four bits", "ABCD", {0x13, 0x13, 0, 0}, "[AB:3][CD:0]"},
        {"marks shorter than the text", "ABCD", {1, 1}, "[AB:1][CD:0]"},
        {"a marked start, unmarked rest", "ABCD", {4}, "[A:4][BCD:0]"},
        // The value of a trail byte plays no part: no cut inside a
        // two-byte character.
        {"two-byte characters", "\x82\xa0\x82\xa2\x82\xa4", {0, 5, 2, 2, 0, 0},
         "[\x82\xa0:0][\x82\xa2:2][\x82\xa4:0]"},
        {"a mark on a trail byte only", "\x82\xa0\x82\xa2", {0, 7, 0, 0}, "[\x82\xa0\x82\xa2:0]"},
        // The marks run on across a soft line break.
        {"across lines", "ABCDEFGHIJ", {0, 0, 0, 0, 1, 1, 1, 1, 0, 0}, "[ABCD:0][EF:1]/[GH:1][IJ:0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = laidOut(doc("<kinfo pcols=\"6\" plines=\"60\"/>", "", para(c.text, "k", "B")));
        ParaNodeExt* ext = m->ensureParaExt(m->firstPara());
        std::unique_ptr<CandidateIndexInfo> info(new CandidateIndexInfo);
        info->setCe(c.ce.data(), static_cast<unsigned>(c.ce.size()));
        // The paragraph's extension takes the marks over, and info is empty afterwards.
        ext->takeCandidateInfo(std::move(info));
        Formatter* f = fmtOf(*m, 0);
        // The layout made by laidOut knew nothing of the marks, so the lines have to be built
        // again for the units to be cut.
        f->formatAll();
        EXPECT_EQ(c.units, unitRuns(*f));
    }
}

} // namespace

namespace {

// Checks the page number text for combinations of layer, kind and number, including numbers that
// show nothing.
TEST(Formatter, PageNumberTextsOfEachKind) {
    auto m = laidOut(doc("", "", para("A", "a", "A")));
    struct Case {
        int layer;
        int kind;
        int number;
        const char* text;
    } cases[] = {
        {0, 0, 7, ""},
        {0, 1, 7, "7"},
        {0, 2, 120, "120"},
        {0, 3, 10, "10"},
        {0, 4, 9, "9"},
        {1, 5, 12, "\x82\xe0\x82\xad" "12"},
        {1, 6, 3, "\x82\xe0\x82\xad" "3"},
        {0, 7, 5, ""},
        {0, 8, 40, "40"},
        {0, 9, 5, ""},
        {0, 1, 0, ""},
        {1, 5, -4, ""},
        {0, 8, 2147483647, "2147483647"},
        // Braille: padded on the right, digits as the number letters.
        {2, 1, 7, "#G   "},
        {2, 3, 7, "#7 "},
        {2, 5, 12, ")%#AB"},
        {2, 2, 120, "#ABJ"},
        {2, 4, 45, "#45"},
        {2, 6, 3, ")%#C"},
        {2, 8, 5, "#E  "},
        {2, 1, 12345, "#ABCDE"},
        {2, 3, 123, "#123"},
        {2, 0, 5, ""},
        {2, 7, 5, ""},
        {2, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layer) + " kind " + std::to_string(c.kind) + " " + std::to_string(c.number));
        // Filled beforehand so that an empty expected text proves the old content is replaced,
        // neither kept nor appended to.
        std::string out = "old";
        fmtOf(*m, c.layer)->pageNumberText(c.kind, c.number, out);
        EXPECT_EQ(c.text, out);
    }
}

// Same kinds as above, but short numbers are filled with leading zeros instead of trailing spaces.
TEST(Formatter, BrailleIndexNumbersArePaddedWithZeros) {
    // J stands for 0, so 7 in kind 1 becomes "#JJJG", four digits. Kind 8 fills to three digits,
    // and kinds 3 and 5 to two, where kind 3 writes a plain 0 as in "#07". Kinds 2, 4 and 6 add
    // nothing.
    struct Case {
        int kind;
        int number;
        const char* text;
    } cases[] = {
        {1, 7, "#JJJG"}, {1, 12345, "#ABCDE"}, {2, 120, "#ABJ"}, {3, 7, "#07"}, {4, 7, "#7"},
        {5, 12, ")%#AB"}, {5, 3, ")%#JC"},    {6, 30, ")%#CJ"}, {8, 5, "#JJE"}, {0, 5, ""},
        {7, 5, ""},       {9, 5, ""},         {8, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + std::to_string(c.number));
        std::string out = "old";
        brailleNumberForm(c.kind, c.number, out);
        EXPECT_EQ(c.text, out);
    }
}

} // namespace

namespace {

// The engine's formatters with a text layer that declines to lay the layers
// out side by side: the model then lays each one out after the other.
class OneByOneKanjiFormatter : public KanjiFormatter {
public:
    explicit OneByOneKanjiFormatter(DocumentModel* owner) : KanjiFormatter(owner) {}
    // Declines whatever it is given, without touching the formatters passed in.
    bool formatAllTogether(LayerFormatter* const*, int) override { return false; }
};

class OneByOneParts : public ModelParts {
public:
    LayerFormatter* createFormatter(DocumentModel* model, int layer) const override {
        // Only the text layer's formatter is replaced, since that is the one that answers for all
        // layers; kana and braille get the engine's usual formatters, so the two models differ in
        // nothing else.
        if (layer == 0)
            return new OneByOneKanjiFormatter(model);
        return EngineModelParts::instance().createFormatter(model, layer);
    }
};

// Lays out the same XML in two models, one with the layers side by side and one with them in turn,
// and requires equal results in every layer.
TEST(Formatter, LayersSideBySideLayOutAsOneAfterTheOther) {
    const std::string defstyle = "<defstyle><para style=\"h1\" pind=\"0\" lhind=\"1\" intro=\"1 \"/>"
                                 "<para style=\"h2\" pind=\"0\" lhind=\"1\" intro=\"1.2 \"/>"
                                 "<para style=\"li1\" pind=\"1\" lhind=\"2\" intro=\"1) \"/></defstyle>";
    const std::string info = "<kinfo pcols=\"10\" plines=\"6\"/><hinfo pcols=\"10\" plines=\"5\"/>"
                             "<binfo pcols=\"8\" plines=\"4\"/>" + defstyle;
    const std::string heads = "<header><para page=\"global\"><k show=\"1\" pagenum=\"right\">HEAD</k>"
                              "<h show=\"1\" pagenum=\"left\">head</h><b show=\"1\" pagenum=\"right\">H</b></para>"
                              "</header>";
    // A numbered heading without its text layer element: the text layer
    // numbers the headings after it without it, the others with it.
    const std::string noText = "<para id=\"7\" style=\"h1\"><h>gap</h><b>GAP</b></para>";
    // The conditions are tried in order: paragraphs 0, 4 and 8 are headings, 3, 6 and 9 list
    // items, 5 and 10 start a new page, and the remaining ones are plain. Paragraph 0 also divides
    // by 3 and 5 but stays a heading.
    std::string book;
    for (int i = 0; i < 12; ++i)
        book += para("P" + std::to_string(i) + " some words here", "kana " + std::to_string(i), "AB CD EF",
                     i % 4 == 0 ? " style=\"h1\"" : i % 3 == 0 ? " style=\"li1\"" : i % 5 == 0 ? " newpage=\"1\"" : "");
    // The entries come before the heading with id 9 that one of them refers to, so its page is not
    // yet known when the entry is first laid out.
    const std::string index = "<para style=\"index\" refid=\"7\" intro=\"2\"><k>IX</k><h>ix</h><b>IX</b></para>"
                              "<para style=\"index\" refid=\"9\" intro=\"3\"><k>IY</k><h>iy</h><b>IY</b></para>";
    const std::string heading9 = "<para id=\"9\" style=\"h2\"><k>Nine</k><h>nine</h><b>NINE</b></para>";
    // Most bodies leave a layer element out somewhere, so the layers do not all have the same
    // paragraphs to number and place.
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"every paragraph has every layer", index + book + heading9 + book},
        {"a heading without its text layer in the middle", index + book + noText + heading9 + book},
        {"the first paragraph without its braille layer",
         "<para style=\"h1\"><k>first</k><h>first</h></para>" + book + heading9},
        {"the last paragraph without its kana layer", book + heading9 + "<para style=\"h1\"><k>end</k><b>END</b></para>"},
        {"an empty body", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = doc(info, heads, c.body);
        std::unique_ptr<DocumentModel> together = makeModel(xml, &EngineModelParts::instance());
        // Declared before the model that uses it, so that it is still there when that model is
        // destroyed.
        OneByOneParts oneByOne;
        std::unique_ptr<DocumentModel> alone = makeModel(xml, &oneByOne);
        ASSERT_TRUE(together && alone);
        // The styles carry the number patterns and indents, so both models load them before their
        // first layout.
        together->loadDefStyles();
        alone->loadDefStyles();
        // The second run shows the index entries with the heading pages the
        // first one recorded.
        for (int run = 0; run < 2; ++run) {
            layOut(*together);
            layOut(*alone);
            for (int l = 0; l < 3; ++l) {
                SCOPED_TRACE("run " + std::to_string(run) + " layer " + std::to_string(l));
                std::string report;
                // A layout without lines is one the check does not take.
                if (!c.body.empty()) {
                    EXPECT_TRUE(fmtOf(*together, l)->check(&report)) << report;
                }
                EXPECT_EQ(summary(*fmtOf(*alone, l)), summary(*fmtOf(*together, l)));
                EXPECT_EQ(maskedDump(*fmtOf(*alone, l)), maskedDump(*fmtOf(*together, l)));
            }
        }
    }
}

// The same comparison on the stored documents, with a single run of each model.
TEST(Formatter, LayersSideBySideLayOutTheGoldenDocumentsAsOneAfterTheOther) {
    for (const char* name : {"golden.vrf3", "numbering.vrf3", "layout.vrf3"}) {
        SCOPED_TRACE(name);
        DocumentModel together(nullptr, false, 0, &EngineModelParts::instance());
        // Outlives the model below, which holds a pointer to it.
        OneByOneParts oneByOne;
        DocumentModel alone(nullptr, false, 0, &oneByOne);
        ASSERT_EQ(0, together.load(testDataFile(name), nullptr));
        ASSERT_EQ(0, alone.load(testDataFile(name), nullptr));
        together.formatAllLayers();
        alone.formatAllLayers();
        for (int l = 0; l < 3; ++l) {
            SCOPED_TRACE(l);
            EXPECT_EQ(maskedDump(*fmtOf(alone, l)), maskedDump(*fmtOf(together, l)));
        }
    }
}

} // namespace

namespace {

// The generated nodes the pages show (heads, their numbers, folds) are
// kept for the next layout when pages go: however often the book grows
// and shrinks, no node is shown twice and every page shows what a fresh
// layout of the same text shows.
TEST(Formatter, RunningHeadNodesServeOnePageEachAcrossRelayouts) {
    // Six lines a page or fewer, with heads in every layer, an extra head for even pages and a
    // braille fold, so that each change in the page count also changes how many generated nodes
    // are needed.
    const std::string info = "<kinfo pcols=\"10\" plines=\"4\"/><hinfo pcols=\"10\" plines=\"4\"/>"
                             "<binfo pcols=\"8\" plines=\"5\" fold1=\"2\"/>";
    const std::string heads = "<header><para page=\"global\"><k show=\"1\" pagenum=\"right\">HEAD</k>"
                              "<h show=\"1\" pagenum=\"left\">head</h><b show=\"1\" pagenum=\"right\">H</b></para>"
                              "<para page=\"even\"><k show=\"1\" pagenum=\"left\">EVEN</k><h/>"
                              "<b show=\"1\" pagenum=\"left\">E</b></para></header>";
    // Words per paragraph at each step: the page counts go up and down.
    const int steps[][4] = {{1, 1, 1, 1}, {9, 7, 12, 3}, {2, 1, 0, 1}, {14, 14, 14, 14}, {0, 0, 0, 1}, {5, 9, 2, 8}};
    // Always builds four paragraphs, so that the two models can be walked in step. Each text
    // starts with "x " or "X ", which leaves a text node in every layer even at 0 words.
    auto bodyOf = [](const int* words) {
        std::string body;
        for (int i = 0; i < 4; ++i) {
            std::string k = "x ", b = "X ";
            for (int w = 0; w < words[i]; ++w) {
                k += "word ";
                b += "WD ";
            }
            body += para(k, k, b);
        }
        return body;
    };
    std::unique_ptr<DocumentModel> m = laidOut(doc(info, heads, bodyOf(steps[0])));
    ASSERT_TRUE(m);
    int step = 0;
    for (const int* words : steps) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Laid out once from the step's own text, this is the result that the reused model has to
        // match.
        std::unique_ptr<DocumentModel> fresh = laidOut(doc(info, heads, bodyOf(words)));
        ASSERT_TRUE(fresh);
        KBL::Element* p = m->firstPara();
        KBL::Element* q = fresh->firstPara();
        for (; p && q; p = m->nextPara(p), q = fresh->nextPara(q))
            for (int l = 0; l < 3; ++l) {
                // Copies the step's text node by node into the old model, so its paragraphs,
                // formatters and pages live on and only the characters change.
                const KBL::TString<char>& text = fresh->layerElement(q, l)->getFirstChild()->getNodeValue();
                m->layerElement(p, l)->getFirstChild()->setNodeValue(std::string(text.data(), text.length()).c_str());
            }
        // Whole runs and relayouts of a paragraph take turns.
        if (step % 2 == 0)
            m->formatAllLayers();
        else
            for (KBL::Element* r = m->firstPara(); r; r = m->nextPara(r))
                for (int l = 0; l < 3; ++l)
                    fmtOf(*m, l)->reformatParagraph(r);
        // Spans all three layers, so a node shared between two layers is caught as well as one
        // shared between two pages.
        std::set<const KBL::Node*> shown;
        size_t count = 0;
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(summary(*fmtOf(*fresh, l)), summary(*fmtOf(*m, l))) << l;
            for (Page* pg = fmtOf(*m, l)->pages.first(); pg; pg = fmtOf(*m, l)->pages.nextOf(pg))
                for (const std::vector<KBL::Node*>& nodes : pg->generated_nodes) {
                    shown.insert(nodes.begin(), nodes.end());
                    // Counts every showing while the set keeps each node once: a node on two pages
                    // adds 2 here and 1 there, and the sizes compared below differ.
                    count += nodes.size();
                }
        }
        // Without any generated nodes, the comparison below would hold as 0 equals 0 and show
        // nothing.
        EXPECT_LT(0u, count);
        EXPECT_EQ(count, shown.size());
        ++step;
    }
}

} // namespace

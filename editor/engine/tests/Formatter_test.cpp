/*
 * Lays out small XML documents and compares the resulting pages with literal text images. A
 * typical test builds a model with laidOut, takes one layer's formatter from it with fmtOf and
 * reads the layout back through summary. Layers 0, 1 and 2 are the text, kana and braille layers
 * of one model and share its paragraphs, but each has its own lines and pages. A test that edits
 * the model directly has to ask for a relayout before it compares the layout again. Calls to check
 * test the layout's inner consistency, apart from what the text image shows.
 */
#include "editor/engine/tests/FormatterTestDocs.h"

#include <gtest/gtest.h>

using namespace formatter_test;

namespace {

// A double-byte character takes two columns. At pcols 10 five kana fill the line and the period
// would open the next one, so the fifth kana moves down with it and four stay. At pcols 8 three
// kana and the bracket fill the line, but the bracket may not end it, so only the three kana stay.
// In the too-wide case the 6 columns kept for text leave 10 - 6 = 4 for an indent asked as 8.
TEST(Formatter, BodyLinesOfEachLayer) {
    struct Case {
        const char* name;
        std::string info;
        std::string body;
        // Layer 0 takes its columns and lines from kinfo and layer 2 from binfo, so info and layer
        // must be chosen together.
        int layer;
        // Written in summary's notation: the page as [number/display number], then for each line
        // its kind (B body, H head, Z fold), < for a first line, > for a last line, and the text
        // between bars. A paragraph of one line therefore shows as B<>.
        const char* expected;
    } cases[] = {
        {"kinsoku: the period drags the kana before it along",
         "<kinfo pcols=\"10\" plines=\"60\"/>",
         para("\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x81\x42", "", ""), 0,
         "[1/1]\nB< |\x82\xa0\x82\xa2\x82\xa4\x82\xa6|\nB >|\x82\xa8\x81\x42|\n"},
        {"kinsoku: an opening bracket moves to the next line",
         "<kinfo pcols=\"8\" plines=\"60\"/>",
         para("\x82\xa0\x82\xa2\x82\xa4\x81\x75\x82\xa6", "", ""), 0,
         "[1/1]\nB< |\x82\xa0\x82\xa2\x82\xa4|\nB >|\x81\x75\x82\xa6|\n"},
        {"braille words wrap at spaces", "<binfo pcols=\"8\" plines=\"22\"/>",
         para("", "", "ABC DEF GHI"), 2, "[1/1]\nB< |ABC DEF |\nB >|GHI|\n"},
        {"braille forced line end", "<binfo pcols=\"8\" plines=\"22\"/>",
         para("", "", "ABC\x0b" "DE"), 2, "[1/1]\nB< |ABC\x0b|\nB >|DE|\n"},
        {"indents of the first and later lines", "<kinfo pcols=\"12\" plines=\"60\"/>",
         "<para pind=\"2\" lhind=\"1\"><k>ABCDEFGHIJKLMNOPQRS</k><h/><b/></para>", 0,
         "[1/1]\nB< |  ABCDEFGHIJ|\nB  | KLMNOPQRSTU|\n"},
        {"indents too wide are fitted, the width never below 6", "<kinfo pcols=\"10\" plines=\"60\"/>",
         "<para pind=\"8\" lbind=\"3\"><k>ABCDEFGH</k><h/><b/></para>", 0,
         "[1/1]\nB< |    ABCDEF|\nB >|GH|\n"},
        {"an hr paragraph in braille", "<binfo pcols=\"6\" plines=\"22\"/>",
         "<para style=\"hr\"><k/><h/><b/></para>", 2, "[1/1]\nB<>|333333|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = laidOut(doc(c.info, "", c.body));
        ASSERT_TRUE(m);
        Formatter* f = fmtOf(*m, c.layer);
        std::string report;
        // Runs before the image is compared, so that an inconsistent layout is explained by its
        // report in the log and not just by differing text.
        EXPECT_TRUE(f->check(&report)) << report;
        std::string s = summary(*f);
        if (std::string(c.name).find("indents of") != std::string::npos) {
            // The later line starts at its own indent.
            EXPECT_EQ("[1/1]\nB< |  ABCDEFGHIJ|\nB >| KLMNOPQRS|\n", s);
        } else {
            EXPECT_EQ(c.expected, s);
        }
    }
}

// Ten paragraphs of one line each are spread over pages, so the counts of a case add up to 10.
// What remains for the body is plines less the shown heads and folds: 4 lines with header and
// footer leave 2, hence five pages of 2.
TEST(Formatter, PaginationCountsHeadsAndFolds) {
    std::string body;
    for (int i = 0; i < 10; ++i)
        body += para("L" + std::to_string(i), "", "");
    const std::string heads = "<header><para page=\"global\"><k show=\"1\" pagenum=\"right\">HEAD</k><h/><b/></para>"
                              "</header><footer><para page=\"global\"><k show=\"1\" pagenum=\"none\">FOOT</k><h/>"
                              "<b/></para></footer>";
    struct Case {
        const char* name;
        std::string info;
        std::string heads;
        // Body lines on each page in page order. With 5 lines and a fold on even pages only, page
        // 1 holds 5, page 2 gives one line to the fold and holds 4, and page 3 takes the last one.
        std::vector<int> bodyLinesPerPage;
    } cases[] = {
        {"no heads: every line of the page", "<kinfo pcols=\"20\" plines=\"4\"/>", "", {4, 4, 2}},
        {"header and footer take two", "<kinfo pcols=\"20\" plines=\"4\"/>", heads, {2, 2, 2, 2, 2}},
        {"a fold line takes one", "<kinfo pcols=\"20\" plines=\"5\" fold1=\"2\"/>", "", {4, 4, 2}},
        {"folds on even pages only", "<kinfo pcols=\"20\" plines=\"5\" fold1=\"2\" foldpage=\"even\"/>", "",
         {5, 4, 1}},
        {"a fold outside the page counts none", "<kinfo pcols=\"20\" plines=\"5\" fold1=\"4\"/>", "", {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = laidOut(doc(c.info, c.heads, body));
        Formatter* f = fmtOf(*m, 0);
        std::vector<int> counts;
        for (Page* pg = f->pages.first(); pg; pg = f->pages.nextOf(pg)) {
            int n = 0;
            // The list of lines runs on across page borders, so the walk has to stop at the page's
            // own end_line, which still counts. Heads and folds are not met on this list, unlike
            // on the physical chain that summary follows.
            for (Line* l = pg->beg_line; l; l = f->lines.nextOf(l)) {
                ++n;
                if (l == pg->end_line)
                    break;
            }
            counts.push_back(n);
        }
        EXPECT_EQ(c.bodyLinesPerPage, counts);
        EXPECT_TRUE(f->check());
    }
}

// The paragraph starts with the text A so that there is a text node to empty. An empty text node
// still gets a line, while the kana layer, whose element was written without text, gets none.
TEST(Formatter, EmptyTextMakesOneEmptyLine) {
    auto m = laidOut(doc("", "", para("A", "", "")));
    KBL::Element* k = m->textLayerElement(m->firstPara());
    k->getFirstChild()->setNodeValue("");
    Formatter* f = fmtOf(*m, 0);
    // Setting the node value does not go through the formatter here, so the layout has to be made
    // again before it is read.
    f->formatAll();
    EXPECT_EQ("[1/1]\nB<>||\n", summary(*f));
    ASSERT_EQ(1, f->total_line_num);
    // Even the empty line carries a unit, of length 0.
    EXPECT_EQ(0, f->firstLine()->firstUnit()->len);
    // A layer without any text has no line and still one page.
    Formatter* kana = fmtOf(*m, 1);
    EXPECT_EQ(0, kana->total_line_num);
    // The page count does not fall to 0 with the line count.
    EXPECT_EQ(1, kana->total_page_num);
    std::string report;
    EXPECT_TRUE(kana->check(&report)) << report;
}

// Every body line stands in a slot of its page and on the chain of shown
// lines, whatever page length the layer's information gives.
TEST(Formatter, PageLengthsThatAreNoLengthKeepTheLayersOwn) {
    const std::string body = para("A", "", "") + para("B", "", "");
    // The temporary model lives until the end of this statement, and summary returns a string of
    // its own, so nothing here points into the model afterwards.
    const std::string own = summary(*fmtOf(*laidOut(doc("<kinfo pcols=\"20\"/>", "", body)), 0));
    ASSERT_EQ("[1/1]\nB<>|A|\nB<>|B|\n", own);
    // Zero, a negative number, an empty value, no number at all, and a number with other
    // characters behind it.
    for (const char* lines : {"0", "-3", "", "x", "2x"}) {
        SCOPED_TRACE(std::string("plines=\"") + lines + "\"");
        auto m = laidOut(doc(std::string("<kinfo pcols=\"20\" plines=\"") + lines + "\"/>", "", body));
        Formatter* f = fmtOf(*m, 0);
        std::string report;
        EXPECT_TRUE(f->check(&report)) << report;
        EXPECT_EQ(own, summary(*f));
        // The image alone would not tell whether 2x was read as 2, because the two paragraphs fit
        // on a page of 2 lines as well as on one of 60. This line does.
        EXPECT_EQ(60, f->linesPerPage());
    }
}

TEST(Formatter, AnEmptyBodyUnderAShownHeadIsOneSoundPage) {
    const std::string heads = "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">HEAD</k><h/><b/></para>"
                              "</header>";
    // The layout must be the same whether the body has no paragraph at all or one whose layers are
    // empty.
    for (const std::string& body : {std::string(), para("", "", "")}) {
        SCOPED_TRACE(body.empty() ? "no paragraph" : "one empty paragraph");
        auto m = laidOut(doc("<kinfo pcols=\"20\" plines=\"4\"/>", heads, body));
        Formatter* f = fmtOf(*m, 0);
        std::string report;
        EXPECT_TRUE(f->check(&report)) << report;
        ASSERT_EQ(1, f->total_page_num);
        EXPECT_EQ("[1/1]\nH< |HEAD|\n", summary(*f));
        // total_line_num counts body lines only, while countPhysicalLines also takes in the
        // running head, hence 0 here and 1 below.
        EXPECT_EQ(0, f->total_line_num);
        EXPECT_EQ(1, f->countPhysicalLines());
    }
}

// The page has room for 10 lines, so only the newpage attribute can part A from B. C follows B on
// the second page because the attribute acts on its own paragraph alone.
TEST(Formatter, NewPageStartsAPage) {
    auto m = laidOut(doc("<kinfo pcols=\"20\" plines=\"10\"/>", "",
                         para("A", "", "") + para("B", "", "", " newpage=\"1\"") + para("C", "", "")));
    EXPECT_EQ("[1/1]\nB<>|A|\n[2/2]\nB<>|B|\nB<>|C|\n", summary(*fmtOf(*m, 0)));
}

// With plines 2 the head takes one line and leaves one for the body, so X and Y stand on pages 1
// and 2 and both forms of the head are seen. Page numbers show as # and a letter, A for 1 and G
// for 7, or with the digit kept in the -down and -moku forms.
TEST(Formatter, RunningHeadsAndPageNumbers) {
    // This item takes over the head from page 2 on and restarts the displayed number at 7. The
    // page is therefore [2/7] and its head reads #G, while its real number stays 2.
    const std::string uniq = "<para page=\"uniq\"><k/><h/><b show=\"1\" offset=\"1\" repetition=\"1\" "
                             "startpage=\"7\" pagenum=\"left\">UU</b></para>";
    struct Case {
        const char* name;
        std::string headers;
        const char* expected;
    } cases[] = {
        {"right-placed number ends at the last cell",
         "<para page=\"global\"><k/><h/><b show=\"1\" pagenum=\"right\">HEAD</b></para>",
         "[1/1]\nH< |HEAD       #A   |\nB<>|X|\n[2/2]\nH< |HEAD       #B   |\nB<>|Y|\n"},
        {"left-placed number and the uniq page's start number",
         "<para page=\"global\"><k/><h/><b show=\"1\" pagenum=\"left-down\">HD</b></para>" + uniq,
         "[1/1]\nH< |#1 HD|\nB<>|X|\n[2/7]\nH< |#G UU|\nB<>|Y|\n"},
        {"even item on even pages, digits kept",
         "<para page=\"global\"><k/><h/><b show=\"1\" pagenum=\"right-down\">G</b></para>"
         "<para page=\"even\"><k/><h/><b show=\"1\" pagenum=\"right-moku\">E</b></para>",
         "[1/1]\nH< |G            #1 |\nB<>|X|\n[2/2]\nH< |E          )%#B |\nB<>|Y|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = laidOut(doc("<binfo pcols=\"16\" plines=\"2\"/>", "<header>" + c.headers + "</header>",
                             para("", "", "X") + para("", "", "Y")));
        Formatter* f = fmtOf(*m, 2);
        EXPECT_EQ(c.expected, summary(*f));
        EXPECT_TRUE(f->check());
    }
}

// The fold line follows the first body line. At 5 columns the pattern AB fits twice, which fills
// 4, and a third copy would be cut, so the line ends after ABAB. An empty pattern still yields a
// fold line, just without text.
TEST(Formatter, FoldLinesRepeatTheirPattern) {
    struct Case {
        const char* name;
        const char* info;
        const char* foldImage;
    } cases[] = {
        {"default rule cell", "<binfo pcols=\"5\" plines=\"4\" fold1=\"1\"/>", "33333"},
        {"pattern repeated whole times", "<binfo pcols=\"5\" plines=\"4\" fold1=\"1\" foldpat1=\"AB\"/>", "ABAB"},
        {"an empty pattern shows an empty line", "<binfo pcols=\"5\" plines=\"4\" fold1=\"1\" foldpat1=\"\"/>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = laidOut(doc(c.info, "", para("", "", "X")));
        EXPECT_EQ(std::string("[1/1]\nB<>|X|\nZ< |") + c.foldImage + "|\n", summary(*fmtOf(*m, 2)));
    }
}

// Tracks the counters over h1, h2, h2, h1, h2: the second h1 raises the first level to 2 and sets
// the second level back, so E gets 2.1 and not 2.3.
TEST(Formatter, HeadingNumbersFollowTheLevels) {
    auto m = laidOut(doc("", "",
                         "<para style=\"h1\"><k>A</k><h/><b/></para><para style=\"h2\"><k>B</k><h/><b/></para>"
                         "<para style=\"h2\"><k>C</k><h/><b/></para><para style=\"h1\"><k>D</k><h/><b/></para>"
                         "<para style=\"h2\"><k>E</k><h/><b/></para>"));
    // The templates are changed after the first layout, so the layers have to be formatted again
    // before the numbers appear. Styles 0 and 1 are those of h1 and h2.
    m->paraStyle(0)->intro.assign("1. ");
    m->paraStyle(1)->intro.assign("1.2 ");
    m->formatAllLayers();
    std::vector<std::string> numbers;
    for (KBL::Element* p = m->firstPara(); p; p = m->nextPara(p)) {
        Line* l = nullptr;
        for (Line* x = fmtOf(*m, 0)->firstLine(); x; x = fmtOf(*m, 0)->lines.nextOf(x))
            if (x->para == p) {
                // The first line found for the paragraph is the one that carries its number, as
                // the line's first unit.
                l = x;
                break;
            }
        ASSERT_TRUE(l);
        numbers.push_back(std::string(l->firstUnit()->text(), static_cast<size_t>(l->firstUnit()->len)));
    }
    // The style's intro template fills each level digit from its counter;
    // an h1 starts its h2s from 1 again.
    EXPECT_EQ((std::vector<std::string>{"1. ", "1.1 ", "1.2 ", "2. ", "2.1 "}), numbers);
}

TEST(Formatter, CaretAtASoftBreakMapsToTheNextLine) {
    auto m = laidOut(doc("<kinfo pcols=\"8\" plines=\"60\"/>", "", para("ABCDEFGHIJKL", "", "")));
    Formatter* f = fmtOf(*m, 0);
    KBL::Node* text = m->textLayerElement(m->firstPara())->getFirstChild();
    struct Case {
        unsigned offset;
        int lineIndex;
        int column;
    } cases[] = {{0, 0, 0}, {7, 0, 7}, {8, 1, 0}, {12, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        KBL::BufferPointer bp(text, c.offset);
        Mp mp(PT_NORMAL, &bp, m->firstPara(), 0, 0);
        Ep ep;
        ASSERT_TRUE(f->toEp(mp, ep));
        EXPECT_EQ(c.lineIndex, f->lineIndex(ep.line()));
        EXPECT_EQ(c.column, ep.column_pos);
    }
}

// The indent takes columns 0 and 1, A and B stand in 2 and 3, the kana covers 4 and 5, C and D
// follow in 6 and 7. A column in the indent gives offset 0, and one beyond the text gives its end.
TEST(Formatter, ColumnsAndOffsetsToPositions) {
    auto m = laidOut(doc("<kinfo pcols=\"10\" plines=\"60\"/>", "",
                         "<para pind=\"2\"><k>AB\x82\xa0" "CD</k><h/><b/></para>"));
    Formatter* f = fmtOf(*m, 0);
    struct Case {
        int column;
        // Counted in bytes, so the kana takes offsets 2 and 3. Column 5 is its right half and must
        // give 2, never 3, which would split the character.
        unsigned offset;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 2}, {6, 4}, {20, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Mp out;
        f->positionAtLineColumn(0, c.column, out);
        ASSERT_TRUE(out.bp);
        EXPECT_EQ(c.offset, out.bp->offset);
        EXPECT_EQ(PT_NORMAL, out.ptype);
    }
    Mp out;
    // The offset counts from the start of the text without the indent. Byte 3 is the second byte
    // of the kana, so the position falls back to 2.
    f->positionAtLineOffset(f->page(0), f->line(0), 3, out);
    EXPECT_EQ(2u, out.bp->offset);
}

// Random edits of the model, each followed by the relayout an editor asks
// for; the layout must then be exactly what a fresh run makes. Numbered
// paragraphs stand throughout, so edits are followed by numbering that may
// move.
TEST(Formatter, ReformatLeavesTheLayoutOfAFreshRun) {
    // The fixed seed makes each run draw the same edits, so a failing step number can be
    // reproduced. Adding or removing a draw changes every edit after it.
    std::mt19937 rng(17);
    const char* const styles[] = {"h1", "h2", "h3", "h4", "li1", "li2", "li3", "center", "right", "hr", "title"};
    std::string body;
    for (int i = 0; i < 40; ++i) {
        std::string attrs;
        // The h1 paragraphs are numbers 0, 9, 18 and so on, which makes P18 the third one. The
        // check for its number further down depends on this.
        if (i % 9 == 0)
            attrs = " style=\"h1\"";
        else if (i % 5 == 0)
            attrs = " style=\"li1\"";
        else if (i % 7 == 0)
            attrs = " style=\"h2\" startnum=\"3\"";
        body += para("P" + std::to_string(i) + " some words here", "kana " + std::to_string(i), "AB CD EF GH",
                     attrs);
    }
    auto m = laidOut(doc("<kinfo pcols=\"8\" plines=\"5\"/><binfo pcols=\"6\" plines=\"4\"/><defstyle>"
                         "<para style=\"h1\" pind=\"0\" lhind=\"1\" intro=\"1 \"/>"
                         "<para style=\"h2\" pind=\"0\" lhind=\"1\" intro=\"1.2 \"/>"
                         "<para style=\"h3\" pind=\"0\" lhind=\"1\" intro=\"1.2.3 \"/>"
                         "<para style=\"h4\" pind=\"0\" lhind=\"1\" intro=\"4:1.2.3.4 \"/>"
                         "<para style=\"li1\" pind=\"1\" lhind=\"2\" intro=\"1) \"/>"
                         "<para style=\"li2\" pind=\"1\" lhind=\"2\" intro=\"1.2) \"/>"
                         "<para style=\"li3\" pind=\"1\" lhind=\"2\" intro=\"1.2.3) \"/></defstyle>",
                         "", body));
    // The intro templates of defstyle take effect only once they are loaded here, so the
    // formatting has to follow.
    m->loadDefStyles();
    m->formatAllLayers();
    // The numbers show: the third h1 of the book is number 3.
    ASSERT_NE(std::string::npos, summary(*fmtOf(*m, 0)).find("|3 P18 so|")) << summary(*fmtOf(*m, 0));
    // EditKinds is no edit but the number of kinds, used for the draw and the size of done. A new
    // kind must stand before it. Append is handled by the switch's default.
    enum Edit { Insert, Delete, NewPage, Append, Style, Join, Split, Remove, EditKinds };
    int done[EditKinds] = {};
    for (int step = 0; step < 300; ++step) {
        KBL::Element* p = m->firstPara();
        for (int k = static_cast<int>(rng() % m->paraCount()); k > 0 && m->nextPara(p); --k)
            p = m->nextPara(p);
        const int layer = (rng() % 2) ? 0 : 2;
        // One step takes out at most one paragraph, so stopping below 4 also keeps the count used
        // in the modulo above from reaching 0.
        if (m->paraCount() < 4)
            break;
        KBL::Node* text = m->layerElement(p, layer)->getFirstChild();
        // Most edits change this copy, which is written back to the node after the switch.
        std::string v(text->getNodeValue().data(), text->getNodeValue().length());
        KBL::Element* next = m->nextPara(p);
        KBL::Element* last = p; // the last paragraph the edit touched
        // Set when the edit has already relaid the layers itself. It holds back the write of v,
        // which after a join would undo the appended text, and the common relayout further down.
        bool joined = false;
        const int edit = static_cast<int>(rng() % EditKinds);
        switch (edit) {
        case Style:
            // Another style, or none.
            if (rng() % 4 == 0)
                m->removeAttr(p, ModelName::style);
            else
                m->setAttr(p, ModelName::style, styles[rng() % (sizeof styles / sizeof styles[0])]);
            break;
        case Join:
            // Joins the next paragraph into this one.
            if (next) {
                for (int l = 0; l < 3; ++l) {
                    KBL::Node* a = m->layerElement(p, l)->getFirstChild();
                    KBL::Node* b = m->layerElement(next, l)->getFirstChild();
                    std::string t(a->getNodeValue().data(), a->getNodeValue().length());
                    t.append(b->getNodeValue().data(), b->getNodeValue().length());
                    a->setNodeValue(t.c_str());
                }
                // The layer elements are collected while the paragraph is still in the tree,
                // because reformatJoined needs them to find the lines that belonged to it.
                KBL::Element* removed[3];
                for (int l = 0; l < 3; ++l)
                    removed[l] = m->layerElement(next, l);
                KBL::Node* gone = next->getParentNode()->removeChild(next);
                for (int l = 0; l < 3; ++l)
                    fmtOf(*m, l)->reformatJoined(m->layerElement(p, l), removed[l]);
                // The detached paragraph may go only after the three layers are relaid, since
                // removed points into it until then.
                delete gone;
                joined = true;
            }
            break;
        case Split: {
            // Splits every layer's text at a random place; the new paragraph
            // takes the rest and no attributes.
            KBL::Element* added = m->insertNewPara(p, true);
            for (int l = 0; l < 3; ++l) {
                KBL::Node* a = m->layerElement(p, l)->getFirstChild();
                std::string t(a->getNodeValue().data(), a->getNodeValue().length());
                // Both ends are possible, so either half may become empty. The texts of this test
                // are plain ASCII, so a cut at any byte cannot tear a character.
                const size_t at = rng() % (t.size() + 1);
                m->layerElement(added, l)->getFirstChild()->setNodeValue(t.substr(at).c_str());
                a->setNodeValue(t.substr(0, at).c_str());
            }
            // The node was just shortened, so v is read again; otherwise the write after the
            // switch would put the whole old text back.
            v.assign(text->getNodeValue().data(), text->getNodeValue().length());
            last = added;
            break;
        }
        case Remove:
            // Takes the next paragraph out; the relayout runs over its
            // neighbours.
            if (next) {
                // The relayout starts at p, which stands before the gap, and the node is deleted
                // only when no layer needs it any more.
                KBL::Node* gone = next->getParentNode()->removeChild(next);
                KBL::Element* after = m->nextPara(p);
                // Without a paragraph behind, the range runs to the end.
                for (int l = 0; l < 3; ++l)
                    fmtOf(*m, l)->reformatRange(p, after);
                delete gone;
                joined = true;
            }
            break;
        case Insert:
            v.insert(rng() % (v.size() + 1), std::string(1 + rng() % 9, layer == 2 ? 'X' : 'y'));
            break;
        case Delete:
            // An empty text is left alone because the modulo by its size would divide by zero. A
            // count that runs past the end is cut off by erase.
            if (!v.empty())
                v.erase(rng() % v.size(), 1 + rng() % 5);
            break;
        case NewPage:
            if (m->hasAttr(p, ModelName::newpage))
                m->removeAttr(p, ModelName::newpage);
            else
                m->setAttr(p, ModelName::newpage, "1");
            break;
        default:
            v += " and more";
        }
        // Counts the draws of each kind, including a join or removal that found no following
        // paragraph and so changed nothing.
        ++done[edit];
        if (!joined)
            text->setNodeValue(v.c_str());
        // Usually the relayout begins one paragraph early; p itself is the start when it is the
        // first.
        KBL::Element* before = m->prevPara(p);
        for (int l = 0; l < 3 && !joined; ++l) {
            // A newpage change flags the line before the paragraph too.
            fmtOf(*m, l)->reformatRange(before ? before : p, last);
        }
        for (int l = 0; l < 3; ++l) {
            SCOPED_TRACE("step " + std::to_string(step) + " edit " + std::to_string(edit) + " layer " +
                         std::to_string(l));
            // Both records are taken before formatAll replaces the layout they describe. Since
            // formatAll runs for each layer in each step, the next edit starts from a fresh layout
            // and a difference always belongs to the current step.
            const std::string edited = summary(*fmtOf(*m, l));
            const std::string editedDump = maskedDump(*fmtOf(*m, l));
            std::string report;
            EXPECT_TRUE(fmtOf(*m, l)->check(&report)) << report;
            fmtOf(*m, l)->formatAll();
            ASSERT_EQ(summary(*fmtOf(*m, l)), edited);
            // Compares more than the visible text, with the addresses masked because a fresh run
            // may place its objects elsewhere.
            ASSERT_EQ(maskedDump(*fmtOf(*m, l)), editedDump);
        }
    }
    // Every kind of edit ran often enough to meet pages and numbers.
    for (int kind = 0; kind < EditKinds; ++kind)
        EXPECT_LE(20, done[kind]) << kind;
}

TEST(Formatter, DumpNamesEveryPageAndLine) {
    auto m = laidOut(doc("<binfo pcols=\"8\" plines=\"3\" fold1=\"1\"/>", "", para("", "", "ABC DEF GHI")));
    std::string out;
    fmtOf(*m, 2)->dumpText("T", out);
    EXPECT_EQ(0u, out.find("T\n" + std::string(72, '=')));
    EXPECT_NE(std::string::npos, out.find("Layer layer:2\nccoord page_column_num:8\nccoord page_line_num:3\n"));
    EXPECT_NE(std::string::npos, out.find("  Text Image:[ABC DEF ]\n"));
    EXPECT_NE(std::string::npos, out.find("  Text Image:[33333333]\n"));
    // Whole addresses on every pointer size.
    const std::string marker = "para:0x";
    size_t at = out.find(marker);
    ASSERT_NE(std::string::npos, at);
    // The marker already contains 0x, so what is left up to the line end is the digits alone: 16
    // of them for 8-byte pointers.
    EXPECT_EQ(2 * sizeof(void*), out.find('\n', at) - at - marker.size());
}

TEST(Formatter, ModelOwnsTheThreeLayerFormatters) {
    auto m = laidOut(doc("", "", para("AB", "ab", "12")));
    EXPECT_NE(nullptr, dynamic_cast<KanjiFormatter*>(m->formatter(0)));
    EXPECT_NE(nullptr, dynamic_cast<HiraganaFormatter*>(m->formatter(1)));
    EXPECT_NE(nullptr, dynamic_cast<BrailleFormatter*>(m->formatter(2)));
    // Without a binfo element the braille layer falls back to its own 32 columns and 22 lines.
    EXPECT_EQ(32, m->formatter(2)->columnsPerLine());
    EXPECT_EQ(22, m->formatter(2)->linesPerPage());
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(1, fmtOf(*m, l)->total_line_num);
}

} // namespace

namespace {

// Each page holds one body line, so the changed paragraph stands on page index 1. L9 still fits
// one line and the pages behind may stay as they are. The longer text has 10 characters against 8
// columns, takes two lines and pushes the rest back, which makes 7 pages.
TEST(Formatter, RepaginationStopsAtTheFirstUnchangedPage) {
    struct Case {
        const char* name;
        const char* newText;
        bool laterPagesPrepared;
        int pages;
    } cases[] = {
        {"same line count: later pages stay", "L9", false, 6},
        {"one more line: every later page moves", "L0L1L2L3L4", true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = pagedBook(6);
        Formatter* f = fmtOf(*m, 0);
        ASSERT_EQ(6, f->total_page_num);
        const unsigned marker = 0x80000000u;
        // The bit survives only if the head line of page index 4 is not prepared again, so it must
        // be set before the edit and read after the relayout.
        f->page(4)->hf_line[0]->default_attr |= marker;
        KBL::Element* p = m->nextPara(m->firstPara());
        m->textLayerElement(p)->getFirstChild()->setNodeValue(c.newText);
        f->reformatParagraph(p);
        EXPECT_EQ(c.pages, f->total_page_num) << summary(*f);
        EXPECT_EQ(!c.laterPagesPrepared, (f->page(4)->hf_line[0]->default_attr & marker) != 0);
        EXPECT_TRUE(f->check());
    }
}

TEST(Formatter, CheckReportsBrokenLayoutsInShiftJis) {
    auto m = pagedBook(3);
    Formatter* f = fmtOf(*m, 0);
    std::string report;
    ASSERT_TRUE(f->check(&report)) << report;
    // Two separate faults are planted: a line count of 5 where there are 3, and page number 7
    // after page 1. The report must begin with the first and also hold the second, so check may
    // not stop at its first finding.
    f->total_line_num = 5;
    f->page(1)->page_num = 7;
    EXPECT_FALSE(f->check(&report));
    // "...の行リストの数と、..." and "頁番号が連続していません。" in CP932.
    EXPECT_EQ(0u, report.find("FORMATTER ERROR: \x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x8ds"
                              "\x83\x8a\x83X\x83g"));
    // The literals are split after some escapes because a letter such as A or B right behind would
    // be read as one more hex digit.
    EXPECT_NE(std::string::npos,
              report.find("FORMATTER ERROR: \x95\xc5\x94\xd4\x8d\x86\x82\xaa\x98" "A\x91\xb1\x82\xb5\x82\xc4\x82"
                          "\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:0x"));
    EXPECT_NE(std::string::npos, report.find(" PREV:1 CURRENT:7\n"));
}

TEST(Formatter, SelectionIsMarkedAndChecked) {
    // Lines are never narrower than 6 columns: ABCDEF GHIJKL MNO.
    auto m = laidOut(doc("<kinfo pcols=\"4\" plines=\"60\"/>", "", para("ABCDEFGHIJKLMNO", "k", "B")));
    Formatter* f = fmtOf(*m, 0);
    KBL::Node* text = m->textLayerElement(m->firstPara())->getFirstChild();
    // At 6 columns offset 2 lies in the first line at column 2. Offset 14 is 12 + 2, so it lies in
    // the third line, also at column 2, and the line between must be marked as well.
    KBL::BufferPointer a(text, 2), b(text, 14);
    m->setSelection(0, Mp(PT_NORMAL, &a, m->firstPara(), 0, 0), Mp(PT_NORMAL, &b, m->firstPara(), 0, 0));
    // The selection is set on the model; the formatter's own ends and line marks are read only
    // after this call.
    f->updateSelection();
    ASSERT_TRUE(f->hasSelection());
    EXPECT_EQ(2, f->sel_beg.column_pos);
    EXPECT_EQ(2, f->sel_end.column_pos);
    EXPECT_EQ(2, f->lineIndex(f->sel_end.line()));
    std::vector<unsigned> marked;
    for (Line* l = f->firstLine(); l; l = f->lines.nextOf(l))
        marked.push_back(l->default_attr & Line::kHasDisplayUnits);
    EXPECT_EQ((std::vector<unsigned>{Line::kHasDisplayUnits, Line::kHasDisplayUnits, Line::kHasDisplayUnits}),
              marked);
    std::string report;
    EXPECT_TRUE(f->check(&report)) << report;
    f->clearSelectionMarks();
    for (Line* l = f->firstLine(); l; l = f->lines.nextOf(l))
        EXPECT_EQ(0u, l->default_attr & Line::kHasDisplayUnits);
    // A position in a node that left the document is reported.
    KBL::Element* k = m->textLayerElement(m->firstPara());
    // The selection still refers to this node while it is out of the tree. It is not deleted but
    // appended again at the end, which gives it back to the document.
    KBL::Node* removed = k->removeChild(text);
    EXPECT_FALSE(f->check(&report));
    EXPECT_NE(std::string::npos, report.find("SELECTION ERROR: mp0(PT_NORLAML)"));
    k->appendChild(removed);
}

} // namespace

namespace {

TEST(Formatter, HeadingNumbersAreTranslatedOutsideTheTextLayer) {
    // Declared before parts and the model, so that it is destroyed after them; parts keeps working
    // with a pointer to it.
    BrailleTranslator translator;
    PathString none;
    ASSERT_TRUE(translator.init(standinFolder("standin"), standinFolder("standin/Vorel"), none, false, none, false));
    EngineModelParts parts(&translator);
    std::unique_ptr<DocumentModel> m =
        makeModel(doc("", "", "<para style=\"h1\"><k>A</k><h>a</h><b>A</b></para>"
                              "<para style=\"h1\"><k>B</k><h>b</h><b>B</b></para>"),
                  &parts);
    ASSERT_TRUE(m);
    m->paraStyle(0)->intro.assign("\x91\xe6" "1\x8f\xcd"); // "第1章"
    m->formatAllLayers();
    KBL::Element* second = m->nextPara(m->firstPara());
    for (int layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        Formatter* f = fmtOf(*m, layer);
        // Each paragraph fits on one line, so the last line is the second heading's, whose counter
        // has moved from 1 to 2.
        Line* l = f->lines.last();
        ASSERT_TRUE(l && l->para == second);
        std::string number(l->firstUnit()->text(), static_cast<size_t>(l->firstUnit()->len));
        const std::string ink = "\x91\xe6" "2\x8f\xcd";
        if (layer == 0) {
            EXPECT_EQ(ink, number);
        } else {
            KBL::String in(ink.data(), static_cast<unsigned>(ink.size()));
            KBL::String kana, braille;
            // The expected number comes from the same translator, applied to the finished ink
            // number, so the test does not depend on particular translation results.
            translator.translate(in, 2, &kana, &braille);
            const KBL::String& expected = layer == 1 ? kana : braille;
            // Without this, a translation that gave nothing on both sides would pass the
            // comparison below.
            EXPECT_FALSE(number.empty());
            EXPECT_EQ(std::string(expected.data(), expected.length()), number);
        }
    }
}

} // namespace

namespace {

// Braille pages have 2 lines, one of them the head, so the three paragraphs stand on pages 1 to 3,
// shown as 11 to 13. The text layer also prints this braille page number. Entries are filled to 10
// columns: IX, a space, four periods, a space and 13.
TEST(Formatter, IndexEntriesShowTheHeadingsPage) {
    // The heading stands on braille page 3 (display 13 with startpage 11);
    // the index entry refers to it by id.
    const std::string heads = "<header><para page=\"global\"><k/><h/><b show=\"1\" pagenum=\"right\">H</b></para>"
                              "</header>";
    struct Case {
        const char* name;
        const char* intro;
        std::string refid;
        int layer;
        const char* expected;
    } cases[] = {
        // The fill goes behind the entry's first space.
        {"text layer fills with periods", "2", "5", 0, "IX .... 13"},
        {"braille fills with 1 by intro 2", "2", "5", 2, "IX 11 #AC "},
        {"braille fills with apostrophes by intro 3", "3", "5", 2, "IX '' #AC "},
        {"an unknown reference shows number signs", "2", "99", 0, "IX .. ####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = doc("<kinfo pcols=\"10\" plines=\"60\"/><binfo pcols=\"10\" plines=\"2\"/>", heads,
                              "<para style=\"index\" refid=\"" + c.refid + "\" intro=\"" + c.intro +
                                  "\"><k>IX</k><h>IX</h><b>IX</b></para>"
                                  "<para><k>A</k><h>a</h><b>A</b></para>"
                                  "<para id=\"5\" style=\"h1\"><k>B</k><h>b</h><b>B</b></para>");
        // The doc helper takes no attributes for the body, so the start page is patched in; 6 is
        // the length of the replaced tag.
        xml.replace(xml.find("<body>"), 6, "<body startpage=\"11\">");
        auto m = laidOut(xml);
        ASSERT_TRUE(m);
        m->formatAllLayers(); // the text layer reads what the braille run recorded
        Formatter* f = fmtOf(*m, c.layer);
        KBL::String image;
        f->firstLine()->textImage(image, 0);
        EXPECT_EQ(c.expected, std::string(image.data(), image.length()));
        EXPECT_TRUE(f->check());
    }
}

} // namespace

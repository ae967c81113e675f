/*
 * Checks how a page assigns its running heads, fold lines and body lines to numbered slots, and
 * how those slots and the chain of physical lines are walked. A test sets the formatter's
 * geometry, adds lines through the fixture's helpers and then compares the rendered slots with an
 * expected string. Body lines of both pages share one list, so their numbers run on from one page
 * to the next. Tests of the physical chain must call linkPhysical() after the last line is added,
 * because it links only what the slots hold at that moment.
 */
#include "editor/model/layout/Page.h"

#include "editor/model/layout/Line.h"
#include "editor/model/tests/LineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kDoc[] = "<doc><body><para><k>ABCDEFGHIJ</k><h>a</h><b>A</b></para></body></doc>";

// A page of the text layer with optional running heads, fold lines and
// body lines, and a second page after it; formatter geometry set per case.
class PageTest : public ::testing::Test {
protected:
    PageTest() : doc(kDoc), body(true), page(f(), 1), nextPage(f(), 2) {}

    PlainLayerFormatter* f() const { return doc.formatter(0); }
    // Every line is made over the same text at the same place, so lines can be told apart only by
    // pointer, which is how name() identifies them.
    Line* newLine(unsigned flags = 0) {
        return makeLine(f(), doc.textNode(0, 0), 0, doc.layerElement(0, 0), doc.para(0), {1}, flags);
    }
    // Each line goes on the shared body list as well as on its page. The lines for page must
    // therefore be added before those for nextPage if the list is to follow page order.
    void addBody(Page& p, int n) {
        for (int i = 0; i < n; ++i) {
            Line* l = newLine();
            l->page = &p;
            body.append(l);
            p.appendLine(l);
        }
    }
    void addHeader(Page& p) {
        p.hf_line[0] = newLine();
        p.hf_line[0]->setHeaderFlag();
        p.hf_line[0]->page = &p;
    }
    void addFooter(Page& p) {
        p.hf_line[1] = newLine();
        p.hf_line[1]->setFooterFlag();
        p.hf_line[1]->page = &p;
    }
    void addFolds(Page& p) {
        // The loop variable is a reference to the pointer, so the new line is stored in the page's
        // array and not in a temporary.
        for (Line*& l : p.fold_lines) {
            l = newLine();
            l->setFoldFlag();
            l->page = &p;
        }
    }
    // The slots as a string: H header, F footer, 1-3 fold lines, b body
    // line number, . empty.
    std::string slots(const Page& p) const {
        std::string s;
        for (int n = 1; n <= f()->linesPerPage(); ++n)
            s += name(p, p.lineInSlot(n));
        return s;
    }
    std::string name(const Page& p, const Line* l) const {
        if (!l)
            return ".";
        if (l == p.hf_line[0])
            return "H";
        if (l == p.hf_line[1])
            return "F";
        for (int i = 0; i < 3; ++i)
            if (l == p.fold_lines[i])
                return std::to_string(i + 1);
        // indexOf() counts from 1 while getAt() counts from 0, so the line shown as b3 is
        // body.getAt(2).
        return "b" + std::to_string(body.indexOf(const_cast<Line*>(l)));
    }
    // Chains the lines of both pages in slot order, as pagination does.
    void linkPhysical() {
        // prev is kept across the page loop, so the last line of the first page is linked to the
        // first line of the next. Empty slots are passed over and leave no gap in the chain.
        Line* prev = nullptr;
        for (Page* p : {&page, &nextPage}) {
            p->physical_beg_line = p->physical_end_line = nullptr;
            PageLineIterator it(p);
            for (int n = 1; n <= f()->linesPerPage(); ++n) {
                Line* l = p->lineInSlot(n);
                if (!l)
                    continue;
                l->prev_physical_line = prev;
                if (prev)
                    prev->next_physical_line = l;
                if (!p->physical_beg_line)
                    p->physical_beg_line = l;
                p->physical_end_line = l;
                prev = l;
            }
        }
    }

    // The order of these members matters: both pages are built from doc's formatter, so doc has to
    // be constructed before them, and they are destroyed before body and doc.
    LineTestModel doc;
    KBL::NDLinkList<Line> body;
    Page page;
    Page nextPage;
};

TEST_F(PageTest, TheExamplePage) {
    f()->lines = 10;
    f()->foldLines[0] = 4;
    addHeader(page);
    addFooter(page);
    addFolds(page);
    addBody(page, 3);
    EXPECT_EQ(slots(page), "Hb1b2b31....F");

    PageLineIterator it(&page);
    std::vector<std::string> walk;
    while (Line* l = it.next())
        walk.push_back(name(page, l));
    EXPECT_EQ(walk, (std::vector<std::string>{"H", "b1", "b2", "b3", "1"}));
    EXPECT_EQ(it.index(), 6u) << "the walk stops on the first empty slot";
    EXPECT_EQ(it.current(), nullptr);
    EXPECT_EQ(it.next(), nullptr) << "and stays there";
    EXPECT_EQ(it.index(), 6u);

    EXPECT_EQ(it.last(), page.hf_line[1]);
    EXPECT_EQ(it.index(), 10u);
    // prev() also returns the current line before it moves: it hands back the footer from slot 10
    // and then passes slots 9 to 6 to land on the fold line in slot 5.
    EXPECT_EQ(it.prev(), page.hf_line[1]);
    EXPECT_EQ(it.index(), 5u) << "prev skips the empty slots";
    EXPECT_EQ(it.current(), page.fold_lines[0]);
    EXPECT_EQ(it.first(), page.hf_line[0]);
    EXPECT_EQ(it.index(), 1u);
    // Stepping back from slot 1 returns the head and leaves the index at 0, the position before
    // the page, where the iterator is no longer valid.
    EXPECT_EQ(it.prev(), page.hf_line[0]);
    EXPECT_EQ(it.index(), 0u);
    EXPECT_FALSE(it.isValid());
    EXPECT_TRUE(it.isDone());
    EXPECT_EQ(it.current(), nullptr);
}

TEST_F(PageTest, FoldPlacement) {
    const struct {
        int lines;
        int folds[3];
        int rule;
        int pageNum;
        const char* slots;
        const char* note;
    } cases[] = {
        {10, {4, 0, 0}, 0, 1, "Hb1b2b31....F", "fold 1 after page line 4"},
        {10, {0, 5, 6}, 0, 1, "Hb1b2b3.....F", "no fold 1: folds 2 and 3 are not placed"},
        {10, {2, 9, 5}, 0, 1, "Hb11b2b3....F", "fold 2 lies outside the page and ends placement"},
        {10, {1, 8, 5}, 0, 1, "H1b1b2b33..2F", "the highest inside number is count - 2"},
        {10, {3, 3, 0}, 0, 1, "Hb1b22b3....F", "the later of two folds on one line wins"},
        {10, {4, 0, 0}, 1, 3, "Hb1b2b3.....F", "even pages only: page 3 has none"},
        {10, {4, 0, 0}, 1, 4, "Hb1b2b31....F", "even pages only: page 4 has them"},
        {10, {4, 0, 0}, 2, 4, "Hb1b2b3.....F", "odd pages only: page 4 has none"},
        {10, {4, 0, 0}, 5, 1, "Hb1b2b3.....F", "an unknown rule: no page"},
    };
    for (const auto& c : cases) {
        f()->lines = c.lines;
        for (int i = 0; i < 3; ++i)
            f()->foldLines[i] = c.folds[i];
        f()->foldPageRule = c.rule;
        // The page number is fixed at construction and decides the even and odd rules, so each
        // case needs a page of its own.
        Page p(f(), c.pageNum);
        addHeader(p);
        addFooter(p);
        addFolds(p);
        addBody(p, 3);
        EXPECT_EQ(slots(p), c.slots) << c.note;
        // The iterator's slots agree with the page's own lookup.
        PageLineIterator it(&p);
        std::string walked;
        for (int n = 1; n <= c.lines; ++n, it.next())
            walked += name(p, it.current());
        // The iterator stays at the first empty slot while the slot lookup goes on to the footer,
        // so only the parts before the first dot can be compared. For "Hb1b2b31....F" both sides
        // are cut to "Hb1b2b31".
        EXPECT_EQ(walked.substr(0, walked.find('.')), std::string(c.slots).substr(0, std::string(c.slots).find('.')))
            << c.note;
        EXPECT_EQ(name(p, it.last()), "F");
        // Emptying the list makes the next case's body lines start at b1 again, as the expected
        // strings require.
        body.clear();
    }
}

TEST_F(PageTest, BodyLinesFillFreeSlots) {
    f()->lines = 6;
    f()->foldLines[0] = 2;
    addFolds(page);
    addBody(page, 4);
    EXPECT_EQ(slots(page), "b1b21b3b4.") << "no running heads: the first body line is line 1";
    EXPECT_EQ(page.lineNumberOf(body.first()), 1);
    EXPECT_EQ(page.lineNumberOf(body.getAt(2)), 4);
    EXPECT_EQ(page.lineNumberOf(page.fold_lines[0]), 3);
    EXPECT_EQ(page.lineNumberOf(page.fold_lines[1]), 0) << "a fold line that is not placed";
    EXPECT_EQ(page.lineNumberOf(nullptr), 0);
    addBody(page, 1);
    EXPECT_EQ(slots(page), "b1b21b3b4b5") << "without a footer the last slot takes a body line";
}

TEST_F(PageTest, BodyLinesStopAtThePageEnd) {
    f()->lines = 5;
    addHeader(page);
    addBody(page, 2);
    addBody(nextPage, 2);
    // The body list runs on into nextPage, but the page's own lines end at end_line, so its last
    // two slots stay empty although b3 and b4 follow in the list.
    EXPECT_EQ(slots(page), "Hb1b2..");
    EXPECT_EQ(slots(nextPage), "b3b4...");
    EXPECT_EQ(page.end_line, body.getAt(1));
    EXPECT_EQ(page.beg_line, body.first());
    EXPECT_EQ(body.getAt(1)->nextInPage(), nullptr);
    EXPECT_EQ(body.first()->nextInPage(), body.getAt(1));
    EXPECT_EQ(page.lineNumberOf(body.getAt(2)), 0) << "a line of the next page";
}

TEST_F(PageTest, PhysicalChain) {
    f()->lines = 5;
    addHeader(page);
    addBody(page, 2);
    addHeader(nextPage);
    addBody(nextPage, 1);
    // The chain is now head, b1, b2, then the next page's head and b3. lineAt() stops at the
    // page's end, but indexOfLine() keeps counting, which makes b3 number 5 seen from the first
    // page. It only walks forward, so b1 is not found from nextPage and gives 0.
    linkPhysical();
    EXPECT_EQ(page.lineAt(1), page.hf_line[0]);
    EXPECT_EQ(page.lineAt(3), body.getAt(1));
    EXPECT_EQ(page.lineAt(4), nullptr) << "the chain's next line lies on the next page";
    EXPECT_EQ(nextPage.lineAt(2), body.getAt(2));
    EXPECT_EQ(page.indexOfLine(body.getAt(1)), 3);
    EXPECT_EQ(page.indexOfLine(body.getAt(2)), 5) << "the walk runs on past the page";
    EXPECT_EQ(nextPage.indexOfLine(body.first()), 0);
    Page* p = nullptr;
    EXPECT_EQ(body.getAt(1)->numberInPage(&p), 3);
    EXPECT_EQ(p, &page);
    EXPECT_EQ(body.getAt(2)->numberInPage(&p), 2) << "counting stops at the previous page";
    EXPECT_EQ(p, &nextPage);
}

TEST_F(PageTest, ClearingOwnedLines) {
    addHeader(page);
    addFooter(page);
    addFolds(page);
    page.text_hf_line[0] = newLine();
    page.kana_hf_line[0] = newLine();
    page.text_hf_line[1] = newLine();
    page.clearHF(0);
    EXPECT_EQ(page.hf_line[0], nullptr);
    EXPECT_EQ(page.text_hf_line[0], nullptr);
    EXPECT_EQ(page.kana_hf_line[0], nullptr);
    EXPECT_NE(page.hf_line[1], nullptr) << "the other side stays";
    EXPECT_NE(page.text_hf_line[1], nullptr);
    page.clearFoldLines();
    for (Line* l : page.fold_lines)
        EXPECT_EQ(l, nullptr);
    // The destructor deletes the footer lines left (the sanitizer checks).
}

TEST_F(PageTest, EmptyPagesAndNoPage) {
    f()->lines = 4;
    PageLineIterator empty(&page);
    EXPECT_EQ(empty.current(), nullptr);
    // A new iterator stands on slot 1 even if nothing is there, whereas last() falls back to index
    // 0 when it finds no line.
    EXPECT_EQ(empty.index(), 1u) << "slot 1, empty";
    EXPECT_EQ(empty.last(), nullptr);
    EXPECT_EQ(empty.index(), 0u);
    PageLineIterator none(nullptr);
    EXPECT_EQ(none.first(), nullptr);
    EXPECT_EQ(none.last(), nullptr);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.next(), nullptr);
    EXPECT_EQ(none.prev(), nullptr);
}

TEST_F(PageTest, NewPage) {
    Page p(f(), 7);
    EXPECT_EQ(p.page_num, 7);
    EXPECT_EQ(p.display_page_num, 0);
    EXPECT_EQ(p.beg_line, nullptr);
    EXPECT_EQ(p.end_line, nullptr);
    EXPECT_EQ(p.physical_beg_line, nullptr);
    EXPECT_EQ(p.hf_item[0], nullptr);
    EXPECT_EQ(p.hf_pagenum_kind[1], 0);
}

} // namespace

/*
 * Drives editing sessions with small key scripts and checks where the caret ends up and how often
 * the session beeped. Most tests are tables in which each row builds a fresh session from its own
 * document, runs its script and compares the position reached, so rows do not depend on one
 * another. The documents are tiny, with ten-column lines or four-line pages, so that expected
 * offsets can be counted by hand. The last tests also count repaints, undo transactions and
 * reading cues, and some of them call the editor directly.
 */
#include "editor/engine/editing/Editor.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/model/tree/DocumentModel.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include "EditorSessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Running heads of the text layer: "HEAD" on top, "FOOT" at the bottom,
// neither with a page number.
const std::string kHeads =
    "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">HEAD</k><h/><b/></para></header>"
    "<footer><para page=\"global\"><k show=\"1\" pagenum=\"none\">FOOT</k><h/><b/></para></footer>";

// Ten columns, so that the first paragraph wraps after J.
std::string narrow(const std::string& body) { return layoutDoc(" pcols=\"10\" plines=\"60\"", " pcols=\"8\" plines=\"22\"", "", body); }

// Pages of four slots: header, two body lines, footer.
std::string paged(int paragraphs) {
    // Each paragraph fills one line, so two of them go on a page: with 4 paragraphs L2 and L3 are
    // the body of page 2, with 5 the last page holds L4 alone.
    std::string body;
    for (int i = 0; i < paragraphs; ++i)
        body += plainPara("L" + std::to_string(i));
    return layoutDoc(" pcols=\"10\" plines=\"4\"", " pcols=\"8\" plines=\"22\"", kHeads, body);
}

// For tests in which neither a wrap nor a page end matters; no column or line limits are passed.
std::string wide(const std::string& body) { return layoutDoc("", "", "", body); }

struct MoveCase {
    const char* note;
    // A string that owns its text, because the rows build their documents at run time through
    // narrow, wide or paged.
    std::string xml;
    const char* script;
    const char* where; // the active layer's selection afterwards
    // Counts the whole script, not just its last key: Ctrl+0 and Ctrl+9 on a page without running
    // heads give 2.
    int beeps;
};

class EditorMotionTest : public SessionTest {
protected:
    // A script that does not run ends this function at once, so the later rows of that table are
    // not tried. A wrong position or beep count is only reported, and the loop goes on.
    void runCases(const MoveCase* cases, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const MoveCase& c = cases[i];
            // A new session for each row, so that beeps and settings such as permitup do not carry
            // over into the next one.
            EditingSession s(c.xml, translator, true);
            ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
            int layer = 0;
            // Only a script that begins with exactly these eight characters, newline included, is
            // read back from layer 2. A switch of layer further down in a script would still be
            // compared with layer 0.
            if (std::string(c.script).compare(0, 8, "layer 2\n") == 0)
                layer = 2;
            EXPECT_EQ(selectionOf(s, layer), c.where) << c.note;
            EXPECT_EQ(s.beeps(), c.beeps) << c.note;
        }
    }
};

// In layer 0 the first paragraph wraps into A to J (offsets 0 to 10) and K to O (10 to 15). In
// layer 2 the \x0b at offset 3 forces a line break, so the second line runs from 4 to 8. The
// literal is cut in two after \x0b because a hex escape takes in all hex digits that follow, and
// D, E and F would be read as part of it.
const std::string kWrapped = plainPara("ABCDEFGHIJKLMNO", "", "ABC\x0b" "DEFG") + plainPara("ab", "", "XY") +
                             plainPara("あああ", "", "Z");

// Offset 10 is both the end of line one and the start of line two. A caret set there counts as
// standing on line one, so Home gives 0 and not 10, while from offset 12 it gives 10.
TEST_F(EditorMotionTest, LineStartAndEnd) {
    const MoveCase cases[] = {
        {"Home at the wrap boundary goes to the previous line's start", narrow(kWrapped), "caret 0 10\nkey Home\n",
         "B0:0", 0},
        {"Home inside a continuation line goes to its start", narrow(kWrapped), "caret 0 12\nkey Home\n", "B0:10", 0},
        {"Home at a paragraph's start stays", narrow(kWrapped), "caret 0 0\nkey Home\n", "B0:0", 0},
        {"End on a wrapped line stops at the wrap", narrow(kWrapped), "caret 0 2\nkey End\n", "B0:10", 0},
        {"End on the last line goes to the paragraph's end", narrow(kWrapped), "caret 0 11\nkey End\n", "B0:15", 0},
        {"End stops before a forced line break", narrow(kWrapped), "layer 2\ncaret 0 1\nkey End\n", "B0:3", 0},
        {"End on the line after the break", narrow(kWrapped), "layer 2\ncaret 0 5\nkey End\n", "B0:8", 0},
    };
    // The row count has to be worked out here, where cases is still an array; inside runCases it
    // is a pointer and sizeof would give the pointer's size.
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// The column is taken anew from the caret at each key. Offset 13 is column 3 of the second line;
// Down is cut to column 2 at the end of "ab", and the Up after it starts from column 2 and lands
// on 10 + 2 = 12. With no line to go to, the caret stays and the session beeps once.
TEST_F(EditorMotionTest, UpAndDownTakeTheColumnOfWhereTheyStart) {
    const MoveCase cases[] = {
        {"up on a wrapped paragraph", narrow(kWrapped), "caret 0 13\nkey Up\n", "B0:3", 0},
        {"down onto a shorter line ends at its end", narrow(kWrapped), "caret 0 13\nkey Down\n", "B1:2", 0},
        {"no column is remembered: back up lands in column 2, not 3", narrow(kWrapped),
         "caret 0 13\nkey Down\nkey Up\n", "B0:12", 0},
        {"a column inside a two-column character takes its start", narrow(kWrapped),
         "caret 0 13\nkey Down\nkey Down\n", "B2:2", 0},
        {"up from the first line beeps", narrow(kWrapped), "caret 0 3\nkey Up\n", "B0:3", 1},
        {"down from the last line beeps", narrow(kWrapped), "caret 2 2\nkey Down\n", "B2:2", 1},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// L1 is the last body line of page 1 and L2 the first of page 2, so the shown order between them
// is L1, F1.4, H2.1, L2. permitup and permitdown decide whether a move that starts in the body
// stops at a running head. A move that starts in a running head takes the next shown line even
// with its setting off, as from H2.1 up to F1.4.
TEST_F(EditorMotionTest, VerticalMovesAndRunningHeads) {
    // Ctrl+0 goes to the header and Ctrl+9 to the footer of the page the caret is on, which is how
    // rows get a starting point outside the body.
    const MoveCase cases[] = {
        {"up from a page's first body line goes into its header", paged(4), "caret 2 1\nkey Up\n", "H2.1:1", 0},
        {"with the header setting off it goes to the last body line before", paged(4),
         "set permitup off\ncaret 2 1\nkey Up\n", "B1:1", 0},
        {"down from a page's last body line goes into its footer", paged(4), "caret 1 1\nkey Down\n", "F1.4:1", 0},
        {"with the setting off down goes on to the next page's body", paged(4),
         "set permitdown off\ncaret 1 1\nkey Down\n", "B2:1", 0},
        {"the up setting does not steer down", paged(4), "set permitup off\ncaret 1 1\nkey Down\n", "F1.4:1", 0},
        {"from a header line up follows the display order whatever the setting", paged(4),
         "set permitup off\ncaret 2 0\nkey Ctrl+0\nkey Up\n", "F1.4:0", 0},
        {"from a footer line down reaches the next header", paged(4),
         "set permitdown off\ncaret 0 0\nkey Ctrl+9\nkey Down\n", "H2.1:0", 0},
        {"down from a header line into the body", paged(4), "caret 2 0\nkey Ctrl+0\nkey Right\nkey Down\n", "B2:1",
         0},
        {"header and footer of the cursor's page", paged(4), "caret 3 0\nkey Ctrl+9\n", "F2.4:0", 0},
        {"a page without running heads beeps", narrow(kWrapped), "caret 0 0\nkey Ctrl+0\nkey Ctrl+9\n", "B0:0", 2},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(EditorMotionTest, PageAndDocumentMoves) {
    // The page keys are silent when there is no further page, whereas the page command beeps for a
    // number that is not there.
    const MoveCase cases[] = {
        {"page down keeps the line's place on the page", paged(5), "caret 0 1\nkey PageDown\n", "B2:0", 0},
        {"page up the same", paged(5), "caret 3 0\nkey PageUp\n", "B1:0", 0},
        {"page up on the first page is silent", paged(5), "caret 1 1\nkey PageUp\n", "B1:1", 0},
        {"page down on the last page is silent", paged(5), "caret 4 0\nkey PageDown\n", "B4:0", 0},
        {"onto a page of three lines from line four: its last line", paged(5),
         "caret 2 0\nkey Ctrl+9\nkey PageDown\n", "F3.3:0", 0},
        {"page top of the next page is its header", paged(5), "caret 0 1\nkey Ctrl+PageDown\n", "H2.1:0", 0},
        {"page top of the previous page", paged(5), "caret 3 0\nkey Ctrl+PageUp\n", "H1.1:0", 0},
        {"no page before the first", paged(5), "caret 0 1\nkey Ctrl+PageUp\n", "B0:1", 0},
        {"jump to a page's first body line", paged(5), "caret 0 1\npage 3\n", "B4:0", 0},
        {"a page number not shown beeps", paged(5), "caret 0 1\npage 9\n", "B0:1", 1},
        {"document end", paged(5), "caret 0 1\nkey Ctrl+End\n", "B4:2", 0},
        {"document start", paged(5), "caret 4 1\nkey Ctrl+Home\n", "B0:0", 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// Ctrl+Up and Ctrl+Down keep the column but aim at a paragraph: from column 2 of "ab" Ctrl+Up
// reaches the last line of paragraph 0 at 10 + 2 = 12. The two ends of the document differ, as
// Ctrl+Up in the first paragraph is silent and Ctrl+Down in the last one beeps.
TEST_F(EditorMotionTest, ParagraphMoves) {
    // In the select row the two ends lie in paragraphs 1 and 0; the later one decides, so the
    // caret goes to the end of "ab" at B1:2.
    const MoveCase cases[] = {
        {"ctrl+up lands on the previous paragraph's last line", narrow(kWrapped), "caret 1 2\nkey Ctrl+Up\n",
         "B0:12", 0},
        {"ctrl+down on the next paragraph's first line", narrow(kWrapped), "caret 0 3\nkey Ctrl+Down\n", "B1:2", 0},
        {"ctrl+up in the first paragraph is silent", narrow(kWrapped), "caret 0 12\nkey Ctrl+Up\n", "B0:12", 0},
        {"ctrl+down in the last paragraph beeps", narrow(kWrapped), "caret 2 0\nkey Ctrl+Down\n", "B2:0", 1},
        {"paragraph start and end", narrow(kWrapped), "caret 0 12\nkey Ctrl+Shift+Left\n", "B0:0", 0},
        {"paragraph end", narrow(kWrapped), "caret 0 3\nkey Ctrl+Shift+Right\n", "B0:15", 0},
        {"paragraph end from a selection goes by its later end", narrow(kWrapped),
         "select 1 1 0 3\nkey Ctrl+Shift+Right\n", "B1:2", 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// Ctrl+Right passes the rest of the word and the separators after it; Ctrl+Left passes separators
// first and then goes to the start of the word. A Japanese character counts two in an offset: 漢字、
// takes 6 and かな。 another 6, so x stands at 12.
TEST_F(EditorMotionTest, WordMoves) {
    // Ctrl+Right in the last word stops at the paragraph's end without a beep, and only a further
    // press there beeps. A wrap does not end a word: in the narrow rows A to L runs past column
    // ten, the space is at 12 and the next word starts at 13.
    const MoveCase cases[] = {
        {"to the next word over two spaces", wide(plainPara("ab  cd")), "caret 0 0\nkey Ctrl+Right\n", "B0:4", 0},
        {"from inside a word", wide(plainPara("ab  cd")), "caret 0 1\nkey Ctrl+Right\n", "B0:4", 0},
        {"inside the last word: the paragraph's end", wide(plainPara("ab  cd")), "caret 0 4\nkey Ctrl+Right\n",
         "B0:6", 0},
        {"at the paragraph's end: beep", wide(plainPara("ab  cd")), "caret 0 6\nkey Ctrl+Right\n", "B0:6", 1},
        {"a TAB separates words", wide(plainPara("ab\tcd")), "caret 0 0\nkey Ctrl+Right\n", "B0:3", 0},
        {"a hyphen does not", wide(plainPara("a-b c")), "caret 0 0\nkey Ctrl+Right\n", "B0:4", 0},
        {"、 separates, a run of kanji is one word", wide(plainPara("漢字、かな。x")),
         "caret 0 0\nkey Ctrl+Right\n", "B0:6", 0},
        {"。 separates", wide(plainPara("漢字、かな。x")), "caret 0 6\nkey Ctrl+Right\n", "B0:12", 0},
        {"the ideographic space separates", wide(plainPara("あ　い")), "caret 0 0\nkey Ctrl+Right\n", "B0:4", 0},
        {"the next word stays in the paragraph", wide(plainParas({"ab", "cd"})), "caret 0 1\nkey Ctrl+Right\n",
         "B0:2", 0},
        {"and beeps at its end instead of leaving it", wide(plainParas({"ab", "cd"})),
         "caret 0 1\nkey Ctrl+Right\nkey Ctrl+Right\n", "B0:2", 1},
        {"a word goes on across a wrap of the paragraph", narrow(plainPara("ABCDEFGHIJKL MN")),
         "caret 0 2\nkey Ctrl+Right\n", "B0:13", 0},
        {"back to the start of the word", wide(plainPara("漢字、かな。x")), "caret 0 12\nkey Ctrl+Left\n", "B0:6",
         0},
        {"back over a boundary and a word", wide(plainPara("漢字、かな。x")), "caret 0 6\nkey Ctrl+Left\n", "B0:0",
         0},
        {"from the middle of the first word to the paragraph's start", wide(plainPara("漢字、かな。x")),
         "caret 0 2\nkey Ctrl+Left\n", "B0:0", 0},
        {"at the paragraph's start: beep", wide(plainParas({"ab", "cd"})), "caret 1 0\nkey Ctrl+Left\n", "B1:0", 1},
        {"back across a wrap of the paragraph", narrow(plainPara("ABCDEFGHIJKL MN")),
         "caret 0 13\nkey Ctrl+Left\n", "B0:0", 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// With a selection open, Right and Left only drop it and choose the end by its role, not by its
// side. Two Shift+Left from 3 leave the anchor at 3 and the moving end at 1, so Right gives 1 and
// Left gives 3.
TEST_F(EditorMotionTest, LeftAndRightCollapseASelection) {
    const MoveCase cases[] = {
        {"right goes to the moving end, which lies before the anchor", wide(plainPara("abcdef")),
         "caret 0 3\nkey Shift+Left\nkey Shift+Left\nkey Right\n", "B0:1", 0},
        {"left goes to the anchor", wide(plainPara("abcdef")),
         "caret 0 3\nkey Shift+Left\nkey Shift+Left\nkey Left\n", "B0:3", 0},
        {"right steps over a two-byte character", wide(plainPara("aあb")), "caret 0 1\nkey Right\n", "B0:3", 0},
        {"right at the end of a paragraph goes to the next", wide(plainParas({"ab", "cd"})),
         "caret 0 2\nkey Right\n", "B1:0", 0},
        {"left from there returns to the end of the previous", wide(plainParas({"ab", "cd"})),
         "caret 1 0\nkey Left\n", "B0:2", 0},
        {"left at the document start beeps", wide(plainParas({"ab", "cd"})), "caret 0 0\nkey Left\n", "B0:0", 1},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(EditorMotionTest, SettingTheSameCaretRecordsAndRepaintsNothing) {
    EditingSession s(wide(plainParas({"ab", "cd"})), translator, true);
    // Turns caret moves into undo transactions; without it the transaction counter could not show
    // a needless one.
    s.settings.undoCursorSelect = true;
    Editor* e = s.document().editor(0);
    ASSERT_TRUE(s.run("caret 0 1\n")) << s.error();
    Mp here(s.document().model()->begMp(0));
    // Read after the caret command, so that the repaint and transaction of that command are not
    // counted.
    const int refreshes = s.view.refreshes, transactions = s.undo.transactions();
    e->setCursor(here);
    EXPECT_EQ(s.view.refreshes, refreshes);
    EXPECT_EQ(s.undo.transactions(), transactions);
    // Counter-check with a real move: both counters rise by one, so the equal values above do not
    // come from counters that stand still.
    ASSERT_TRUE(s.run("key Right\n"));
    EXPECT_EQ(s.view.refreshes, refreshes + 1);
    EXPECT_EQ(s.undo.transactions(), transactions + 1) << "a cursor move is a transaction with the setting on";
}

TEST_F(EditorMotionTest, TheMultiReadingCueBeforeARuby) {
    const std::string body = "<para><k>ab<ruby read=\"x\" rt=\"x\">明日</ruby>c</k><h/><b/></para>";
    struct Case { const char* note; int screenReader; unsigned offset; int cues; };
    const Case cases[] = {
        {"at the end of the text before a ruby", 1, 2, 1},
        {"inside that text nothing", 1, 1, 0},
        {"with the setting off never", 0, 2, 0},
    };
    for (const Case& c : cases) {
        EditingSession s(wide(body), translator, true);
        // Has to be set before setCursor, the call whose cues are counted.
        s.settings.screenReader = c.screenReader;
        DocumentModel& m = *s.document().model();
        // The first child is the text "ab" in front of the ruby. Offset 2 is its end and touches
        // the ruby, offset 1 lies inside it.
        KBL::BufferPointer at(m.textLayerElement(m.firstPara())->getFirstChild(), c.offset);
        s.document().editor(0)->setCursor(Mp(PT_NORMAL, &at, m.firstPara(), 0, 0));
        EXPECT_EQ(s.view.cues, c.cues) << c.note;
    }
}

TEST_F(EditorMotionTest, TheMultiReadingCueOnAWordWithSeveralReadings) {
    struct Case { const char* note; const char* script; int cues; };
    const Case cases[] = {
        {"onto a word the translator reads in several ways", "key Home\n", 1},
        {"onto plain kana", "key End\nkey Left\n", 0},
    };
    for (const Case& c : cases) {
        EditingSession s(wide(plainPara("")), translator, true);
        // The screen reader setting comes on only after the typing, so that the count holds just
        // the cues of the row's own moves. Home then lands on 明日, while End and Left step back
        // over な alone.
        ASSERT_TRUE(s.run("caret 0 0\ntype 明日かな\nset screenreader on\n")) << s.error();
        ASSERT_TRUE(s.run(c.script)) << s.error();
        EXPECT_EQ(s.view.cues, c.cues) << c.note;
    }
}

// The caret goes to the page's edge next to the running head, not back to where it came from:
// entered from paragraph 3, the header of page 2 leads to L2, its first body line.
TEST_F(EditorMotionTest, RelocateBringsACaretOffTheRunningHeadsIntoTheBody) {
    const MoveCase cases[] = {
        {"from a header to the page's first body line", paged(4), "caret 3 1\nkey Ctrl+0\n", "B2:0", 0},
        {"from a footer to the page's last body line", paged(4), "caret 2 1\nkey Ctrl+9\n", "B3:0", 0},
        {"a body caret stays", paged(4), "caret 3 1\n", "B3:1", 0},
    };
    // Not done through runCases, because relocateCursor must run between the script and the
    // comparison. The beep count of these rows is not compared.
    for (const MoveCase& c : cases) {
        EditingSession s(c.xml, translator, true);
        ASSERT_TRUE(s.run(c.script)) << s.error();
        s.document().editor(0)->relocateCursor();
        EXPECT_EQ(selectionOf(s, 0), c.where) << c.note;
    }
}

} // namespace

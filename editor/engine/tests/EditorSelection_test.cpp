/*
 * Checks how selections grow, shrink and are refused, and how one made in the text layer shows in
 * the kana and braille layers. Tables of key scripts run in fresh sessions; afterwards the
 * selections of all three layers are compared as one string, in some tests together with the
 * display marks. Two further tests look at direct calls to setSelection and at the line number
 * sent with the selection event. Two kinds of document are used: typed kana with its translations,
 * and pages with running heads.
 */
#include "editor/engine/editing/Editor.h"

#include "editor/engine/editing/Document.h"
#include "editor/model/tree/DocumentModel.h"

#include "EditorSessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHeads =
    "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">HEAD</k><h/><b/></para></header>"
    "<footer><para page=\"global\"><k show=\"1\" pagenum=\"none\">FOOT</k><h/><b/></para></footer>";

// Pages of four slots: header, two body lines, footer.
std::string paged(int paragraphs) {
    // Three characters to a paragraph, so offset 3 is the end of a body line.
    std::string body;
    for (int i = 0; i < paragraphs; ++i)
        body += plainPara("L" + std::to_string(i) + "x");
    return layoutDoc(" pcols=\"10\" plines=\"4\"", " pcols=\"8\" plines=\"22\"", kHeads, body);
}

// Three paragraphs typed in the text layer, so that the kana and braille
// layers are translations with their index records.
const char kTyped[] = "caret 0 0\ntype かな\ncaret 1 0\ntype なか\ncaret 2 0\ntype か\n";
// kTyped sets the caret in paragraphs 0, 1 and 2, so this document needs all three, empty as they
// are.
std::string three() { return layoutDoc("", "", "", plainParas({"", "", ""})); }

// In selections, k, h and b stand for the text, kana and braille layers. The anchor comes before
// the > and the moving end after it, so B0:4>B0:2 was extended backwards; a single position is a
// caret, and - means that the layer shows nothing. In marks each line has one character: s for
// selected, c for the caret, a dot for neither.
struct SelectCase {
    const char* note;
    std::string xml;
    const char* script;
    const char* selections; // the three layers' selections
    const char* marks;      // the display marks of the text, kana and braille lines
    int beeps;
};

class EditorSelectionTest : public SessionTest {};

// One kana takes two in the offsets of the text and kana layers but one in the braille layer, so
// B0:0>B0:2 there matches B0:0>B0:1 in braille.
TEST_F(EditorSelectionTest, ExtendingInEveryDirectionShowsInAllThreeLayers) {
    const std::string typed = kTyped;
    // A line is marked only if something on it is selected. B0:2>B1:0 stops in front of the first
    // character of paragraph 1, which gives "s.." and not "ss.".
    const SelectCase cases[] = {
        {"shift+right selects one character; the other layers follow through the index records", three(),
         "caret 0 0\nkey Shift+Right\n", "k[B0:0>B0:2] h[B0:0>B0:2] b[B0:0>B0:1]", "s.. s.. s..", 0},
        {"shift+left from the middle", three(), "caret 0 4\nkey Shift+Left\n",
         "k[B0:4>B0:2] h[B0:4>B0:2] b[B0:2>B0:1]", "s.. s.. s..", 0},
        {"shift+right then shift+left leaves a caret at the anchor", three(),
         "caret 0 2\nkey Shift+Right\nkey Shift+Left\n", "k[B0:2] h[B0:2] b[B0:1]", "c.. c.. c..", 0},
        {"extending back over the anchor turns the selection around it", three(),
         "caret 0 2\nkey Shift+Right\nkey Shift+Left\nkey Shift+Left\n", "k[B0:2>B0:0] h[B0:2>B0:0] b[B0:1>B0:0]",
         "s.. s.. s..", 0},
        {"shift+right goes on into the next paragraph", three(), "caret 0 2\nkey Shift+Right\nkey Shift+Right\n",
         "k[B0:2>B1:0] h[B0:2>B1:0] b[B0:1>B1:0]", "s.. s.. s..", 0},
        {"shift+down by a line", three(), "caret 0 2\nkey Shift+Down\n", "k[B0:2>B1:2] h[B0:2>B1:2] b[B0:1>B1:1]",
         "ss. ss. ss.", 0},
        {"shift+down twice", three(), "caret 0 2\nkey Shift+Down\nkey Shift+Down\n",
         "k[B0:2>B2:2] h[B0:2>B2:2] b[B0:1>B2:1]", "sss sss sss", 0},
        {"shift+up", three(), "caret 2 2\nkey Shift+Up\n", "k[B2:2>B1:2] h[B2:2>B1:2] b[B2:1>B1:1]", ".ss .ss .ss", 0},
        {"shift+up from the first line beeps", three(), "caret 0 2\nkey Shift+Up\n", "k[B0:2] h[B0:2] b[B0:1]",
         "c.. c.. c..", 1},
        {"shift+left at the document start beeps", three(), "caret 0 0\nkey Shift+Left\n",
         "k[B0:0] h[B0:0] b[B0:0]", "c.. c.. c..", 1},
        {"shift+right at the document end beeps", three(), "caret 2 2\nkey Shift+Right\n",
         "k[B2:2] h[B2:2] b[B2:1]", "..c ..c ..c", 1},
    };
    for (const SelectCase& c : cases) {
        EditingSession s(c.xml, translator, true);
        // The typing comes first in each script, since the other two layers get their text only
        // through it. typed is a std::string because two character pointers could not be joined
        // with +.
        ASSERT_TRUE(s.run(typed + c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(selectionsOf(s), c.selections) << c.note;
        EXPECT_EQ(marksOf(s, 0) + " " + marksOf(s, 1) + " " + marksOf(s, 2), c.marks) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

// Extending by lines passes over running heads, unlike a plain Up or Down: from B1:1 the moving
// end goes straight to B2:1 on the next page. A selection begun in a header stays within that one
// line, and a key that would lead out of it beeps and leaves the caret.
TEST_F(EditorSelectionTest, SelectionsStayInsideTheirKindOfText) {
    // The marks are left empty because the loop below does not compare them.
    const SelectCase cases[] = {
        {"shift+down from a page's last body line skips the footer", paged(4), "caret 1 1\nkey Shift+Down\n",
         "k[B1:1>B2:1] h[B1:0>B2:0] b[B1:0>B2:0]", "", 0},
        {"shift+up from a page's first body line skips the header", paged(4), "caret 2 1\nkey Shift+Up\n",
         "k[B2:1>B1:1] h[B2:0>B1:0] b[B2:0>B1:0]", "", 0},
        {"inside a header line; the other layers show nothing", paged(4), "caret 2 0\nkey Ctrl+0\nkey Shift+Right\n",
         "k[H2.1:0>H2.1:1] h[-] b[-]", "", 0},
        {"a header selection does not reach past its line", paged(4),
         "caret 2 0\nkey Ctrl+0\nkey Shift+Left\n", "k[H2.1:0] h[-] b[-]", "", 1},
        {"nor by lines", paged(4), "caret 2 0\nkey Ctrl+0\nkey Shift+Down\n", "k[H2.1:0] h[-] b[-]", "", 1},
        {"the body does not extend into the footer", paged(2), "caret 1 3\nkey Shift+Right\n",
         "k[B1:3] h[B1:0] b[B1:0]", "", 1},
    };
    for (const SelectCase& c : cases) {
        EditingSession s(c.xml, translator, true);
        // With automatic translation off the kana and braille positions stay at offset 0 of their
        // paragraphs, whatever the offset in the text.
        s.settings.autoTrans = false;
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(selectionsOf(s), c.selections) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

// Ctrl+D widens to whole paragraphs and always puts the anchor at the front here, even when the
// ends were given back to front, as in select 2 1 0 1. Ctrl+B drops the selection at its anchor:
// two Shift+Left from B1:4 bring the caret back to B1:4.
TEST_F(EditorSelectionTest, SelectionCommands) {
    const std::string typed = kTyped;
    const SelectCase cases[] = {
        {"ctrl+a", three(), "caret 1 2\nkey Ctrl+A\n", "k[B0:0>B2:2] h[B0:0>B2:2] b[B0:0>B2:1]", "sss sss sss", 0},
        {"ctrl+d selects the caret's paragraph", three(), "caret 1 2\nkey Ctrl+D\n",
         "k[B1:0>B1:4] h[B1:0>B1:4] b[B1:0>B1:2]", ".s. .s. .s.", 0},
        {"ctrl+d over three paragraphs takes them whole", three(), "select 2 1 0 1\nkey Ctrl+D\n",
         "k[B0:0>B2:2] h[B0:0>B2:2] b[B0:0>B2:1]", "sss sss sss", 0},
        {"ctrl+b returns to the anchor of a backward selection", three(),
         "caret 1 4\nkey Shift+Left\nkey Shift+Left\nkey Ctrl+B\n", "k[B1:4] h[B1:4] b[B1:2]", ".c. .c. .c.", 0},
        {"ctrl+b without a selection changes nothing", three(), "caret 1 2\nkey Ctrl+B\n", "k[B1:2] h[B1:2] b[B1:1]",
         ".c. .c. .c.", 0},
    };
    for (const SelectCase& c : cases) {
        EditingSession s(c.xml, translator, true);
        ASSERT_TRUE(s.run(typed + c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(selectionsOf(s), c.selections) << c.note;
        EXPECT_EQ(marksOf(s, 0) + " " + marksOf(s, 1) + " " + marksOf(s, 2), c.marks) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

TEST_F(EditorSelectionTest, SetSelectionRefusesWhatCannotBeASelection) {
    EditingSession s(paged(4), translator, true);
    s.settings.autoTrans = false;
    ASSERT_TRUE(s.run("caret 0 1\n")) << s.error();
    DocumentModel& m = *s.document().model();
    Editor* e = s.document().editor(0);
    // Each position is taken from the caret before the next script moves it: B0:1 in the body,
    // then H2.1:0 and H1.1:1. The last script leaves the caret at H1.1:1, which a refused call
    // must not change.
    Mp body(m.begMp(0));
    ASSERT_TRUE(s.run("caret 2 0\nkey Ctrl+0\n"));
    Mp head2(m.begMp(0));
    ASSERT_TRUE(s.run("caret 0 0\nkey Ctrl+0\nkey Right\n"));
    Mp head1(m.begMp(0));
    Mp none;
    struct Case { const char* note; const Mp* a; const Mp* b; const char* where; };
    // The rows share one session, so their order counts. The accepted pair moves the caret to B0:1
    // and has to come last, as the refused rows expect it still at H1.1:1.
    const Case cases[] = {
        {"different kinds", &body, &head2, "H1.1:1"},
        {"no start", &none, &none, "H1.1:1"},
        {"two header lines", &head1, &head2, "H1.1:1"},
        {"two equal positions leave a caret", &body, &body, "B0:1"},
    };
    for (const Case& c : cases) {
        e->setSelection(*c.a, *c.b);
        EXPECT_EQ(selectionOf(s, 0), c.where) << c.note;
    }
}

TEST_F(EditorSelectionTest, TheSelectionEventNamesTheCursorsShownLine) {
    // Shown lines of the text layer: page 1 header, L0x, L1x, footer, page 2
    // header, L2x ...
    struct Case { const char* note; const char* script; int event; };
    // Lines count from 1 through all pages, running heads included: L0x is 2, the header of page 2
    // is 5 and L2x is 6. In the Shift+Up row the selection was begun on L2x, and 6 is the line
    // expected.
    const Case cases[] = {
        {"cursor on the second shown line", "caret 0 0\nkey Shift+Right\n", 2},
        {"cursor on page 2's first body line", "caret 2 1\nkey Shift+Up\n", 6},
        {"a header selection", "caret 2 0\nkey Ctrl+0\nkey Shift+Right\n", 5},
    };
    for (const Case& c : cases) {
        EditingSession s(paged(4), translator, true);
        s.settings.autoTrans = false;
        ASSERT_TRUE(s.run(c.script)) << s.error();
        // Must stop the test on an empty list, because back() on one is undefined. Only the last
        // event is compared, so earlier steps of the script may send their own.
        ASSERT_FALSE(s.view.selectionEvents.empty()) << c.note;
        EXPECT_EQ(s.view.selectionEvents.back(), c.event) << c.note << ": text layer, line number";
    }
}

} // namespace

/*
 * Checks how editing keys, typed bytes, menu commands and undo change a laid-out document. Most
 * tests are tables: a script runs in a fresh session, then all three layers, the text layer's
 * selection and the number of beeps are compared, so an edit that goes wrong in another layer or
 * leaves the caret elsewhere also fails. Translation is switched off where the effect of the edit
 * alone matters and left on where the other layers should follow. A few tests set the selection,
 * the flags or the undo brackets directly, and so must keep the order of those calls.
 */
#include "editor/engine/editing/Editor.h"

#include "editor/engine/editing/Document.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include "EditorSessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string wide(const std::string& body) { return layoutDoc("", "", "", body); }

// One running head for the tests that Enter and Tab are refused there; Ctrl+0 in their scripts
// moves the caret into it.
const std::string kHeads =
    "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">HEAD</k><h/><b/></para></header><footer/>";

struct InputCase {
    const char* note;
    std::string xml;
    const char* script;
    const char* layers; // every paragraph's k|h|b afterwards, UTF-8
    // Written as B, paragraph, colon, offset, with the start and end of a selection joined by ">".
    // Paragraphs count from 0 and offsets count Shift_JIS bytes, so the caret behind aかb is at
    // B0:4.
    const char* where;  // the text layer's selection afterwards
    int beeps;
};

class EditorInputTest : public SessionTest {
protected:
    // Runs with automatic translation off, so that the layers show what the
    // edit itself did to them.
    void runCases(const InputCase* cases, size_t n, bool autoTrans) {
        // A failed ASSERT returns from this method, so the cases after a script that does not run
        // are skipped. The EXPECT checks let the table go on.
        for (size_t i = 0; i < n; ++i) {
            const InputCase& c = cases[i];
            EditingSession s(c.xml, translator, true);
            // Must be set before the script runs, since the setting decides whether each edit also
            // rewrites the other layers.
            s.settings.autoTrans = autoTrans;
            ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
            EXPECT_EQ(layersOf(s), c.layers) << c.note;
            EXPECT_EQ(selectionOf(s, 0), c.where) << c.note;
            EXPECT_EQ(s.beeps(), c.beeps) << c.note;
        }
    }
};

const std::string kTwo = plainPara("AB", "ab", "AB") + plainPara("CD", "cd", "CD");
// Built from kTwo, which must stay defined above it: variables at namespace scope in one file are
// initialised in the order they are written.
const std::string kThree = kTwo + plainPara("EF", "ef", "EF");

TEST_F(EditorInputTest, DeletionAcrossParagraphs) {
    // A join puts the other layers of both paragraphs one after the other, unless the deletion
    // took a paragraph's whole text; then that paragraph's other layers are emptied first. From 0
    // 1 to 1 1, A and D remain and the kana becomes abcd. From 0 0 to 1 1, nothing of AB is left,
    // so only cd and CD stay. In the last case Delete removes あ, Right steps over the two bytes of
    // い, and Back removes it, which leaves the caret at 1.
    const InputCase cases[] = {
        {"from P's very start: P's other layers are emptied before the join", wide(kTwo),
         "select 0 0 1 1\nkey Delete\n", "D|cd|CD", "B0:0", 0},
        {"from inside P: P's other layers stay", wide(kTwo), "select 0 1 1 1\nkey Delete\n", "AD|abcd|ABCD", "B0:1",
         0},
        {"to Q's very end: Q's other layers are emptied", wide(kTwo), "select 0 1 1 2\nkey Delete\n", "A|ab|AB",
         "B0:1", 0},
        {"both ends whole: every layer empties", wide(kTwo), "select 0 0 1 2\nkey Delete\n", "||", "B0:0", 0},
        {"a backward selection is the same", wide(kTwo), "select 1 1 0 0\nkey Delete\n", "D|cd|CD", "B0:0", 0},
        {"across three paragraphs the middle one goes with all its layers", wide(kThree),
         "select 0 1 2 1\nkey Delete\n", "AF|abef|ABEF", "B0:1", 0},
        {"inside one paragraph", wide(kTwo), "select 1 0 1 1\nkey Back\n", "AB|ab|AB; D|cd|CD", "B1:0", 0},
        {"delete at a paragraph's end joins the next", wide(kTwo), "caret 0 2\nkey Delete\n", "ABCD|abcd|ABCD",
         "B0:2", 0},
        {"backspace at a paragraph's start joins it to the previous", wide(kTwo), "caret 1 0\nkey Back\n",
         "ABCD|abcd|ABCD", "B0:2", 0},
        {"delete at the document's end beeps", wide(kTwo), "caret 1 2\nkey Delete\n", "AB|ab|AB; CD|cd|CD", "B1:2",
         1},
        {"backspace at the document's start beeps", wide(kTwo), "caret 0 0\nkey Back\n", "AB|ab|AB; CD|cd|CD",
         "B0:0", 1},
        {"delete and backspace take a two-byte character whole", wide(plainPara("aあいb")),
         "caret 0 1\nkey Delete\nkey Right\nkey Back\n", "ab||", "B0:1", 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0], false);
}

TEST_F(EditorInputTest, TypingAndSplitting) {
    // Enter moves only the text layer's tail: ABCD split at 2 leaves abcd and the whole braille
    // with the first paragraph. Offsets run on through a ruby's base text, so 3 in abCDe lies
    // between C and D, inside the ruby. The bytes 82 a0 are one あ in Shift_JIS; with 1b between
    // them the control character beeps, but the lead byte is kept and still pairs with a0.
    const InputCase cases[] = {
        {"typed bytes, one character a time", wide(plainPara("")), "caret 0 0\ninput aかb\n", "aかb||", "B0:4", 0},
        {"a two-byte character as two WM_CHAR bytes", wide(plainPara("xy")), "caret 0 1\nbytes 82 a0\n",
         "xあy||", "B0:3", 0},
        {"a control character between them keeps the lead byte waiting", wide(plainPara("xy")),
         "caret 0 1\nbytes 82 1b a0\n", "xあy||", "B0:3", 1},
        {"typing over a selection replaces it", wide(plainPara("abcd")), "select 0 1 0 3\ninput X\n", "aXd||",
         "B0:2", 0},
        {"a TAB in body text", wide(plainPara("ab")), "caret 0 1\nkey Tab\n", "a\tb||", "B0:2", 0},
        {"enter splits the paragraph; the cursor goes to the new one", wide(plainPara("ABCD", "abcd", "ABCD")),
         "caret 0 2\nkey Enter\n", "AB|abcd|ABCD; CD||", "B1:0", 0},
        {"enter at the end adds an empty paragraph", wide(kTwo), "caret 0 2\nkey Enter\n",
         "AB|ab|AB; ||; CD|cd|CD", "B1:0", 0},
        {"enter at the start leaves an empty paragraph before", wide(plainPara("AB")), "caret 0 0\nkey Enter\n",
         "||; AB||", "B1:0", 0},
        {"enter over a selection replaces it first", wide(plainPara("ABCD")), "select 0 1 0 3\nkey Enter\n",
         "A||; D||", "B1:0", 0},
        {"enter moves what follows a ruby along", wide("<para><k>ab<ruby read=\"x\" rt=\"x\">CD</ruby>e</k><h/><b/></para>"),
         "caret 0 1\nkey Enter\n", "a||; bCDe||", "B1:0", 0},
        {"enter in the middle of a ruby's text dissolves it first",
         wide("<para><k>ab<ruby read=\"x\" rt=\"x\">CD</ruby>e</k><h/><b/></para>"), "caret 0 3\nkey Enter\n",
         "abC||; De||", "B1:0", 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0], false);
}

TEST_F(EditorInputTest, RefusedEditsBeepAndChangeNothing) {
    // Each refusal must cost exactly one beep and leave both the text and the caret where they
    // were.
    const InputCase cases[] = {
        {"enter in a running head", layoutDoc(" pcols=\"10\" plines=\"4\"", "", kHeads, plainPara("ab")),
         "caret 0 0\nkey Ctrl+0\nkey Enter\n", "ab||", "H1.1:0", 1},
        {"a TAB in a running head", layoutDoc(" pcols=\"10\" plines=\"4\"", "", kHeads, plainPara("ab")),
         "caret 0 0\nkey Ctrl+0\nkey Tab\n", "ab||", "H1.1:0", 1},
        {"text into a horizontal rule", wide("<para style=\"hr\"><k></k><h/><b/></para>"), "caret 0 0\ninput x\n", "||",
         "B0:0", 1},
        {"another control character shows in the status and beeps", wide(plainPara("ab")), "caret 0 1\nbytes 1b\n",
         "ab||", "B0:1", 1},
    };
    runCases(cases, sizeof cases / sizeof cases[0], false);
}

TEST_F(EditorInputTest, TypingTranslatesEachCharacterInItsOwnTransaction) {
    EditingSession s(wide(plainPara("")), translator, true);
    ASSERT_TRUE(s.run("caret 0 0\n")) << s.error();
    // Placing the caret comes before the count is taken, so the difference belongs to the typing
    // alone.
    const int before = s.undo.transactions();
    // The bytes 82 a9 and 82 c8 are か and な, so four bytes make two characters and two
    // transactions.
    ASSERT_TRUE(s.run("bytes 82 a9 82 c8\n"));
    EXPECT_EQ(s.undo.transactions(), before + 2) << "one per character, none for a lead byte";
    EXPECT_EQ(layersOf(s), "かな|かな|*K");
    EXPECT_EQ(s.view.status, "");
    ASSERT_TRUE(s.run("bytes 1b\n"));
    EXPECT_EQ(s.view.status, "INPUT: CTRL: 0x1b");
    // Set only now, so that the typing above went into a writable document. The one beep expected
    // below is still that of the control character.
    s.document().model()->fileFormat().readOnly = 1;
    EXPECT_FALSE(s.document().editor(0)->inputChar('x'));
    EXPECT_EQ(s.beeps(), 1) << "read-only refuses silently";
    EXPECT_EQ(layersOf(s), "かな|かな|*K");
}

TEST_F(EditorInputTest, KanaTypingMarksTheKanaLayerAsSource) {
    EditingSession s(wide(plainPara("")), translator, true);
    // Typing in the kana layer fills text and braille by translation. The x typed afterwards goes
    // to the text and is translated into braille, but the kana stays かな because it counts as a
    // source.
    ASSERT_TRUE(s.run("layer 1\ncaret 0 0\ninput かな\nlayer 0\ncaret 0 0\ninput x\n")) << s.error();
    EXPECT_EQ(layersOf(s), "xかな|かな|;X *K") << "later text typing leaves the kana source alone";
}

TEST_F(EditorInputTest, CopyParaAttrCopiesTheStyleButNoMarkerSourceOrNewPage) {
    const std::string xml = wide("<para id=\"1\" marker=\"m\" newpage=\"1\" lang=\"3\"><k src=\"yes\">ABCD</k><h/><b/></para>");
    struct Case { const char* note; bool copy; const char* second; };
    const Case cases[] = {
        {"off: the new paragraph is plain", false, "  para id=\"2\"\n"},
        {"on: the new paragraph takes lang but neither marker nor newpage", true, "  para id=\"2\" lang=\"3\"\n"},
    };
    for (const Case& c : cases) {
        EditingSession s(xml, translator, true);
        s.settings.autoTrans = false;
        s.settings.copyParaAttr = c.copy;
        ASSERT_TRUE(s.run("caret 0 2\nkey Enter\n")) << s.error();
        const std::string dump = s.bodyDump();
        // The inner search finds the first paragraph's line, and the outer one starts a character
        // later to find the second.
        const size_t second = dump.find("  para", dump.find("  para") + 1);
        ASSERT_NE(second, std::string::npos);
        // The line is compared up to and including its line break, so a marker or newpage
        // attribute copied by mistake would fail the test.
        EXPECT_EQ(dump.substr(second, dump.find('\n', second) + 1 - second), c.second) << c.note;
        // Expected in both cases, so the source mark on the moved text does not depend on the
        // copyParaAttr setting.
        EXPECT_NE(dump.find("k src=\"yes\"\n      \"CD\""), std::string::npos) << c.note << ": the moved text is a source";
    }
}

TEST_F(EditorInputTest, CorpusCorrectionOfTheDocumentAndItsCancel) {
    // Only the braille is filled and marked as source, so text and kana seen after a run must have
    // come from back-translation.
    const std::string body = "<para><k></k><h></h><b src=\"yes\">*K</b></para><para><k></k><h></h><b "
                             "src=\"yes\">K*</b></para><para><k></k><h></h><b src=\"yes\">*</b></para>";
    struct Case { const char* note; int cancelAfter; bool changed; };
    // A cancel value of -1 lets the run go to its end. Cancelling at 3, the last paragraph, must
    // still undo everything done so far.
    const Case cases[] = {
        {"a whole run corrects and back-translates every paragraph", -1, true},
        {"a run cancelled after the first paragraph leaves the document as it was", 1, false},
        {"cancelled at the last paragraph too", 3, false},
    };
    for (const Case& c : cases) {
        EditingSession s(wide(body), translator, true);
        // Taken before the run. The tree dump also covers what the layer texts alone do not show,
        // such as attributes.
        const std::string original = s.treeDump();
        const std::string layers = layersOf(s);
        s.progress.cancelAfter = c.cancelAfter;
        EXPECT_EQ(s.document().editor(2)->correctDocumentByCorpus(), c.changed) << c.note;
        // The expected count is the run's total, three paragraphs plus one, and it is the same
        // when the run is cancelled early.
        EXPECT_EQ(s.progress.lastCount, 4) << c.note << ": the paragraphs and one more";
        EXPECT_EQ(s.progress.finishes, 1) << c.note;
        if (c.changed) {
            EXPECT_EQ(layersOf(s), "かな|かな|*K; なか|なか|K*; か|か|*") << c.note;
        } else {
            EXPECT_EQ(s.treeDump(), original) << c.note;
            EXPECT_EQ(layersOf(s), layers) << c.note;
        }
        // A cancelled run must also leave the long-operation state, just as it must finish the
        // progress display once.
        EXPECT_FALSE(s.document().inLongOperation()) << c.note;
    }
}

TEST_F(EditorInputTest, ASelectionEndOutsideItsLayerIsRefused) {
    EditingSession s(wide(kTwo), translator, true);
    s.settings.autoTrans = false;
    DocumentModel& m = *s.document().model();
    KBL::Element* p = m.firstPara();
    // The first end lies in the text layer of paragraph 0, the second in the kana layer of
    // paragraph 1, though both are set as the selection of layer 0. Deleting between them would
    // cross layers, so the edit has to be refused before it changes anything.
    KBL::BufferPointer a(m.textLayerElement(p)->getFirstChild(), 0);
    KBL::BufferPointer b(m.kanaLayerElement(m.nextPara(p))->getFirstChild(), 1);
    m.setSelection(0, Mp(PT_NORMAL, &a, p, 0, 0), Mp(PT_NORMAL, &b, m.nextPara(p), 0, 0));
    EXPECT_FALSE(s.document().editor(0)->deleteSelectedText());
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(layersOf(s), "AB|ab|AB; CD|cd|CD");
}

TEST_F(EditorInputTest, MenuDeletionAndInsertionUnlessReadOnly) {
    struct Case { const char* note; const char* script; bool readOnly; bool query; const char* layers; int beeps; };
    const Case cases[] = {
        {"no selection: the menu item is off and inserting goes in", "caret 0 1\n", false, false, "aXYb||", 0},
        {"a selection: on, and it is replaced", "select 0 0 0 1\n", false, true, "XYb||", 0},
        {"read-only: nothing, silently", "caret 0 1\n", true, false, "ab||", 0},
    };
    for (const Case& c : cases) {
        EditingSession s(wide(plainPara("ab")), translator, true);
        s.settings.autoTrans = false;
        ASSERT_TRUE(s.run(c.script)) << s.error();
        Editor* e = s.document().editor(0);
        // Passing true asks whether the menu item is on. The question comes before the read-only
        // flag is set, so the answer here depends on the selection alone.
        EXPECT_EQ(e->deleteSelection(true), c.query) << c.note;
        s.document().model()->fileFormat().readOnly = c.readOnly ? 1 : 0;
        // Inserting replaces a selection: with the "a" of ab selected, XY gives XYb. In a
        // read-only document it returns false and does not beep.
        EXPECT_EQ(e->insertTextUnlessReadOnly(KBL::TString<char>("XY", 2)), !c.readOnly) << c.note;
        EXPECT_EQ(layersOf(s), c.layers) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
    EditingSession s(wide(plainPara("abc")), translator, true);
    s.settings.autoTrans = false;
    ASSERT_TRUE(s.run("select 0 1 0 2\n")) << s.error();
    // Passing false deletes. The second call returns false because the first has left only a
    // caret.
    EXPECT_TRUE(s.document().editor(0)->deleteSelection(false));
    EXPECT_EQ(layersOf(s), "ac||");
    EXPECT_FALSE(s.document().editor(0)->deleteSelection(false)) << "nothing left selected";
}

} // namespace

namespace {

// The undo history keeps the selection as a place in the layout (page, line
// on the page, column); stepping back puts the caret or selection there.
TEST_F(EditorInputTest, UndoPutsTheSelectionBackAtItsLayoutPlace) {
    // The caret is moved away to 0 0 before the first undo, so finding it at B1:1 afterwards shows
    // that the place came from the history.
    const InputCase cases[] = {
        {"typing undone: the caret returns to where the typing began", wide(kTwo),
         "caret 1 1\ntype X\ncaret 0 0\nundo\n", "AB|ab|AB; CD|cd|CD", "B1:1", 0},
        {"a deleted selection comes back selected", wide(kTwo), "select 0 1 1 1\nkey Delete\nundo\n",
         "AB|ab|AB; CD|cd|CD", "B0:1>B1:1", 0},
        {"a split undone: the caret is back before the split", wide(kTwo), "caret 0 1\nkey Enter\nundo\n",
         "AB|ab|AB; CD|cd|CD", "B0:1", 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0], false);
}

// After an undo or redo the caret stands where typing goes in: never on
// the generated mark of a list paragraph, never past the end of its text.
TEST_F(EditorInputTest, UndoLeavesTheCaretWhereTypingIsAllowed) {
    const std::string list = wide(plainPara("", "", "", " style=\"li1\"") + plainPara("CD", "", ""));
    // The Y typed after the undo is the probe: the text, the caret and the absence of a beep
    // together show that it was accepted in the right spot. Offsets leave out the generated list
    // mark, so a lone Y puts the caret at 1.
    const InputCase cases[] = {
        {"typing into an empty list paragraph undone", list, "caret 0 0\ntype X\nundo\ntype Y\n", "Y||; CD||",
         "B0:1", 0},
        {"typing at the end of a list paragraph undone", wide(plainPara("AB", "", "", " style=\"li1\"")),
         "caret 0 2\ntype X\nundo\ntype Y\n", "ABY||", "B0:3", 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0], false);
}

// A paragraph made a list item, typed into, and both undone: the caret
// comes back into the plain paragraph's text.
TEST_F(EditorInputTest, UndoingTypingAndTheListStyleLeavesTheCaretInTheText) {
    EditingSession s(wide(plainPara("", "", "") + plainPara("CD", "", "")), translator, true);
    s.settings.autoTrans = false;
    ASSERT_TRUE(s.run("caret 0 0\n")) << s.error();
    DocumentModel& m = *s.document().model();
    KBL::Element* p = m.firstPara();
    // The attribute is changed between the begin and end calls, which name the same paragraph as
    // first and last, so that the history can take the change back.
    s.undo.beginParaEdit(0, PT_NORMAL, p, p);
    p->setAttribute("style", "li1");
    s.undo.endParaEdit(0, PT_NORMAL, p, p);
    // Closes the step, so that the X typed next is undone on its own and the style needs a second
    // undo.
    s.undo.addMark();
    // The attribute was set directly on the element, so the layout has to be brought up to date
    // before typing relies on it.
    m.formatAllLayers();
    ASSERT_TRUE(s.run("type X\nundo\n")) << s.error();
    // X is gone, but the paragraph is still a list item; the caret must be at the start of its
    // text, not on the mark.
    EXPECT_EQ(selectionOf(s, 0), "B0:0");
    ASSERT_TRUE(s.run("undo\n")) << s.error();
    EXPECT_EQ(selectionOf(s, 0), "B0:0");
    // Typing once more shows that the caret left by the second undo is a place where text can go
    // in.
    ASSERT_TRUE(s.run("type Y\n")) << s.error();
    EXPECT_EQ(layersOf(s), "Y||; CD||");
    EXPECT_EQ(s.beeps(), 0);
}

} // namespace

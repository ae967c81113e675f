/*
 * Checks copy, cut and paste between the three layers, within a document and from one document to
 * another. Scripts drive most sessions; afterwards the layer's text, the clipboard's content and
 * the beeps are compared. A copy leaves plain text and, for the kana layer, a format of its own,
 * and the layer pasted into decides which of them it accepts. The clipboard lives outside the
 * sessions, so a case that depends on its earlier content sets that content first.
 */
#include "editor/engine/editing/Clipboard.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/model/tree/Mp.h"
#include "editor/model/tree/ModelNames.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include "EditingTestSupport.h"

#include <string>

namespace {

std::string clipboardText(unsigned format = Clipboard::kTextFormat) {
    std::string block;
    // A missing format gives a marker text of its own, so it cannot be mistaken for an empty
    // block.
    if (!Clipboard::read(format, &block))
        return "(none)";
    return clipboardBlockText(block);
}

struct ClipboardCase {
    const char* note;
    std::string xml;
    const char* script;
    int layer;          // whose texts are compared
    const char* texts;  // UTF-8, paragraphs joined by '|'
    const char* copied; // plain text on the clipboard afterwards, or null: not looked at
    int beeps;
};

} // namespace

TEST_F(EditingTest, ClipboardSessions) {
    const std::string three = sessionDoc(sessionPara("abc") + sessionPara("def") + sessionPara("ghi"));
    const std::string xy = sessionDoc(sessionPara("XY"));
    // Paragraphs are separated by CR LF on the clipboard, and only that pair splits on pasting; a
    // lone LF stays in the text. Typing after a paste shows where the caret ended: ab, CR LF, cd
    // pasted at 1 in XY gives Xab and cdY, and the "!" lands between cd and Y. The cases that
    // expect "old" show that a copy or cut with nothing selected leaves the clipboard untouched.
    const ClipboardCase cases[] = {
        {"copy from the middle of one paragraph to the middle of the third", three,
         "select 0 1 2 2\ncopy\nresult true\n", 0, "abc|def|ghi", "bc\r\ndef\r\ngh", 0},
        {"copy within one paragraph, selected backwards", three, "select 1 3 1 1\ncopy\nresult true\n", 0,
         "abc|def|ghi", "ef", 0},
        {"copy without a selection writes nothing", three,
         "clipboard old\ncaret 0 1\ncopy\nresult false\n", 0, "abc|def|ghi", "old", 0},
        {"paste of two lines splits at the caret and ends after the second", xy,
         "clipboard ab\\r\\ncd\ncaret 0 1\npaste\nresult true\ntype !\n", 0, "Xab|cd!Y", nullptr, 0},
        {"a text that starts with a line break splits before inserting", xy,
         "clipboard \\r\\nab\ncaret 0 1\npaste\nresult true\n", 0, "X|abY", nullptr, 0},
        {"a lone LF is inserted as text in body text", xy, "clipboard a\\nb\ncaret 0 1\npaste\n", 0, "Xa\nbY",
         nullptr, 0},
        {"a TAB is inserted as text in body text", xy, "clipboard a\\tb\ncaret 0 1\npaste\n", 0, "Xa\tbY",
         nullptr, 0},
        {"paste over a selection across paragraphs deletes it first", three,
         "clipboard Z\nselect 0 1 2 1\npaste\nresult true\n", 0, "aZhi", nullptr, 0},
        {"one undo step takes the whole paste back", three,
         "clipboard 1\\r\\n2\nselect 0 1 1 1\npaste\nundo\n", 0, "abc|def|ghi", nullptr, 0},
        {"a block left without NUL pastes its bytes only", sessionDoc(sessionPara("", "XY")),
         "clipboard-block VR2002-H abc\nlayer 1\ncaret 0 2\npaste\nresult true\n", 1, "XYabc", nullptr, 0},
        {"a block of one byte without NUL", sessionDoc(sessionPara("", "XY")),
         "clipboard-block VR2002-H a\nlayer 1\ncaret 0 0\npaste\n", 1, "aXY", nullptr, 0},
        {"bytes after the NUL of a block are not pasted", sessionDoc(sessionPara("", "XY")),
         "clipboard-block VR2002-H ab\\0cd\nlayer 1\ncaret 0 0\npaste\n", 1, "abXY", nullptr, 0},
        {"plain text from another program pastes into the text layer", xy,
         "clipboard ab\\0cd\ncaret 0 0\npaste\n", 0, "abXY", nullptr, 0},
        {"cut takes the selection out and puts it on the clipboard", three,
         "select 0 1 1 2\ncut\nresult true\n", 0, "af|ghi", "bc\r\nde", 0},
        {"cut and paste move text to another place", three, "select 0 0 0 2\ncut\ncaret 1 3\npaste\n", 0,
         "c|defab|ghi", "ab", 0},
        {"cut without a selection does nothing", three, "clipboard old\ncaret 0 1\ncut\nresult false\n", 0,
         "abc|def|ghi", "old", 0},
        {"plain text does not paste into the braille layer", sessionDoc(sessionPara("", "", "AB")),
         "clipboard CD\nlayer 2\ncaret 0 1\npaste\nresult false\n", 2, "AB", nullptr, 0},
        {"braille copied in the braille layer pastes there", sessionDoc(sessionPara("", "", "AB")),
         "layer 2\nselect 0 0 0 1\ncopy\ncaret 0 2\npaste\nresult true\n", 2, "ABA", "A", 0},
    };
    for (const ClipboardCase& c : cases) {
        EditingSession s(c.xml, translator);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(layerTexts(s, c.layer), sjisOf(c.texts)) << c.note;
        // The clipboard is compared as plain text, also for the case that copies braille.
        if (c.copied) {
            EXPECT_EQ(clipboardText(), c.copied) << c.note;
        }
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

TEST_F(EditingTest, PasteIsOneUndoStepAndTranslatesThePastedParagraphs) {
    EditingSession s(sessionDoc(sessionPara("XY")), translator);
    // Pasting between X and Y puts か at the end of the first paragraph and な before the Y of the
    // second.
    ASSERT_TRUE(s.run("clipboard か\\r\\nな\ncaret 0 1\npaste\nresult true\n")) << s.error();
    EXPECT_EQ(layerTexts(s, 0), sjisOf("Xか|なY"));
    // The kana layer follows the pasted text by translation.
    EXPECT_EQ(layerTexts(s, 1).find(sjisOf("か")) != std::string::npos, true);
    // The split, both insertions and the translation that follows share one transaction, so a
    // single undo takes them all back.
    EXPECT_EQ(s.undo.transactions(), 1);
}

TEST_F(EditingTest, KanaCopiedInOneDocumentPastesIntoAnother) {
    EditingSession from(sessionDoc(sessionPara("", "かな")), translator);
    ASSERT_TRUE(from.run("layer 1\nselect 0 0 0 2\ncopy\nresult true\n")) << from.error();
    // The selection 0 to 2 is one character, because offsets count Shift_JIS bytes and か has two.
    // The copy offers it both in the kana layer's format and as plain text.
    EXPECT_EQ(clipboardText(Clipboard::registerFormat("VR2002-H")), sjisOf("か"));
    EXPECT_EQ(clipboardText(), sjisOf("か"));

    struct Case {
        int layer;
        bool pastes;
        const char* texts;
    };
    const Case cases[] = {
        {1, true, "なか"}, // the kana layer takes its own format
        {0, true, "XYか"}, // the text layer takes the plain text
        {2, false, "AB"},  // the braille layer takes braille only
    };
    for (const Case& c : cases) {
        EditingSession to(sessionDoc(sessionPara("XY", "な", "AB")), translator);
        // Offset 2 is the end of the text in all three layers: XY and AB have two one-byte
        // characters, and な is one character of two bytes. Translation is off so that only the
        // paste itself changes the layer looked at.
        std::string script = "layer " + std::to_string(c.layer) + "\nset autotrans off\ncaret 0 " +
                             std::to_string(c.layer == 1 ? 2 : 2) + "\n";
        ASSERT_TRUE(to.run(script)) << to.error();
        Editor* e = to.document().editor(c.layer);
        // Passing true only asks whether a paste is possible. Both calls are made, yet か is
        // expected just once in the text, so the query must not insert anything.
        EXPECT_EQ(e->paste(true), c.pastes) << c.layer;
        EXPECT_EQ(e->paste(false), c.pastes) << c.layer;
        EXPECT_EQ(layerTexts(to, c.layer), sjisOf(c.texts)) << c.layer;
    }
}

TEST_F(EditingTest, PasteOnAHeaderLineDropsTabsAndStopsAtTheFirstLineBreak) {
    struct Case {
        const char* clip;
        bool complete;
        const char* header;
        int beeps;
    };
    // Both cases paste at 1 in HA. A refused split stops the paste but does not take back what
    // went in before it, so the "a" stays, the result is false and there is one beep.
    const Case cases[] = {
        {"a\\tb", true, "HabA", 0},      // the TAB is dropped
        {"a\\r\\nb", false, "HaA", 1},   // the split is refused: the second line never comes
    };
    for (const Case& c : cases) {
        EditingSession s(sessionDoc(sessionPara("body"), "<para><k>HA</k><h></h><b></b></para>"), translator);
        ASSERT_TRUE(s.run(std::string("clipboard ") + c.clip + "\n")) << s.error();
        DocumentModel& m = *s.document().model();
        KBL::Element* head = firstChildElement(m.headerElement(), m.name(ModelName::para));
        ASSERT_NE(head, nullptr);
        // The caret is set through the model here, as a pointer to offset 1 in the header
        // paragraph's own text node.
        KBL::BufferPointer at(firstTextChild(m.layerElement(head, 0)), 1);
        m.setCaret(0, Mp(PT_HEADER, &at, head, 1, 1));
        EXPECT_EQ(s.document().editor(0)->paste(false), c.complete) << c.clip;
        KBL::TString<char> t;
        getNodeText(m.layerElement(head, 0), &t);
        EXPECT_EQ(std::string(t.data(), t.length()), c.header) << c.clip;
        // The helper walks the body paragraphs only, so this shows that nothing of the paste
        // strayed out of the header.
        EXPECT_EQ(layerTexts(s, 0), "body") << c.clip;
        EXPECT_EQ(s.beeps(), c.beeps) << c.clip;
    }
}

/*
 * Checks what typed characters do in the braille layer: which are inserted, which are swallowed,
 * which beep, and how kana input turns into cells. For kana input the expected cells are not
 * written down but computed by driving the reading automaton directly, so the editor is compared
 * with it under each paragraph rule. The last test follows the typed braille further, to the
 * source mark on its layer and the back-translation into kana.
 */
#include "editor/engine/translation/BrailleAutomaton.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/common/ShiftJisUtil.h"

#include "EditingTestSupport.h"

#include <string>

namespace {

// What the reading automaton itself makes of typing `typed` at `caret` into
// `braille` under `rule`, one byte at a time as WM_CHAR brings them, with
// half-width katakana turned into full-width katakana first.
std::string automatonTyping(int rule, const std::string& braille, unsigned caret, const std::string& typed) {
    KBL::TString<char> text(braille.data(), static_cast<unsigned>(braille.size()));
    // The reader is made anew for each byte, so only the text and the caret are handed on from one
    // byte to the next.
    for (char c : typed) {
        const char one[2] = {c, 0};
        KBL::Buffer full(4);
        unsigned n = 1;
        const char* bytes = one;
        // In Shift_JIS the half-width katakana are the single bytes 0xA1 to 0xDF. The casts matter
        // because char may be signed, and these bytes would then compare as negative numbers.
        if (static_cast<unsigned char>(c) >= 0xA1 && static_cast<unsigned char>(c) <= 0xDF) {
            n = halfKanaToKatakana(one, &full);
            // Points into full, so it must be used before this round of the loop ends.
            bytes = reinterpret_cast<const char*>(full.block);
        }
        BrailleKanaReader reader;
        reader.typeIntoBraille(rule, text, caret, bytes, n);
    }
    return std::string(text.data(), text.length());
}

} // namespace

TEST_F(EditingTest, CharactersTypedIntoTheBrailleLayer) {
    struct Case {
        const char* note;
        const char* script;
        const char* braille;
        bool result;
        int beeps;
    };
    // The result tells whether the character was handled, not whether it changed anything: an
    // ignored letter returns true, while a read-only document returns false without a beep. Byte
    // 0xB1 is half-width ｱ, whose cell is "A", so AB with the caret at 1 becomes AAB.
    const Case cases[] = {
        {"a six-key layout takes characters as handled and types nothing",
         "set input 0\nlayer 2\ncaret 0 1\nchar 0x61\n", "AB", true, 0},
        {"half-width katakana become braille at the caret", "set input 14\nlayer 2\ncaret 0 1\nchar 0xB1\n",
         "AAB", true, 0},
        {"a blank is a blank cell whatever the input type", "set input 0\nlayer 2\ncaret 0 1\nchar 0x20\n", "A B",
         true, 0},
        {"backspace deletes the cell before the caret", "set input 14\nlayer 2\ncaret 0 1\nchar 8\n", "B", true, 0},
        {"backspace at the first paragraph's start beeps", "set input 14\nlayer 2\ncaret 0 0\nchar 8\n", "AB",
         false, 1},
        {"enter splits the paragraph", "set input 0\nlayer 2\ncaret 0 1\nchar 13\n", "A|B", true, 0},
        {"other control characters are taken and do nothing", "set input 14\nlayer 2\ncaret 0 1\nchar 0x1B\n",
         "AB", true, 0},
        {"a read-only document ignores typing", "set readonly on\nset input 14\nlayer 2\ncaret 0 1\nchar 0xB1\n",
         "AB", false, 0},
    };
    for (const Case& c : cases) {
        // Backspace steps back through the layout, so the session is laid out.
        EditingSession s(sessionDoc(sessionPara("", "", "AB")), translator, true);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(layerTexts(s, 2), c.braille) << c.note;
        EXPECT_EQ(s.lastResult, c.result) << c.note;
        EXPECT_EQ(s.beeps(), c.beeps) << c.note;
    }
}

TEST_F(EditingTest, KanaInputTypesBrailleInTheParagraphsRule) {
    // Kana, letters, digits and symbols, each in every rule: the cells are
    // those the automaton gives for the paragraph's own rule at the caret.
    const char* typed[] = {"ｱｶ", "ab", "12", "a1ｱ", "?"};
    // The lang attribute selects the rule, and the same number goes to the automaton. K with the
    // caret at 1 gives the input a cell before it to take into account.
    for (int rule = 1; rule <= 8; ++rule) {
        for (const char* t : typed) {
            std::string attrs = " lang=\"" + std::to_string(rule) + "\"";
            EditingSession s(sessionDoc("<para" + attrs + "><k></k><h></h><b>K</b></para>"), translator);
            ASSERT_TRUE(s.run(std::string("set input 14\nlayer 2\ncaret 0 1\nchars ") + t + "\n")) << s.error();
            std::string want = automatonTyping(rule, "K", 1, sjisOf(t));
            EXPECT_EQ(layerTexts(s, 2), want) << "rule " << rule << " typing " << t;
            // Without this check, an editor and an automaton that both typed nothing would agree
            // and pass.
            EXPECT_NE(layerTexts(s, 2), "K") << "rule " << rule << " typing " << t;
        }
    }
}

TEST_F(EditingTest, KanaInputMarksTheBrailleLayerAndBackTranslates) {
    EditingSession s(sessionDoc(sessionPara("", "", "")), translator);
    // The bytes are half-width ｶ and ﾅ, which become the cells * and K and read back as かな.
    ASSERT_TRUE(s.run("set input 14\nlayer 2\ncaret 0 0\nchar 0xB6\nchar 0xC5\n")) << s.error();
    EXPECT_EQ(layerTexts(s, 2), "*K");
    DocumentModel& m = *s.document().model();
    EXPECT_TRUE(m.hasAttr(m.layerElement(m.firstPara(), 2), ModelName::src));
    EXPECT_EQ(layerTexts(s, 1), sjisOf("かな"));

    // With automatic translation off, typing in braille must leave the kana layer empty.
    EditingSession off(sessionDoc(sessionPara("", "", "")), translator);
    ASSERT_TRUE(off.run("set autotrans off\nset input 14\nlayer 2\ncaret 0 0\nchar 0xB6\n")) << off.error();
    EXPECT_EQ(layerTexts(off, 1), "");
}

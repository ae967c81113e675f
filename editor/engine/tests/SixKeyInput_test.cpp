/*
 * Checks the six-key braille input, from held keys to typed cells, at three levels. Event strings
 * are replayed against a bare SixKeyInput and the finished dot sets compared, the layout tables
 * are read directly by id, and whole editing scripts are run to see the cells land in the braille
 * layer. The first two levels need no document, so a failure in the last alone points to the
 * session's handling of keys.
 */
#include "editor/engine/editing/SixKeyInput.h"

#include "EditingTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Plays key events ("vF" down, "^F" up, "v,"/"^," the comma key) on a
// layout the way an owner does and answers the cells typed, as dot sets.
std::vector<int> play(int layout, const std::string& events) {
    // The owner's part of the protocol: clear before use, feed every key, and when keyUp answers
    // true take chordDots and clear again. Without the second clear the dots of one chord would
    // run into the next, and "vF ^F vD ^D" could not give 0x01 and then 0x02.
    SixKeyInput input;
    input.clear();
    input.setLayout(layout);
    std::vector<int> cells;
    std::istringstream in(events);
    std::string e;
    while (in >> e) {
        // The comma key arrives as key code 0xBC and not as its character; letters use their own
        // capital code.
        unsigned key = e[1] == ',' ? 0xBC : static_cast<unsigned char>(e[1]);
        if (e[0] == 'v') {
            input.keyDown(key);
        } else if (input.keyUp(key)) {
            cells.push_back(input.chordDots);
            input.clear();
        }
    }
    return cells;
}

} // namespace

TEST(SixKeyInput, ChordsAreTheUnionOfDotsPressedWhileAKeyWasDown) {
    struct Case {
        int layout;
        const char* events;
        std::vector<int> cells;
        const char* note;
    };
    // Dot n is bit n - 1. In layout 0 F, D, S are dots 1 to 3 and J, K, L dots 4 to 6, so F, D and
    // J together give 0x01 + 0x02 + 0x08 = 0x0B.
    const Case cases[] = {
        {0, "vF vD vJ ^D ^F ^J", {0x0B}, "three keys, one cell"},
        {0, "vJ vD vF ^J ^F ^D", {0x0B}, "any order down and up"},
        {0, "vF ^F vD ^D", {0x01, 0x02}, "one key after the other: two cells"},
        {0, "vF vD ^F ^D", {0x03}, "overlapping keys: one cell"},
        {0, "vF vD ^F vS ^S ^D", {0x07}, "a released key keeps its dot while others are down"},
        {0, "vF vG ^G ^F", {0x01}, "a key outside the layout adds nothing and ends nothing"},
        {0, "vG ^G", {}, "a key outside the layout alone types nothing"},
        {0, "vF vF vF ^F", {0x01}, "key repeat sets the same dot again"},
        {0, "vF vD vS vJ vK vL ^F ^D ^S ^J ^K ^L", {0x3F}, "all six dots"},
        {1, "vJ ^J vF ^F", {0x01, 0x08}, "mirrored layout: J is dot 1, F dot 4"},
        {4, "v, ^,", {0x20}, "the comma key is dot 6 in layout 4"},
        {5, "v, ^,", {0x04}, "and dot 3 in its mirror"},
        {7, "vP v, vT ^P ^, ^T", {0x0D}, "comma with letters"},
        {12, "vU vH ^U ^H", {0x09}, "the last layout"},
        {14, "vF ^F vJ ^J", {}, "the kana input type has no keys"},
        {15, "vF ^F", {}, "nor has layout 15"},
        {16, "vF ^F", {}, "an id outside the table has no keys"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(play(c.layout, c.events), c.cells) << c.note;
}

TEST(SixKeyInput, LayoutNamesAndKeys) {
    struct Case {
        int id;
        const char* name; // Shift_JIS bytes
        const char* keys; // null: none
    };
    const Case cases[] = {
        {0, "6\x93\x5f\x93\xca(FDSJKL)", "FDSJKL"},
        {1, "6\x93\x5f\x89\x9a(JKLFDS)", "JKLFDS"},
        {4, "6\x93\x5f\x93\xca(RFVPL,)", "RFVPL\xBC"},
        {7, "6\x93\x5f\x89\x9a(PL,TGB)", "PL\xBCTGB"},
        {13, "6\x93\x5f\x89\x9a(HTNUEO)", "HTNUEO"},
        {14, "\x89\xbc\x96\xbc", nullptr},
        {15, "\x89\xbc\x96\xbc", nullptr},
        {16, "", nullptr},
        {-1, "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(sixKeyLayoutName(c.id)), c.name) << c.id;
        // The six bytes are key codes in dot order, the first for dot 1. They are read by length,
        // as no terminator is relied on.
        const unsigned char* keys = sixKeyLayoutKeys(c.id);
        if (!c.keys) {
            EXPECT_EQ(keys, nullptr) << c.id;
        } else {
            // A missing table compares as an empty string, so it fails the case instead of
            // crashing the run.
            EXPECT_EQ(keys ? std::string(reinterpret_cast<const char*>(keys), 6) : "", c.keys) << c.id;
        }
    }
    // Every second layout is the one before with its key groups exchanged.
    for (int id = 0; id < 14; id += 2) {
        std::string a(reinterpret_cast<const char*>(sixKeyLayoutKeys(id)), 6);
        std::string b(reinterpret_cast<const char*>(sixKeyLayoutKeys(id + 1)), 6);
        EXPECT_EQ(b, a.substr(3) + a.substr(0, 3)) << id;
    }
}

TEST_F(EditingTest, SixKeyChordsTypeCellsIntoTheBrailleLayer) {
    struct Case {
        const char* note;
        const char* script;
        const char* braille;
    };
    const Case cases[] = {
        {"a chord is typed when its last key goes up",
         "set input 0\nlayer 2\ncaret 0 1\nkeydown F\nresult true\nkeydown D\nkeydown J\nkeyup D\nresult false\n"
         "keyup F\nresult false\nkeyup J\nresult true\n",
         "AFB"},
        {"two chords in a row", "set input 1\nlayer 2\ncaret 0 2\nkeydown J\nkeyup J\nkeydown F\nkeyup F\n",
         "ABA@"}, // dot 1 is A, dot 4 alone @
        {"the kana input type takes the keys and types no cell",
         "set input 14\nlayer 2\ncaret 0 0\nkeydown F\nresult true\nkeyup F\nresult false\n", "AB"},
        {"layout 15 never completes a chord", "set input 15\nlayer 2\ncaret 0 0\nkeydown F\nkeyup F\nresult false\n",
         "AB"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh document, so cells typed by one script cannot shift the caret or
        // text of the next.
        EditingSession s(sessionDoc(sessionPara("", "", "AB")), translator);
        ASSERT_TRUE(s.run(c.script)) << c.note << ": " << s.error();
        EXPECT_EQ(layerTexts(s, 2), c.braille) << c.note;
    }
}

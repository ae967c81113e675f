#ifndef EDITOR_ENGINE_EDITING_SIXKEYINPUT_H
#define EDITOR_ENGINE_EDITING_SIXKEYINPUT_H

// The layout's key string (six codes in dot order 1 to 6) or null when
// the layout types no braille (the kana input types, ids outside the table).
const unsigned char* sixKeyLayoutKeys(int id);
// The layout's name as the settings list it (Shift_JIS); "" outside the
// table.
const char* sixKeyLayoutName(int id);
const int kSixKeyLayouts = 16;

// Six keys of an ordinary keyboard typing braille, one key per dot, all
// keys of a cell pressed together. The keys are Windows virtual-key codes
// (letters as their capital ASCII codes, the comma key 0xBC). A cell is
// every dot pressed while at least one layout key was down; it is complete
// when the last of them goes up.
class SixKeyInput {
public:
    // Dot bits: dot 1 = 0x01 ... dot 6 = 0x20, the braille cell pattern.
    SixKeyInput() : keys(sixKeyLayoutKeys(0)) {}

    // Dots already collected stay when the layout changes mid-chord.
    void setLayout(int id) { keys = sixKeyLayoutKeys(id); }
    void keyDown(unsigned key);
    // True when the chord is complete; the owner then reads chordDots and
    // clears both sets.
    bool keyUp(unsigned key);
    void clear() { chordDots = heldDots = 0; }

    const unsigned char* keys; // not owned: constant data
    unsigned char chordDots = 0;
    unsigned char heldDots = 0;
};

#endif

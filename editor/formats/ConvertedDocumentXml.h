#ifndef EDITOR_FORMATS_CONVERTEDDOCUMENTXML_H
#define EDITOR_FORMATS_CONVERTEDDOCUMENTXML_H

#include <string>

// The pieces of a native document written from a converted braille file:
// escaped text, and the running heads of its pages turned into a global
// head and runs of page-specific heads.

// XML text: the five markup characters as entities, line feeds dropped,
// every other byte (Shift_JIS trail bytes, 0x0B) as it is.
void writeEscapedText(std::string* out, const std::string& text);

// How a head shows its page number.
enum HeadNumberKind { NoNumber = 0, NumberRight = 1, NumberRightDown = 2 };

struct HeadPageNumber {
    bool found = false;
    int number = 0;
    // A braille number written in plain (lowered) digits.
    bool lowered = false;
};

// Splits the page number off the end of a head. Braille: '#' and the number
// letters A-J or digits, with blanks before them; text: trailing ASCII digits.
HeadPageNumber splitHeadPageNumber(std::string* head, bool braille);

// The heads of one layer as the writer follows them from page to page.
struct HeadLayerState {
    std::string globalText;
    int globalKind = NumberRight;
    // The current run.
    std::string runText;
    int runClass = 0;
    int runKind = NumberRight;
    int runNumber = -1;
    bool runKeepsStart = false;
    // The page number of page 0 as the heads count it; -1 without one.
    int base = -1;
};

// One page's head measured against the layer's state.
struct HeadClass {
    int cls = 0;     // 0 the global head, 1 the current run's head, 2 a new one
    int kind = 0;    // HeadNumberKind
    int number = -1; // the page number, when the head has one
    bool keepsStart = false; // the number breaks the count: it starts the pages anew
    std::string text; // the head without its number
};

// The head of page `page` (none when head is null), classified; moves the
// numbering base when the number breaks the count.
HeadClass classifyHead(HeadLayerState* state, const std::string* head, int page, bool braille);

// Whether a page extends the braille run (1), leaves it (0) or starts a new
// one (2), and the same for the text run given the braille class b.
int brailleHeadDecision(const HeadClass& braille, const HeadLayerState& state);
int textHeadDecision(int brailleClass, const HeadClass& text, const HeadLayerState& state);

#endif

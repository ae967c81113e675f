#ifndef EDITOR_MODEL_TREE_BRAILLESPEECH_H
#define EDITOR_MODEL_TREE_BRAILLESPEECH_H

#include "kbl/base/TString.h"

// Reads braille cells aloud for a braille line. The reading automaton
// belongs to the engine, which the model cannot reach, so whoever asks a
// line for its spoken text passes the reader in.
class BrailleSpeech {
public:
    virtual ~BrailleSpeech() {}
    // The state a reading starts in under translation rule `lang`, given the
    // ink text of the paragraph the braille belongs to.
    virtual int startState(int lang, const KBL::TSubString<char>& inkText) const = 0;
    // Appends the readings of the cells to out, joined by separator, from
    // state; answers the state after the last cell.
    virtual int read(int lang, const KBL::TSubString<char>& braille, const char* separator, int state,
                     KBL::TString<char>& out) const = 0;
};

#endif

#ifndef EDITOR_ENGINE_TRANSLATION_BRAILLEAUTOMATONSPEECH_H
#define EDITOR_ENGINE_TRANSLATION_BRAILLEAUTOMATONSPEECH_H

#include "editor/model/tree/BrailleSpeech.h"

// Reads braille lines aloud through the braille reading automaton: what the
// accessibility objects of the braille layer pass to the lines they speak.
class BrailleAutomatonSpeech : public BrailleSpeech {
public:
    int startState(int lang, const KBL::TSubString<char>& inkText) const override;
    int read(int lang, const KBL::TSubString<char>& braille, const char* separator, int state,
             KBL::TString<char>& out) const override;
};

#endif

/*
 * Passes both calls straight to the reading automaton and keeps no state, so the caller carries it
 * from startState() through each read().
 */
#include "editor/engine/translation/BrailleAutomatonSpeech.h"

#include "editor/engine/translation/BrailleAutomaton.h"

int BrailleAutomatonSpeech::startState(int lang, const KBL::TSubString<char>& inkText) const {
    return brailleReadingStartState(lang, inkText);
}

int BrailleAutomatonSpeech::read(int lang, const KBL::TSubString<char>& braille, const char* separator, int state,
                                 KBL::TString<char>& out) const {
    return readBrailleFromState(lang, braille, separator, state, out);
}

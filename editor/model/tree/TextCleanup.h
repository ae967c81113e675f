#ifndef EDITOR_MODEL_TREE_TEXTCLEANUP_H
#define EDITOR_MODEL_TREE_TEXTCLEANUP_H

#include "kbl/base/TString.h"

// Removal of blanks from a Shift_JIS text in place, character by character
// (a lead byte takes its trail byte along, so a trail byte is never taken
// for a blank; a lead byte alone at the end is dropped). Each answers
// whether it removed a blank.

// Every single-byte space.
bool removeHalfWidthSpaces(KBL::TString<char>* text);
// Every full-width space (0x81 0x40).
bool removeFullWidthSpaces(KBL::TString<char>* text);
// Every tab.
bool removeTabs(KBL::TString<char>* text);
// Keeps a space only where it separates single-byte words: leading and
// trailing spaces go, runs shrink to one, a space between two double-byte
// characters goes, one before a single-byte word stays.
bool removeSpacesAroundWideChars(KBL::TString<char>* text);

#endif

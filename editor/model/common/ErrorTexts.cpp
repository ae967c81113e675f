/*
 * Expands one list of names and texts twice, into a character array per name and a lookup table of
 * the same entries, so the two cannot drift apart.
 */
#include "editor/model/common/ErrorTexts.h"

#define VOREL_DEFINE_ERROR_TEXT(name, text) const char name[] = text;
VOREL_ERROR_TEXTS(VOREL_DEFINE_ERROR_TEXT)
#undef VOREL_DEFINE_ERROR_TEXT

#define VOREL_ERROR_TEXT_ROW(name, text) {#name, name},
const ErrorText kErrorTexts[] = {VOREL_ERROR_TEXTS(VOREL_ERROR_TEXT_ROW)};
#undef VOREL_ERROR_TEXT_ROW

const unsigned kErrorTextCount = sizeof kErrorTexts / sizeof kErrorTexts[0];

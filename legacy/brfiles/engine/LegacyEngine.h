#ifndef LEGACY_BRFILES_ENGINE_LEGACYENGINE_H
#define LEGACY_BRFILES_ENGINE_LEGACYENGINE_H

// The batch converter's calls into the translation engine: starting its
// dictionaries, and kana and braille with the language and code values of
// each braille code. Every translating call is made by the job's thread.

#include "legacy/brfiles/PageLayout.h"

#include <string>

namespace legacy {

// The four values of a translating call: primary and secondary language
// (65 Japanese, 1 English) and their codes (0 grade 1 or plain, 1 grade 2,
// 17 computer braille).
struct EngineCodes {
    int primaryLanguage;
    int secondaryLanguage;
    int primaryCode;
    int secondaryCode;
};

// The values of a braille code 0-9 for the plain call and for the calls
// with a position map.
EngineCodes plainCallCodes(int brailleCode);
EngineCodes mappedCallCodes(int brailleCode);

// The three start calls; false when the engine did not start.
bool startEngine();

// Kanji-kana text to half-width kana.
std::string zenToHan(const std::string& text);
// Kana to braille ASCII.
std::string hanToBr(const std::string& kana, int brailleCode);
// Kana or kanji-kana text to braille ASCII with the braille position of
// every input byte.
std::string rawHanToBr(const std::string& kana, int brailleCode, PositionMap* map);
std::string rawZenToBr(const std::string& text, int brailleCode, PositionMap* map);

} // namespace legacy

#endif

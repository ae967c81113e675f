#ifndef EDITOR_MODEL_COMMON_CODEPAGE932_H
#define EDITOR_MODEL_COMMON_CODEPAGE932_H

#include "kbl/base/TString.h"

// Shift-JIS (code page 932) text to and from UTF-16, always through the
// foundation library's own tables: the system's code page may be anything,
// and Japanese text must not depend on it. Both replace `out` and answer
// false only when the foundation library has no route.
bool sjisToUtf16(const KBL::TSubString<char>& text, KBL::TString<unsigned short>* out);
bool sjisToUtf16(const char* text, KBL::TString<unsigned short>* out);
bool utf16ToSjis(const KBL::TSubString<unsigned short>& text, KBL::TString<char>* out);
bool utf16ToSjis(const unsigned short* text, KBL::TString<char>* out);

#endif

#ifndef LEGACY_BRFILES_ENGINE_VORKANCALLS_H
#define LEGACY_BRFILES_ENGINE_VORKANCALLS_H

// The entry points of the translation engine that the batch converter is
// linked against, as its calls use them: undecorated C functions.

extern "C" {
int kydll(unsigned char* block);
int ZenToHan(const char* text, char* out, int capacity, void* information);
int HanToBr(const char* kana, char* out, int primaryLanguage, int secondaryLanguage, int primaryCode,
            int secondaryCode, int capacity, short* information);
int RawHanToBr(const char* kana, char* out, int primaryLanguage, int secondaryLanguage, int primaryCode,
               int secondaryCode, int capacity, short* map);
int RawZenToBr(const char* text, char* out, int primaryLanguage, int secondaryLanguage, int primaryCode,
               int secondaryCode, int capacity, short* map);
}

#endif

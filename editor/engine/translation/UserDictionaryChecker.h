#ifndef EDITOR_ENGINE_TRANSLATION_USERDICTIONARYCHECKER_H
#define EDITOR_ENGINE_TRANSLATION_USERDICTIONARYCHECKER_H

#include <cstdio>

// The user's translation dictionary source: one entry a line, a written form
// (at most 24 bytes, may be empty), a blank, its reading (at most 32 bytes,
// may be empty), a blank and further fields, in Shift-JIS.

// Reads the next valid entry line of `in` into `buffer` (normalised, ending
// in a line feed) and answers 0; answers -1 at the end of the input. Every
// line passed over is counted in `lineCounter`, and each skipped one gets a
// numbered complaint on `log` when a log is given.
int checkUserDictionaryText(char* buffer, int bufferSize, int* lineCounter,
                            std::FILE* in, std::FILE* log);

// In place: an ideographic space or a tab becomes one blank and the control
// characters 0x01-0x08, 0x0B, 0x0C, 0x0E and 0x0F go; the line stays
// 0-terminated.
void normalizeDictionaryLine(char* line);

#endif

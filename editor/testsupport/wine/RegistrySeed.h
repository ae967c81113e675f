#ifndef EDITOR_TESTSUPPORT_WINE_REGISTRYSEED_H
#define EDITOR_TESTSUPPORT_WINE_REGISTRYSEED_H

#include <windows.h>

// Seeds the registry of the test's Wine prefix with the values a program
// reads at start (install folder, settings stamp), and clears them again.
// Keys are made as needed. Each answers true on success.
namespace RegistrySeed {

bool setString(HKEY root, const wchar_t* key, const wchar_t* name, const wchar_t* value);
bool setDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value);
// Reads back a string value; false when it is missing or not a string.
bool getString(HKEY root, const wchar_t* key, const wchar_t* name, wchar_t* buffer, DWORD characters);
// Deletes the key with everything below it; true also when it was absent.
bool removeTree(HKEY root, const wchar_t* key);

} // namespace RegistrySeed

#endif

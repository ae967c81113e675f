/*
 * Writes, reads and deletes registry values for tests, opening and closing a key handle within
 * each write or read, so no state is kept between calls.
 */
#include "editor/testsupport/wine/RegistrySeed.h"

#include <cwchar>

namespace RegistrySeed {

namespace {

bool setValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY handle = nullptr;
    // Opens the key when it exists and otherwise creates it along with any missing parents, so
    // callers need no set-up.
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

} // namespace

bool setString(HKEY root, const wchar_t* key, const wchar_t* name, const wchar_t* value) {
    // The size is in bytes and counts the terminator: abc takes (3 + 1) * 2 = 8.
    return setValue(root, key, name, REG_SZ, value, static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
}

bool setDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value) {
    return setValue(root, key, name, REG_DWORD, &value, sizeof value);
}

bool getString(HKEY root, const wchar_t* key, const wchar_t* name, wchar_t* buffer, DWORD characters) {
    if (characters == 0)
        return false;
    // Goes in as the buffer's capacity in bytes and comes back as the bytes stored.
    DWORD size = characters * sizeof(wchar_t);
    DWORD type = 0;
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return false;
    LONG result = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // A stored value need not end in a terminator.
    DWORD n = size / sizeof(wchar_t);
    // With room for 64, abc stored without a terminator gives n = 3 and fits; a value that fills
    // all 64 is cut to 63 to make room.
    if (n >= characters)
        n = characters - 1;
    buffer[n] = L'\0';
    return true;
}

bool removeTree(HKEY root, const wchar_t* key) {
    LONG result = RegDeleteTreeW(root, key);
    if (result == ERROR_FILE_NOT_FOUND)
        return true;
    if (result != ERROR_SUCCESS)
        return false;
    // Some versions leave the emptied key itself behind.
    result = RegDeleteKeyW(root, key);
    // Not found here means that RegDeleteTreeW already took the key along.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

} // namespace RegistrySeed

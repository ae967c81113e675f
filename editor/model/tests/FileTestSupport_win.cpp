/*
 * Sets a test file's read-only mark through its Windows file attributes.
 */
#include "editor/model/tests/FileTestSupport.h"

#include <windows.h>

#include <string>

bool setReadOnly(const PathString& path, bool readOnly) {
    std::wstring name(reinterpret_cast<const wchar_t*>(path.data()), path.length());
    DWORD a = GetFileAttributesW(name.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return false;
    // Only this one bit changes, so other marks such as hidden or archive stay.
    a = readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    return SetFileAttributesW(name.c_str(), a) != 0;
}

bool readOnlyBlocksDeletion() { return true; }

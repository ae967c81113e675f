/*
 * Converts code page 932 text to UTF-16 for the wide message box.
 */
#include "editor/engine/translation/ErrorMessage.h"

#include <windows.h>

#include <vector>

void showErrorMessage(const char* text) {
    int n = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
    // If the conversion fails, one 0 remains and the box appears empty.
    std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(932, 0, text, -1, wide.data(), n);
    MessageBoxW(nullptr, wide.data(), L"ERROR", MB_OK);
}

/*
 * Uses the failure of the console call as the test for a redirected handle, then converts the text
 * to UTF-8 in a buffer sized by a first measuring call.
 */
#include "StandardError.h"

#include <windows.h>

void writeStandardError(const std::u16string& line) {
    HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE || line.empty())
        return;
    DWORD written = 0;
    // The cast holds because wchar_t is a 16-bit UTF-16 unit on Windows, like char16_t.
    const wchar_t* text = reinterpret_cast<const wchar_t*>(line.c_str());
    int length = static_cast<int>(line.size());
    if (WriteConsoleW(out, text, static_cast<DWORD>(length), &written, nullptr))
        return;
    // Not a console: the handle was redirected.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], bytes, nullptr, nullptr);
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

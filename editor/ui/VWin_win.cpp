/*
 * Turns the message box calls into prompt calls. The formatting variants expand their arguments
 * into a bounded buffer, cut the result to the message limit and pass it on, the narrow one
 * through messageBox and the wide one straight to the wide prompt. Null texts, captions and
 * formats count as empty.
 */
#include "editor/ui/VWin.h"

#include "editor/prompt/Prompt.h"
#include "editor/ui/MessageText.h"

#include <cstdarg>
#include <cstdint>
#include <shlwapi.h>
#include <string>
#include <vector>

HWND VWin::ownerWindow(const VWin* owner) {
    // IsWindow catches a handle whose window is already destroyed; the box then has no owner.
    if (owner && owner->hwnd && IsWindow(owner->hwnd))
        return owner->hwnd;
    return nullptr;
}

int VWin::messageBox(const VWin* owner, const char* text, const char* caption, UINT type) {
    return promptMessage(text ? text : "", caption ? caption : "", type,
                         reinterpret_cast<std::uintptr_t>(ownerWindow(owner)));
}

int VWin::messageBoxFormat(const VWin* owner, const char* format, const char* caption, UINT type, ...) {
    // Formatted into twice the limit so that the cut, not the formatter,
    // decides where a long message ends (and never inside a character).
    std::vector<char> buffer(2 * kMessageTextLimit + 1, '\0');
    va_list args;
    va_start(args, type);
    // The size passed includes the terminator, so longer output is truncated within the buffer.
    wvnsprintfA(buffer.data(), static_cast<int>(buffer.size()), format ? format : "", args);
    va_end(args);
    std::string text(buffer.data());
    cutSjisMessage(text);
    return messageBox(owner, text.c_str(), caption, type);
}

int VWin::messageBoxFormatW(const VWin* owner, const wchar_t* format, const wchar_t* caption, UINT type, ...) {
    std::vector<wchar_t> buffer(2 * kMessageTextLimit + 1, L'\0');
    va_list args;
    va_start(args, type);
    wvnsprintfW(buffer.data(), static_cast<int>(buffer.size()), format ? format : L"", args);
    va_end(args);
    // wchar_t has 16 bits on Windows, so the same units can be read as char16_t.
    std::u16string text(reinterpret_cast<const char16_t*>(buffer.data()));
    cutUtf16Message(text);
    std::u16string title(reinterpret_cast<const char16_t*>(caption ? caption : L""));
    return promptMessageW(text, title, type, reinterpret_cast<std::uintptr_t>(ownerWindow(owner)));
}

/*
 * Finds and drives windows of any process through plain Win32 messages. findWindow enumerates the
 * top-level windows again and again, handing matchWindow its criteria in a Search and taking the
 * result from it. Texts are read by messages with a time-out, and button presses and close
 * requests are posted, so a busy or modal window does not hold the caller for long. sendMessage is
 * the exception: it waits until the window has answered.
 */
#include "editor/testsupport/wine/WindowDriver.h"

#include <vector>

namespace WindowDriver {

namespace {

struct Search {
    const wchar_t* className;
    const wchar_t* title;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM lParam) {
    Search* search = reinterpret_cast<Search*>(lParam);
    // The process is compared first, which spares windows of other processes the messages that
    // reading a title sends.
    if (search->processId) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != search->processId)
            return TRUE;
    }
    if (search->className && className(window) != search->className)
        return TRUE;
    if (search->title && windowText(window) != search->title)
        return TRUE;
    search->found = window;
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
}

} // namespace

HWND findWindow(const wchar_t* className, const wchar_t* title, DWORD timeoutMs, DWORD processId) {
    const DWORD start = GetTickCount();
    for (;;) {
        Search search{className, title, processId, nullptr};
        EnumWindows(&matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        // The unsigned difference stays right when the tick count wraps; as the check follows the
        // search, a time-out of 0 still looks once.
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(20);
    }
}

bool waitShown(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && !IsWindowVisible(window)) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(10);
    }
    // The loop also ends when the window is destroyed, which then counts as not shown.
    return IsWindowVisible(window) != 0;
}

bool waitGone(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

bool sendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                        LRESULT* result) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &answer))
        return false;
    if (result)
        *result = static_cast<LRESULT>(answer);
    return true;
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(window, message, wParam, lParam) != 0;
}

bool pressButton(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item || !IsWindowEnabled(item))
        return false;
    // Posted, not sent, so the call returns even when the handler opens a modal dialog or ends the
    // process; true means queued, not handled.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item)) != 0;
}

bool closeWindow(HWND window) { return PostMessageW(window, WM_CLOSE, 0, 0) != 0; }

std::wstring windowText(HWND window) {
    // WM_GETTEXT rather than GetWindowTextW, which does not ask windows
    // of other processes.
    LRESULT length = 0;
    if (!sendMessageTimeout(window, WM_GETTEXTLENGTH, 0, 0, 2000, &length) || length <= 0)
        return std::wstring();
    // One more than the length for the terminator, which WM_GETTEXT writes but leaves out of its
    // count.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT got = 0;
    sendMessageTimeout(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), 2000, &got);
    // When the second message fails, got is still 0 and the text comes back empty.
    return std::wstring(buffer.data(), static_cast<std::size_t>(got));
}

std::wstring itemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? windowText(item) : std::wstring();
}

std::wstring className(HWND window) {
    wchar_t name[256];
    int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

RECT rectInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    if (HWND parent = GetParent(window)) {
        // For a popup GetParent answers the owner, and the rectangle has to stay in screen
        // coordinates; only a real child is mapped, its two corners passed as two points.
        if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

} // namespace WindowDriver

#ifndef EDITOR_TESTSUPPORT_WINE_WINDOWDRIVER_H
#define EDITOR_TESTSUPPORT_WINE_WINDOWDRIVER_H

#include <windows.h>

#include <string>

// What a test does to windows as a user or another program would: find a
// top-level window (of any process, or of one process) by class and title,
// wait for it, send and post messages, press a dialog's buttons, read
// texts. Waiting functions poll; call them from a thread other than the
// one that owns the window when that thread is inside a modal loop.
namespace WindowDriver {

// A visible or hidden top-level window whose class and title match (either
// may be null for any); 0 for any process. Null when none came within the
// time-out.
HWND findWindow(const wchar_t* className, const wchar_t* title, DWORD timeoutMs, DWORD processId = 0);
// Waits until the window is gone; false on time-out.
// Waits until the window shows: a dialog is found as soon as it exists, and
// is ready for a user only once its initialisation is over and it shows.
bool waitShown(HWND window, DWORD timeoutMs);
bool waitGone(HWND window, DWORD timeoutMs);

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// With a time-out, so a hung window fails the test instead of holding it;
// false when the window did not answer.
bool sendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                        LRESULT* result = nullptr);
bool postMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Presses the dialog's button as a click would: WM_COMMAND with the id and
// BN_CLICKED from the button. False when the dialog has no enabled item of
// that id.
bool pressButton(HWND dialog, int id);
// Asks the window to close, as its close box does.
bool closeWindow(HWND window);

std::wstring windowText(HWND window);
std::wstring itemText(HWND dialog, int id);
std::wstring className(HWND window);
// The window's rectangle in its parent's client coordinates (screen for a
// top-level window).
RECT rectInParent(HWND window);

} // namespace WindowDriver

#endif

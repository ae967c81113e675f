#ifndef EDITOR_UI_VWIN_H
#define EDITOR_UI_VWIN_H

#include <windows.h>

// What windows and dialogs have in common: the handle, null while no window
// exists. Message boxes and dialogs take a VWin as their owner.
class VWin {
public:
    HWND hwnd = nullptr;

    // Message boxes go through the prompt in force, so tests can read and
    // answer them. `owner` may be null; the box is owned by the owner's
    // window while it exists, by the desktop otherwise. Each returns the
    // button chosen (IDOK, IDYES ...).
    static int messageBox(const VWin* owner, const char* text, const char* caption, UINT type);
    // Formats like wvsprintfA (Shift_JIS); the message is cut at 1,024
    // characters.
    static int messageBoxFormat(const VWin* owner, const char* format, const char* caption, UINT type, ...);
    static int messageBoxFormatW(const VWin* owner, const wchar_t* format, const wchar_t* caption, UINT type,
                                 ...);

protected:
    // The window a box or dialog of this object is owned by: its own while
    // it exists, else null (the desktop).
    static HWND ownerWindow(const VWin* owner);
};

#endif

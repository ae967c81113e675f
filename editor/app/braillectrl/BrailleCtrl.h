#ifndef EDITOR_APP_BRAILLECTRL_BRAILLECTRL_H
#define EDITOR_APP_BRAILLECTRL_BRAILLECTRL_H

#include "editor/app/braillectrl/BrailleCellLine.h"
#include "editor/engine/editing/SixKeyInput.h"
#include "editor/ui/Wnd.h"

class BrailleCtrlAcc;
class BrailleTranslator;

// The messages a dialog configures and reads the control with.
const UINT BCM_SETTEXT = WM_USER + 1;        // wParam length, lParam cells
const UINT BCM_GETTEXT = WM_USER + 2;        // wParam buffer size, lParam buffer
const UINT BCM_GETLENGTH = WM_USER + 3;
const UINT BCM_SETMIRROR = WM_USER + 4;      // wParam not 0: mirrored
const UINT BCM_SETINPUTTYPE = WM_USER + 5;   // wParam layout id
const UINT BCM_SETREADINGMODE = WM_USER + 6; // wParam mode
const UINT BCM_SETTRANSLATOR = WM_USER + 7;  // lParam BrailleTranslator*
const UINT BCM_SETVALUECASE = WM_USER + 8;   // wParam 0 or 1
const UINT BCM_REDRAW = WM_USER + 9;
const UINT BCM_SETIMEOFF = WM_USER + 10;
const UINT BCM_SETBEEP = WM_USER + 11;
const UINT BCM_SETEDITABLE = WM_USER + 12;
const UINT BCM_SETCARET = WM_USER + 13;

// A one-line braille editor that dialogs place by its class name
// "BRILLECTRL". The class is registered with the ANSI functions, so typed
// characters arrive as code-page-932 bytes. Six keys of the keyboard type
// one cell per chord; with six-key input off, characters and input-method
// results are read into braille.
class BrailleCtrl : public Wnd {
public:
    BrailleCtrl() = default;
    ~BrailleCtrl() override;

    void registerClass() override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void setFocus() override;

    // Registers "BRILLECTRL" once per program.
    static void registerWindowClass();
    static LRESULT CALLBACK classWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool frontView = true;
    bool sixKeyOn = true;
    bool readingInput = true;
    bool imeOff = true;
    bool beepOnError = true;
    SixKeyInput sixKey;
    BrailleCellLine line;
    RECT clientRect{};
    int readingMode = 2;
    BrailleCtrlAcc* acc = nullptr; // holds the window's reference
    BrailleTranslator* translator = nullptr;
    bool upperCaseValue = true;

private:
    void beep();
    // Brings the caret into view, repaints when the view moved, and tells
    // screen readers the caret moved.
    void show();
    void paint();
    void typeCharacters(const char* sjis, unsigned length);
    void onChar(unsigned char c);
    void onImeResult();
    LRESULT controlMessage(UINT message, WPARAM wParam, LPARAM lParam);

    unsigned char pendingLeadByte = 0;
};

#endif

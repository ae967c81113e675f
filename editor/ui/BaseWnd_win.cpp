/*
 * Registers a window class from virtual settings, creates the window and routes its paint, command
 * and menu messages to overridable methods. WM_PAINT runs through onPaintMessage and paintScope to
 * paint, and WM_COMMAND through onCommandMessage to command. The same command method is asked for
 * each item's state when a menu opens. Messages not handled here go on to Wnd.
 */
#include "editor/ui/BaseWnd.h"

#include "editor/prompt/Prompt.h"
#include "editor/ui/Dlg.h"
#include "editor/ui/PaintScope.h"
#include "editor/ui/Program.h"

#include <string>

namespace {

// Every class that keeps the name "BaseWnd_WndV20" shares this flag.
bool g_baseWndRegistered = false;

std::wstring wideFromSjis(const char* sjis) {
    std::u16string text = promptTextFromSjis(sjis);
    // wchar_t is 16 bits wide on Windows, so copying unit by unit keeps surrogate pairs intact.
    return std::wstring(text.begin(), text.end());
}

} // namespace

BaseWnd::~BaseWnd() {}

// A subclass with its own className needs its own flag through this method and the two mark
// methods; with the shared flag set, registerClass would skip it.
bool BaseWnd::isRegistered() { return g_baseWndRegistered; }

void BaseWnd::markRegistered() { g_baseWndRegistered = true; }

void BaseWnd::markUnregistered() { g_baseWndRegistered = false; }

const char* BaseWnd::className() { return "BaseWnd_WndV20"; }

WNDPROC BaseWnd::windowProcedure() { return &Wnd::staticWindowProc; }

HICON BaseWnd::icon() { return LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); }

void BaseWnd::registerClass() {
    if (programGlobals().previousInstance || isRegistered())
        return;
    // Both strings stay alive until RegisterClassExW returns, because wc just points into them.
    std::wstring menu = menuName() ? wideFromSjis(menuName()) : std::wstring();
    std::wstring name = wideFromSjis(className());
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = classStyle();
    wc.lpfnWndProc = windowProcedure();
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = programInstance();
    wc.hIcon = icon();
    wc.hCursor = cursor();
    wc.hbrBackground = backgroundBrush();
    wc.lpszMenuName = menuName() ? menu.c_str() : nullptr;
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);
    markRegistered();
}

void BaseWnd::create() {
    registerClass();
    std::wstring name = wideFromSjis(className());
    std::wstring text = wideFromSjis(title());
    // Passing this as the creation parameter makes the object available to the window procedure
    // during creation. onCreated then runs with hwnd assigned and before showInitially.
    hwnd = CreateWindowExW(exStyle(), name.c_str(), text.c_str(), style(), initialX(), initialY(), initialWidth(),
                           initialHeight(), parentWindow(), nullptr, programInstance(), this);
    onCreated();
    showInitially();
}

LRESULT BaseWnd::onPaintMessage() {
    PaintScope scope(hwnd);
    paintScope(scope);
    return 0;
}

LRESULT BaseWnd::onInitMenuPopup(WPARAM wParam, LPARAM lParam) {
    // A high word of 1 marks the window's system menu, whose items are left to the default
    // handling.
    if (HIWORD(lParam) == 1)
        return defaultProc(WM_INITMENUPOPUP, wParam, lParam);
    updateMenuState(reinterpret_cast<HMENU>(wParam));
    return 0;
}

LRESULT BaseWnd::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return onPaintMessage();
    case WM_COMMAND:
        return onCommandMessage(wParam, lParam);
    case WM_INITMENUPOPUP:
        return onInitMenuPopup(wParam, lParam);
    }
    return Wnd::windowProc(message, wParam, lParam);
}

void BaseWnd::updateMenuState(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(menu, i);
        UINT answer = static_cast<UINT>(command(kMenuStateQuery, id, 0)) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
        UINT current = GetMenuState(menu, id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
        // Just the bits that differ are applied. If an item is checked and the answer is
        // MF_GRAYED, both calls run: the first clears the check, since 0 means unchecked, and the
        // second grays the item.
        UINT differs = current ^ answer;
        if (differs & MF_CHECKED)
            CheckMenuItem(menu, id, MF_BYCOMMAND | (answer & MF_CHECKED));
        if (differs & (MF_GRAYED | MF_DISABLED))
            EnableMenuItem(menu, id, MF_BYCOMMAND | (answer & (MF_GRAYED | MF_DISABLED)));
    }
}

void BaseWnd::paint(HDC dc) {
    // With the null brush from backgroundBrush the system erases nothing, so this fill has to
    // cover the whole client area.
    RECT r{0, 0, clientWidth(), clientHeight()};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void BaseWnd::paintScope(PaintScope& scope) { paint(scope.dc); }

LRESULT BaseWnd::onCommandMessage(WPARAM wParam, LPARAM lParam) {
    return command(HIWORD(wParam), wParam, lParam);
}

LRESULT BaseWnd::command(UINT code, WPARAM wParam, LPARAM lParam) {
    (void)code, (void)wParam, (void)lParam;
    // As the answer to a state query, 0 means enabled and unchecked.
    return 0;
}

void BaseWnd::exitApplication(bool silent) {
    if (silent)
        return;
    ExitDlg dialog("ExitDlg", this);
    // The window goes just on a confirmed dialog. PostQuitMessage then ends the message loop.
    if (dialog.run()) {
        DestroyWindow(hwnd);
        hwnd = nullptr;
        PostQuitMessage(0);
    }
}

void BaseWnd::showAbout(bool silent) {
    if (silent)
        return;
    AboutDlg dialog("AboutDlg", this);
    dialog.run();
}

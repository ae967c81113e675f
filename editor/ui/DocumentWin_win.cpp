#include "editor/ui/DocumentWin.h"

#include "editor/prompt/Prompt.h"
#include "editor/ui/DocumentWinRules.h"
#include "editor/ui/OffscreenBuffer.h"
#include "editor/ui/Program.h"

#include <shellapi.h>

namespace {

// One registered class (with its menu bar) per process.
bool g_frameRegistered = false;

std::wstring wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string u16(const wchar_t* s, std::size_t n) { return std::u16string(s, s + n); }

} // namespace

DocumentWin::DocumentWin(DocumentWinHost& h, bool interactive_, bool multiDictionaryMenu_)
    : host(h), interactive(interactive_), multiDictionaryMenu(multiDictionaryMenu_) {}

DocumentWin::~DocumentWin() {
    if (autoSaveTimerOn && hwnd)
        KillTimer(hwnd, autoSaveTimerId);
}

bool DocumentWin::isRegistered() { return g_frameRegistered; }

void DocumentWin::markRegistered() { g_frameRegistered = true; }

HICON DocumentWin::icon() { return LoadIconW(programInstance(), L"VRICON"); }

const char* DocumentWin::menuName() {
    return multiDictionaryMenu ? "DOCUMENTWINMENU_WITH_MULTIDIC" : "DOCUMENTWINMENU";
}

void DocumentWin::showInitially() {
    // A frame opened for the user stays hidden (the program's show command)
    // until it is maximised or brought forward; one opened by a job keeps
    // the visibility it was created with.
    if (interactive) {
        Splitter::showInitially();
        return;
    }
    initialShowDone = true;
    update();
}

void DocumentWin::paint(HDC dc) {
    // The panes cover the client area; until they are plugged in, the
    // frame shows a plain window-coloured face.
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
}

// A column: tool bar, layer pane, status bar.
void DocumentWin::createFrame() { create(nullptr, true); }

void DocumentWin::onCreated() {
    // The slots of the tool bar, the layer pane and the status bar are
    // filled by their own classes; the host starts the autosave timer once
    // the window exists.
}

LRESULT DocumentWin::command(UINT code, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    int id = LOWORD(wParam);
    bool checked = false;
    if (code == kMenuStateQuery) {
        if (!host.dispatchCommand(id, true, &checked))
            return MF_DISABLED | MF_GRAYED;
        return checked ? MF_CHECKED : 0;
    }
    host.dispatchCommand(id, false, &checked);
    return 0;
}

void DocumentWin::close() {
    // Screen readers are told in the order the panes sit: each layer's
    // ruler and window, the status bar, then the frame itself.
    for (int layer = 0; layer < 3; ++layer) {
        if (rulers[layer] && rulers[layer]->hwnd)
            NotifyWinEvent(EVENT_OBJECT_DESTROY, rulers[layer]->hwnd, OBJID_CLIENT, CHILDID_SELF);
        if (layerPanes[layer] && layerPanes[layer]->hwnd)
            NotifyWinEvent(EVENT_OBJECT_DESTROY, layerPanes[layer]->hwnd, OBJID_CLIENT, CHILDID_SELF);
    }
    if (statusBar && statusBar->hwnd)
        NotifyWinEvent(EVENT_OBJECT_DESTROY, statusBar->hwnd, OBJID_CLIENT, CHILDID_SELF);
    if (hwnd) {
        NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_CLIENT, CHILDID_SELF);
        DestroyWindow(hwnd);
    }
}

void DocumentWin::updateTitle(const std::u16string& path, bool readOnly) {
    std::wstring title = wide(documentWinTitle(path, readOnly));
    if (hwnd)
        SetWindowTextW(hwnd, title.c_str());
}

void DocumentWin::rebuildWindowMenu(const std::vector<std::u16string>& documentPaths) {
    if (!hwnd)
        return;
    HMENU bar = GetMenu(hwnd);
    HMENU windows = bar ? GetSubMenu(bar, kWindowMenuPosition) : nullptr;
    if (!windows)
        return;
    for (std::size_t i = 0; i < kWindowMenuMaxItems; ++i)
        DeleteMenu(windows, static_cast<UINT>(kWindowMenuFirstId + static_cast<int>(i)), MF_BYCOMMAND);
    for (const WindowMenuItem& item : windowMenuItems(documentPaths)) {
        std::wstring text = wide(item.text);
        AppendMenuW(windows, MF_STRING, static_cast<UINT_PTR>(item.id), text.c_str());
    }
    DrawMenuBar(hwnd);
}

void DocumentWin::bringToFront() {
    if (!hwnd)
        return;
    if (IsIconic(hwnd))
        OpenIcon(hwnd);
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    setFocus();
}

void DocumentWin::showMaximized() {
    if (hwnd)
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
}

void DocumentWin::resetAutoSaveTimer(bool autoSave, const std::u16string& minutesText) {
    if (!hwnd)
        return;
    if (autoSaveTimerOn)
        KillTimer(hwnd, autoSaveTimerId);
    autoSaveTimerOn = false;
    autoSavePeriodMs_ = 0;
    if (!autoSave)
        return;
    unsigned period = autoSavePeriodMs(minutesText);
    autoSaveTimerId = SetTimer(hwnd, kAutoSaveTimerId, period, nullptr);
    autoSaveTimerOn = autoSaveTimerId != 0;
    if (autoSaveTimerOn)
        autoSavePeriodMs_ = period;
}

int DocumentWin::messageBoxW(const std::u16string& text, const std::u16string& caption, UINT type) {
    return promptMessageW(text, caption, type, reinterpret_cast<std::uintptr_t>(hwnd));
}

void DocumentWin::onDropFiles(HDROP drop) {
    UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (unsigned index : droppedFileOrder(count)) {
        // The length is asked first, so a long path is read whole.
        UINT length = DragQueryFileW(drop, index, nullptr, 0);
        if (length == 0)
            continue;
        std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
        UINT got = DragQueryFileW(drop, index, &buffer[0], length + 1);
        std::u16string message, caption;
        // Each failure is told in its own box; the other files still open.
        if (!host.openDroppedFile(u16(buffer.c_str(), got), &message, &caption))
            messageBoxW(message, caption, MB_ICONERROR | MB_TOPMOST);
    }
    DragFinish(drop);
}

LRESULT DocumentWin::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        DragAcceptFiles(hwnd, TRUE);
        return 0;
    case WM_DESTROY:
        DragAcceptFiles(hwnd, FALSE);
        return 0;
    case WM_CLOSE:
        // The window is destroyed only through the document's close.
        host.closeRequested();
        return 0;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        OffscreenBuffer::recreateBackBuffer();
        return 0;
    case WM_TIMER:
        if (wParam == autoSaveTimerId && autoSaveTimerOn)
            host.autoSaveTick();
        return 0;
    case WM_MENUSELECT:
        if (HIWORD(wParam) & MF_SYSMENU)
            return defaultProc(message, wParam, lParam);
        host.menuSelected(LOWORD(wParam));
        return 0;
    case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_NCDESTROY:
        destroyed = true;
        if (autoSaveTimerOn)
            KillTimer(hwnd, autoSaveTimerId);
        autoSaveTimerOn = false;
        return defaultProc(message, wParam, lParam);
    }
    return Splitter::windowProc(message, wParam, lParam);
}

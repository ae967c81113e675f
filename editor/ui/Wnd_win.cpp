/*
 * Registers the window class, creates windows and routes their messages to the objects they belong
 * to. create passes `this` to CreateWindowExW, and staticWindowProc picks it up at WM_CREATE and
 * stores it in the window's extra bytes. From then until WM_NCDESTROY messages reach the virtual
 * windowProc, which calls the on... hooks or falls through to defaultProc.
 */
#include "editor/ui/Wnd.h"

#include "editor/ui/MessageLoop.h"
#include "editor/ui/Program.h"

namespace {

// Shared by all objects that use this class: the class is registered once per process, not per
// window.
bool g_wndRegistered = false;

} // namespace

Wnd::~Wnd() { removeAccelerators(this); }

bool Wnd::isRegistered() { return g_wndRegistered; }

void Wnd::registerClass() {
    if (programGlobals().previousInstance || isRegistered())
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Wnd::staticWindowProc;
    // Room for the object pointer at offset 0; fromHandle and staticWindowProc depend on it.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = programInstance();
    // The program holds no icon of this id, so the hidden window has none.
    wc.hIcon = LoadIconW(programInstance(), MAKEINTRESOURCEW(32512));
    wc.hCursor = cursor();
    wc.hbrBackground = backgroundBrush();
    wc.lpszClassName = L"WndV20";
    RegisterClassExW(&wc);
    g_wndRegistered = true;
}

void Wnd::create() {
    registerClass();
    hwnd = CreateWindowExW(0, L"WndV20", L"WndV20", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                           nullptr, nullptr, programInstance(), this);
    showInitially();
}

void Wnd::showInitially() {
    ShowWindow(hwnd, programGlobals().showCommand);
    initialShowDone = true;
    update();
}

void Wnd::update() { UpdateWindow(hwnd); }

LRESULT Wnd::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        onDestroy();
        return 0;
    case WM_SIZE: {
        RECT r;
        GetClientRect(hwnd, &r);
        // These are the platform's exclusive values: a client area 100 wide passes right 100,
        // whereas move would take 99.
        onSize(r.left, r.top, r.right, r.bottom);
        return 0;
    }
    case WM_SETFOCUS:
        onSetFocus();
        return 0;
    }
    return defaultProc(message, wParam, lParam);
}

LRESULT Wnd::defaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HCURSOR Wnd::cursor() { return LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); }

HBRUSH Wnd::backgroundBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

void Wnd::setFocus() { SetFocus(hwnd); }

void Wnd::show(bool visible) {
    // The first call applies the program's start command before the requested state, even when
    // that state is hidden.
    if (!initialShowDone) {
        ShowWindow(hwnd, programGlobals().showCommand);
        initialShowDone = true;
    }
    ShowWindow(hwnd, visible ? SW_SHOWNORMAL : SW_HIDE);
    this->visible = visible;
}

bool Wnd::isVisible() { return visible; }

void Wnd::move(int left, int top, int right, int bottom, bool repaint) {
    MoveWindow(hwnd, left, top, right - left + 1, bottom - top + 1, repaint);
}

HDC Wnd::getDC() { return GetDC(hwnd); }

void Wnd::releaseDC(HDC dc) { ReleaseDC(hwnd, dc); }

int Wnd::clientWidth() {
    RECT r{};
    GetClientRect(hwnd, &r);
    // A client area 100 pixels wide answers 101.
    return r.right - r.left + 1;
}

int Wnd::clientHeight() {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.bottom - r.top + 1;
}

void Wnd::setTitle(const wchar_t* title) { SetWindowTextW(hwnd, title); }

// Meant for windows of the framework's classes; another class may keep something else at offset 0.
Wnd* Wnd::fromHandle(HWND window) {
    return window ? reinterpret_cast<Wnd*>(GetWindowLongPtrW(window, 0)) : nullptr;
}

LRESULT CALLBACK Wnd::staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Wnd* object = fromHandle(window);
    try {
        if (!object) {
            // Messages that come before WM_CREATE, such as WM_NCCREATE, have no object yet and get
            // the default handling.
            if (message != WM_CREATE)
                return DefWindowProcW(window, message, wParam, lParam);
            object = static_cast<Wnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (!object)
                return DefWindowProcW(window, message, wParam, lParam);
            // Object and handle are bound before the virtual call, so a WM_CREATE handler can
            // already use `hwnd`.
            SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(object));
            object->hwnd = window;
            return object->windowProc(message, wParam, lParam);
        }
        if (message == WM_NCDESTROY) {
            // The object still handles this last message while bound. The result is kept in a
            // local because onWindowGone may delete the object, after which no member may be
            // touched.
            LRESULT result = object->windowProc(message, wParam, lParam);
            SetWindowLongPtrW(window, 0, 0);
            // The handle is dead from here on: an object that kept it would
            // message whatever window later gets the same value.
            object->hwnd = nullptr;
            object->onWindowGone();
            return result;
        }
        return object->windowProc(message, wParam, lParam);
    } catch (...) {
        // No exception crosses into the window manager.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

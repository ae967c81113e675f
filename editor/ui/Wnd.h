#ifndef EDITOR_UI_WND_H
#define EDITOR_UI_WND_H

#include "editor/ui/VWin.h"

// A window object bound to its handle: one static window procedure finds the
// object through window long 0 (stored at WM_CREATE, cleared at WM_NCDESTROY)
// and turns every message into a virtual call. The object outlives its
// window and is deleted by its owner.
class Wnd : public VWin {
public:
    Wnd() {}
    virtual ~Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    virtual bool isRegistered();
    virtual void registerClass();
    virtual void create();
    virtual void showInitially();
    virtual void update();
    virtual void onDestroy() {}
    // The last call for a window: after WM_NCDESTROY, once the object is
    // unbound from it. The framework touches the object no more, so the
    // object's owner may delete it here.
    virtual void onWindowGone() {}
    virtual LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual HCURSOR cursor();
    virtual HBRUSH backgroundBrush();
    virtual void onSetFocus() {}
    virtual void setFocus();
    virtual void show(bool visible);
    virtual bool isVisible();
    virtual void onSize(int left, int top, int right, int bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
    }
    // Inclusive coordinates: right 99 makes a window 100 pixels wide.
    virtual void move(int left, int top, int right, int bottom, bool repaint);

    HDC getDC();
    void releaseDC(HDC dc);
    // One more than the platform's client size (inclusive coordinates).
    int clientWidth();
    int clientHeight();
    void setTitle(const wchar_t* title);

    // The window procedure of every class of the framework.
    static LRESULT CALLBACK staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The object bound to a window, or null.
    static Wnd* fromHandle(HWND window);

    bool visible = true;
    bool initialShowDone = false;
};

#endif

#ifndef EDITOR_UI_BASEWND_H
#define EDITOR_UI_BASEWND_H

#include "editor/ui/Wnd.h"

struct PaintScope;

// A window of a registered class whose name, style, menu, title and
// placement are virtual, with painting, command splitting and the menu
// state query. Every class that keeps the name "BaseWnd_WndV20" shares one
// registered flag.
class BaseWnd : public Wnd {
public:
    ~BaseWnd() override;

    bool isRegistered() override;
    void registerClass() override;
    void create() override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH backgroundBrush() override { return nullptr; }

    virtual void updateMenuState(HMENU menu);
    virtual void markRegistered();
    virtual void markUnregistered();
    virtual void unregisterClass() {}
    virtual const char* className();
    virtual WNDPROC windowProcedure();
    virtual UINT classStyle() { return CS_HREDRAW | CS_VREDRAW; }
    virtual HICON icon();
    virtual const char* menuName() { return nullptr; }
    virtual const char* title() { return "BaseWnd"; }
    virtual DWORD style() { return WS_OVERLAPPEDWINDOW; }
    virtual DWORD exStyle() { return 0; }
    virtual int initialX() { return CW_USEDEFAULT; }
    virtual int initialY() { return 0; }
    virtual int initialWidth() { return CW_USEDEFAULT; }
    virtual int initialHeight() { return 0; }
    virtual HWND parentWindow() { return nullptr; }
    virtual void onCreated() {}
    virtual void paint(HDC dc);
    virtual void paintScope(PaintScope& scope);
    virtual LRESULT onCommandMessage(WPARAM wParam, LPARAM lParam);
    // code: the notification code of a WM_COMMAND, or kMenuStateQuery,
    // which asks for MF_CHECKED, MF_GRAYED and MF_DISABLED bits.
    virtual LRESULT command(UINT code, WPARAM wParam, LPARAM lParam);
    virtual void exitApplication(bool silent);
    virtual void showAbout(bool silent);

    static constexpr UINT kMenuStateQuery = 7;

protected:
    // Routing shared by BaseWnd and the panes.
    LRESULT onPaintMessage();
    LRESULT onInitMenuPopup(WPARAM wParam, LPARAM lParam);
};

#endif

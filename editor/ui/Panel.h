#ifndef EDITOR_UI_PANEL_H
#define EDITOR_UI_PANEL_H

#include "editor/ui/BaseWnd.h"
#include "kbl/base/DLinkList.h"

// A pane: a window that owns child panes and lays them out in a column
// (vertical) or a row. Rectangles are inclusive. A pane owns its children
// and deletes them with itself; its window is left to the window manager,
// which destroys child windows with their parent.
class Panel : public BaseWnd {
public:
    Panel();
    ~Panel() override;

    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void show(bool visible) override;
    bool isVisible() override { return shown; }
    const char* className() override { return "BaseWnd_WndV20"; }
    HWND parentWindow() override;

    virtual KBL::DLinkList<Panel>* children() { return childList; }
    virtual void setVertical(bool vertical) { this->vertical = vertical; }
    virtual void onWindowCreated() {}
    virtual void destroy();
    virtual int kind() { return 0; }
    virtual void setStyle(DWORD style) { paneStyle = style; }
    virtual void setExStyle(DWORD exStyle) { paneExStyle = exStyle; }
    virtual void setLaidOut(bool laidOut) { this->laidOut = laidOut; }
    virtual bool isLaidOut() { return laidOut; }
    virtual void requestLayout();
    virtual void createPane();
    virtual Panel* root() { return rootPane; }
    virtual void createPaneWindow();
    virtual Panel* parent() { return parentPane; }
    virtual int fixedSize(bool vertical);
    virtual bool isFixed(bool vertical);
    virtual void setRect(const RECT& rect, bool repaint);
    virtual void setExtent(int extent, bool repaint);
    virtual void layoutChildren();
    virtual void onChildFixedHeightChanged(Panel* child, int height) { (void)child, (void)height; }
    virtual void onChildFixedWidthChanged(Panel* child, int width) { (void)child, (void)width; }
    virtual void onChildLayoutChanged(Panel* child) { (void)child; }
    virtual void extentRect(int extent, RECT* out);
    virtual void onResize(int left, int top, int right, int bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
    }
    virtual void onMouseMove(int x, int y) { (void)x, (void)y; }
    virtual void onLButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void onLButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void onMenuSelect(WPARAM wParam);
    virtual void addChild(Panel* pane);
    virtual void removeChild(Panel* pane);

    void attach(Panel* parent, bool vertical, bool shown);
    void setFixedHeight(int height);
    void setFixedWidth(int width);
    void setPlacement(const RECT& rect);

    // The pane's own style, extended style and placement (the BaseWnd
    // operations of those names answer for classes with a fixed class).
    DWORD paneStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;
    DWORD paneExStyle = 0;
    RECT rect{static_cast<LONG>(CW_USEDEFAULT), 0, static_cast<LONG>(CW_USEDEFAULT), 0};
    Panel* parentPane = nullptr;
    bool shown = true;
    bool laidOut = true;
    bool created = false;
    int fixedWidth = 0;
    int fixedHeight = 0;
    Panel* rootPane = nullptr;
    bool vertical = true;

private:
    KBL::DLinkList<Panel>* childList;
};

// A row of panes (not owned) laid out along one direction.
class PaneRow {
public:
    explicit PaneRow(bool vertical) : vertical(vertical) {}
    void add(Panel* pane) { panes.append(pane); }
    // Lays the panes out in the inclusive rectangle: fixed panes keep
    // their extent, the others share the rest.
    void layout(const RECT& rect);

    KBL::DLinkList<Panel> panes;
    bool vertical;
};

#endif

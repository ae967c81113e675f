/*
 * Panes form a tree that mirrors the window tree: attach links a pane to its parent, createPane
 * then makes the window, and the destructor unlinks the pane and deletes its children. Layout runs
 * downwards, from layoutChildren through PaneRow and layoutPaneSpans to setRect on each child.
 * Changes of size or layout state are reported upwards through the parent's onChild hooks, which
 * do nothing in Panel itself. The created flag gates both directions: before it is set, sizes and
 * rectangles are only stored.
 */
#include "editor/ui/Panel.h"

#include "editor/prompt/Prompt.h"
#include "editor/ui/PaneSpans.h"
#include "editor/ui/Program.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring wideFromSjis(const char* sjis) {
    std::u16string text = promptTextFromSjis(sjis);
    return std::wstring(text.begin(), text.end());
}

} // namespace

Panel::Panel() : childList(new KBL::DLinkList<Panel>) {}

Panel::~Panel() {
    if (parentPane)
        parentPane->removeChild(this);
    // Each child unlinks itself from this list as it goes.
    while (Panel* child = childList->first())
        delete child;
    // The list has to outlive the loop, because each child's destructor reaches it through
    // removeChild.
    delete childList;
}

HWND Panel::parentWindow() { return parentPane ? parentPane->hwnd : nullptr; }

LRESULT Panel::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        RECT r;
        GetClientRect(hwnd, &r);
        // The client rectangle excludes its right and bottom edges while panes use inclusive ones,
        // so a client area 800 wide is reported as 0 to 799.
        onResize(r.left, r.top, r.right - 1, r.bottom - 1);
        return 0;
    }
    case WM_SETFOCUS:
        onSetFocus();
        return 0;
    case WM_PAINT:
        return onPaintMessage();
    case WM_COMMAND:
        return onCommandMessage(wParam, lParam);
    case WM_INITMENUPOPUP:
        return onInitMenuPopup(wParam, lParam);
    case WM_MENUSELECT:
        onMenuSelect(wParam);
        return 0;
    case WM_MOUSEMOVE:
        // The cast to short keeps the sign: with the mouse captured, a position left of the window
        // arrives as 0xFFFF and must become -1, not 65535.
        onMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONDOWN:
        onLButtonDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONUP:
        onLButtonUp(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    }
    return defaultProc(message, wParam, lParam);
}

// Recurses through the whole subtree and overwrites each pane's own shown flag, so a child hidden
// on its own becomes visible again with its parent.
void Panel::show(bool visible) {
    Wnd::show(visible);
    shown = visible;
    std::unique_ptr<KBL::Iterator<Panel>> it(childList->iterator());
    for (it->first(); it->isValid();)
        it->next()->show(visible);
}

void Panel::destroy() { DestroyWindow(hwnd); }

void Panel::requestLayout() {
    if (created && parentPane)
        parentPane->onChildLayoutChanged(this);
}

void Panel::createPane() {
    createPaneWindow();
    // Set before onCreated, so that a setRect or setFixedHeight made from there already moves the
    // window or notifies the parent.
    created = true;
    onCreated();
}

void Panel::createPaneWindow() {
    registerClass();
    int x, y, width, height;
    // With CW_USEDEFAULT on the left, right and bottom hold a width and a height; otherwise they
    // are edges and the size is their difference.
    if (rect.left == static_cast<LONG>(CW_USEDEFAULT)) {
        x = CW_USEDEFAULT;
        y = rect.top;
        width = rect.right;
        height = rect.bottom;
    } else {
        x = rect.left;
        y = rect.top;
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    if (shown)
        paneStyle |= WS_VISIBLE;
    else
        paneStyle &= ~static_cast<DWORD>(WS_VISIBLE);
    std::wstring name = wideFromSjis(className());
    std::wstring text = wideFromSjis(title());
    if (parentPane) {
        // A child drops the style prepared above, WS_VISIBLE included, so its window starts
        // hidden.
        paneStyle = WS_CHILD;
        hwnd = CreateWindowExW(paneExStyle, name.c_str(), text.c_str(), WS_CHILD, x, y, width, height,
                               parentWindow(), nullptr, programInstance(), this);
    } else {
        hwnd = CreateWindowExW(paneExStyle, name.c_str(), text.c_str(), paneStyle, x, y, width, height, nullptr,
                               nullptr, programInstance(), this);
    }
    // The parent's window must have been created before this one: its hwnd is used above, and its
    // rootPane is copied here.
    rootPane = parentPane ? parentPane->root() : this;
    onWindowCreated();
    showInitially();
}

int Panel::fixedSize(bool vertical) {
    if (!laidOut)
        return 0;
    return vertical ? fixedHeight : fixedWidth;
}

// A fixed size of 0 means flexible for a pane that is laid out, but a pane that is not laid out
// counts as fixed at 0 and so takes no share.
bool Panel::isFixed(bool vertical) { return !laidOut || fixedSize(vertical) != 0; }

// Before creation the rectangle is only remembered, and createPaneWindow takes the window's first
// position from it.
void Panel::setRect(const RECT& r, bool repaint) {
    rect = r;
    if (created)
        move(r.left, r.top, r.right, r.bottom, repaint);
}

void Panel::setExtent(int extent, bool repaint) {
    RECT r;
    extentRect(extent, &r);
    setRect(r, repaint);
}

void Panel::layoutChildren() {
    PaneRow row(vertical);
    std::unique_ptr<KBL::Iterator<Panel>> it(childList->iterator());
    for (it->first(); it->isValid();)
        row.add(it->next());
    RECT r{};
    GetClientRect(hwnd, &r);
    r.right -= 1;
    r.bottom -= 1;
    row.layout(r);
}

void Panel::extentRect(int extent, RECT* out) {
    GetWindowRect(parentPane ? parentPane->hwnd : hwnd, out);
    if (vertical)
        out->bottom = extent;
    else
        out->right = extent;
}

// Passes the message up the tree until a class overrides it; at the root it is dropped.
void Panel::onMenuSelect(WPARAM wParam) {
    if (parentPane)
        parentPane->onMenuSelect(wParam);
}

void Panel::addChild(Panel* pane) { childList->append(pane); }

void Panel::removeChild(Panel* pane) { childList->remove(pane); }

// The parent must not be null. A pane attached to a hidden parent starts hidden whatever the
// caller asks for.
void Panel::attach(Panel* parent, bool vertical, bool shown) {
    parentPane = parent;
    this->vertical = vertical;
    this->shown = shown && parent->isVisible();
    parent->addChild(this);
}

void Panel::setFixedHeight(int height) {
    // Stored before the parent is told, so a layout run from the hook already reads the new
    // height.
    fixedHeight = height;
    if (created && parentPane)
        parentPane->onChildFixedHeightChanged(this, height);
}

void Panel::setFixedWidth(int width) {
    fixedWidth = width;
    if (created && parentPane)
        parentPane->onChildFixedWidthChanged(this, width);
}

void Panel::setPlacement(const RECT& r) {
    // Only a pane without a parent moves at once; for a child the rectangle is just stored.
    if (created && !parentPane)
        move(r.left, r.top, r.right, r.bottom, true);
    rect = r;
}

// Both vectors are filled in the same order, so spans[i] belongs to list[i]. In a column from 0 to
// 99, a pane of fixed height 20 followed by a flexible one get 0 to 19 and 20 to 99.
void PaneRow::layout(const RECT& r) {
    std::vector<Panel*> list;
    std::vector<PaneSpan> spans;
    std::unique_ptr<KBL::Iterator<Panel>> it(panes.iterator());
    for (it->first(); it->isValid();) {
        Panel* pane = it->next();
        PaneSpan span;
        span.fixed = pane->isFixed(vertical);
        span.fixedSize = pane->fixedSize(vertical);
        spans.push_back(span);
        list.push_back(pane);
    }
    if (!layoutPaneSpans(spans, vertical ? r.top : r.left, vertical ? r.bottom : r.right))
        return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Starting from the full rectangle gives each pane the row's whole breadth; only the edges
        // along the row are replaced.
        RECT pane = r;
        if (vertical) {
            pane.top = spans[i].begin;
            pane.bottom = spans[i].end;
        } else {
            pane.left = spans[i].begin;
            pane.right = spans[i].end;
        }
        list[i]->setRect(pane, true);
    }
}

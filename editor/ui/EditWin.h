#ifndef EDITOR_UI_EDITWIN_H
#define EDITOR_UI_EDITWIN_H

#include "editor/ui/EditWinGeometry.h"
#include "editor/ui/EditWinLayer.h"
#include "editor/ui/Splitter.h"

// The window that shows one layer of a document and where the user edits
// it: pages stacked top to bottom with a gutter, the caret at the cursor
// (the input method's composition window following it), scroll bars by
// the keep and centre rules, mouse selection and the keys and input-method
// results sent to the layer's editor. The frame creates one per layer
// pane with the layer it shows and itself as owner.
//
// Who deletes whom: the window does not own its layer; the owner window
// outlives it.
class EditWin : public Splitter {
public:
    EditWin(EditWinLayer* layer, HWND owner);
    ~EditWin() override;

    const char* typeName() const { return "EditWin"; }
    HWND ownerWindowHandle() const { return owner; }
    EditWinLayer* layerData() const { return data; }
    const EditWinGeometry& geometry() const { return geo; }
    int scrollY() const { return scrollTop; }
    int scrollX() const { return scrollLeft; }
    // Where the caret was last put (client coordinates); x -1 when hidden.
    POINT caretPoint() const { return caretAt; }

    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DWORD style() override { return WS_CHILD | WS_VISIBLE; }
    void onCreated() override;
    void paint(HDC dc) override;
    LRESULT command(UINT code, WPARAM wParam, LPARAM lParam) override;

    // Measures the text font of the settings; the geometry takes its sizes.
    virtual void updateFont();
    // The layout's sizes into the geometry (after the document changed).
    void updateLayout();
    // The cursor view: the caret at the cursor when the window is active.
    void setFocus();
    void onFocusLost();
    void scrollToCursor();
    void revealCursor();
    void updateScrollBars();
    void placeCaret();
    void showCaretAt(int x, int y);
    void destroyCaret();
    // The place under a client point; unset without pages.
    EditWinLayer::Place hitTest(int x, int y) const;
    int lineTop(const EditWinLayer::Place& at) const;
    void clearDragAnchor() { dragAnchor = EditWinLayer::Place(); }
    void invalidate();
    // Whether this window has the keyboard focus's cursor view.
    bool isActive() const { return active; }
    void setActive(bool on) { active = on; }

private:
    void scrollVertically(int position);
    void onVScroll(int request);
    void onHScroll(int request);
    void onMouseDrag(int x, int y);
    bool onImeComposition(LPARAM lParam);
    int textOffset() const { return (geo.rowHeight - geo.charHeight) / 2; }

    EditWinLayer* data;
    HWND owner;
    EditWinGeometry geo;
    HFONT textFont = nullptr;
    int scrollTop = 0;
    int scrollLeft = 0;
    EditWinLayer::Place dragAnchor;
    POINT caretAt{-1, -1};
    bool active = true;
};

#endif

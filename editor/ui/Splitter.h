#ifndef EDITOR_UI_SPLITTER_H
#define EDITOR_UI_SPLITTER_H

#include "editor/ui/Panel.h"

#include <vector>

class RubberBand;

// A pane that stacks its items (panes that are themselves splitters, and
// bars between them) in one direction. Each bar keeps its place as a
// fraction of the splitter's extent, so the panes keep their proportions
// when the window is resized; a bar is dragged with the mouse, a rubber
// band showing where it will land.
//
// Who deletes whom: a splitter owns its items (they are its child panes)
// and its band; an item removes itself from its owner's list when it goes.
class Splitter : public Panel {
public:
    Splitter();
    ~Splitter() override;

    // The top splitter of a window under `parent` (none: a top-level window).
    void create(Panel* parent, bool vertical);
    // An item of `owner` (none: a splitter of its own). The window is made.
    void createItem(Splitter* owner, bool vertical);

    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void show(bool visible) override;
    void setVertical(bool vertical) override;
    int kind() override { return 1; }
    void setLaidOut(bool laidOut) override;
    void onResize(int left, int top, int right, int bottom) override;
    void onMouseMove(int x, int y) override;
    void onLButtonUp(int x, int y) override;

    virtual void addItem(Splitter* item);
    virtual void layoutItems(bool recurse);
    virtual void relayout(bool recurse);
    // Lays out exactly the bars that separate two panes that can change
    // size; the others take no space.
    virtual void updateBars();
    virtual Splitter* owner() { return ownerSplitter; }

    void showTree(int command);
    // Starts dragging `bar` from a point in the bar's client coordinates.
    void beginDrag(int x, int y, Splitter* bar);
    // Ends a drag without moving the bar: the capture was lost, the
    // system cancelled the mode or Esc was pressed.
    void cancelDrag();
    bool isDragging() const;
    // Records every bar's edge as a fraction of the extent; an extent that
    // is not positive (a minimised window) records nothing.
    void recordRatios(int extent);

    const std::vector<Splitter*>& itemList() const { return items; }
    RubberBand* band() const { return rubberBand; }

    Splitter* ownerSplitter = nullptr;
    bool destroying = false;
    int ratio = 0; // bars: the edge in 1/32768 of the owner's extent
    // Bars: whether `ratio` was recorded; until then the items share the
    // extent as a plain row, which gives the first ratios.
    bool ratioRecorded = false;
    int barWidth = 7;
    int dragOffset = 0;
    bool splitVertical = true;

protected:
    // The item's left or top in this splitter's client coordinates.
    int itemEdge(Panel* item, bool end);
    // Releases the lock and the capture of a drag.
    void releaseDrag();

    std::vector<Splitter*> items;
    PaneRow* rowBefore = nullptr;
    PaneRow* rowAfter = nullptr;
    RubberBand* rubberBand = nullptr;
};

// A bar between two items of a splitter; pressing it starts a drag on its
// owner.
class SplitterBar : public Splitter {
public:
    void create(Splitter* owner);
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC dc) override;
    void setVertical(bool vertical) override;
    int kind() override { return 2; }
    void onMouseMove(int x, int y) override;
    void onLButtonDown(int x, int y) override;

    bool barVertical = true;

private:
    void setResizeCursor();
};

#endif

/*
 * Places a row of panes and bars, and moves a bar when the user drags it. A resize places the bars
 * from their ratios; adding an item, layoutItems and the end of a drag measure the bars again and
 * record new ones. A drag starts in the bar, which hands it to its owner: the owner takes the
 * mouse capture, moves the band and, on release, lays out just the two rows that meet at the bar.
 * The band's active flag is the sole mark of a running drag.
 */
#include "editor/ui/Splitter.h"

#include "editor/ui/RubberBand.h"
#include "editor/ui/SplitterGeometry.h"

#include <algorithm>

Splitter::Splitter() {}

Splitter::~Splitter() {
    destroying = true;
    // An unfinished drag still holds the window update lock and the capture, which would outlast
    // this object.
    if (isDragging())
        releaseDrag();
    // The items are child panes: Panel's destructor deletes them, and each
    // takes itself out of `items` as it goes.
    if (ownerSplitter && !ownerSplitter->destroying) {
        auto& list = ownerSplitter->items;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    delete rubberBand;
    delete rowBefore;
    delete rowAfter;
    rubberBand = nullptr;
    // Panel's destructor deletes the children; they must not find this
    // splitter's item list afterwards.
    for (Splitter* item : items)
        item->ownerSplitter = nullptr;
}

void Splitter::create(Panel* parent, bool vertical) {
    splitVertical = vertical;
    if (parent)
        attach(parent, vertical, true);
    else
        this->vertical = vertical;
    // The rows and the band exist before the window does, so messages sent during its creation
    // find them.
    rowBefore = new PaneRow(vertical);
    rowAfter = new PaneRow(vertical);
    barWidth = 7;
    rubberBand = new RubberBand(this, vertical, 7);
    createPane();
}

void Splitter::createItem(Splitter* owner, bool vertical) {
    ownerSplitter = owner;
    splitVertical = vertical;
    rowBefore = new PaneRow(vertical);
    rowAfter = new PaneRow(vertical);
    // The item joins the list before it has a window. recordRatios skips a bar without one, so a
    // new bar gets its ratio later.
    if (owner)
        owner->addItem(this);
    barWidth = 7;
    rubberBand = new RubberBand(this, vertical, 7);
    if (owner)
        attach(owner, vertical, true);
    else
        this->vertical = vertical;
    createPane();
}

// Before the window exists the items are merely collected. Afterwards each addition lays out the
// whole row afresh, and the recorded ratios follow from that.
void Splitter::addItem(Splitter* item) {
    items.push_back(item);
    if (!hwnd)
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    // Pane coordinates are inclusive: a client width of 300 gives a right of 299.
    r.right -= 1;
    r.bottom -= 1;
    PaneRow row(splitVertical);
    for (Splitter* i : items)
        row.add(i);
    row.layout(r);
    recordRatios((splitVertical ? r.bottom - r.top : r.right - r.left));
}

LRESULT Splitter::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. Naming this window is no loss, so the drag
        // goes on.
        if (isDragging() && reinterpret_cast<HWND>(lParam) != hwnd)
            cancelDrag();
        return 0;
    case WM_CANCELMODE:
        cancelDrag();
        return defaultProc(message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && isDragging()) {
            cancelDrag();
            return 0;
        }
        break;
    }
    return Panel::windowProc(message, wParam, lParam);
}

// Passes the call to the items and leaves this splitter's own window alone; setLaidOut shows or
// hides that through Panel::show.
void Splitter::show(bool visible) {
    for (Splitter* item : items)
        item->show(visible);
}

void Splitter::showTree(int command) {
    ShowWindow(hwnd, command);
    for (Splitter* item : items)
        item->showTree(command);
}

// Turns the bars but not the panes, which keep their own direction. The ratios stay, so a bar at
// 16384, halfway across, comes to stand halfway down.
void Splitter::setVertical(bool flag) {
    splitVertical = flag;
    for (Splitter* item : items)
        if (item->kind() == 2)
            item->setVertical(flag);
    if (rubberBand)
        rubberBand->setVertical(flag);
    vertical = flag;
    if (hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        onResize(r.left, r.top, r.right - 1, r.bottom - 1);
    }
    if (rowBefore)
        rowBefore->vertical = flag;
    if (rowAfter)
        rowAfter->vertical = flag;
    if (hwnd)
        InvalidateRect(hwnd, nullptr, FALSE);
}

void Splitter::setLaidOut(bool flag) {
    Panel::setLaidOut(flag);
    Panel::show(flag);
    if (ownerSplitter)
        ownerSplitter->updateBars();
}

void Splitter::updateBars() {
    // A bar takes part when a flexible pane stands before it and another
    // between it and the next bar.
    bool flexibleBefore = false;
    Splitter* pendingBar = nullptr;
    bool flexibleAfter = false;
    for (Splitter* item : items) {
        if (item->kind() == 2) {
            // Panel's version is called on purpose: Splitter::setLaidOut calls the owner's
            // updateBars, and the two would recurse without end. Example: flexible pane, bar,
            // fixed pane, bar, flexible pane. The first bar has nothing flexible before the next
            // bar and is dropped; the second has flexible panes on both sides and stays.
            if (pendingBar)
                pendingBar->Panel::setLaidOut(flexibleBefore && flexibleAfter);
            if (pendingBar && flexibleAfter)
                flexibleBefore = true;
            pendingBar = item;
            flexibleAfter = false;
            continue;
        }
        bool flexible = !item->isFixed(splitVertical);
        if (!flexible)
            continue;
        if (pendingBar)
            flexibleAfter = true;
        else
            flexibleBefore = true;
    }
    if (pendingBar)
        pendingBar->Panel::setLaidOut(flexibleBefore && flexibleAfter);
}

// Window rectangles come in screen coordinates, hence the mapping. The far edge is one past the
// last pixel: an item covering 107 to 299 answers 300.
int Splitter::itemEdge(Panel* item, bool end) {
    RECT r;
    GetWindowRect(item->hwnd, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    if (splitVertical)
        return end ? r.bottom : r.top;
    return end ? r.right : r.left;
}

void Splitter::recordRatios(int extent) {
    for (Splitter* item : items) {
        if (item->kind() != 2 || !item->hwnd)
            continue;
        std::int32_t r = 0;
        // An edge at 100 in an extent of 400 gives 100 * 32768 / 400 = 8192. On failure the bar
        // keeps its earlier ratio.
        if (SplitterGeometry::ratioOf(itemEdge(item, false), extent, &r)) {
            item->ratio = r;
            item->ratioRecorded = true;
        }
    }
}

void Splitter::layoutItems(bool recurse) {
    RECT r;
    GetClientRect(hwnd, &r);
    // The layout must come first, since recordRatios measures where the bar windows stand now.
    onResize(r.left, r.top, r.right - 1, r.bottom - 1);
    recordRatios(splitVertical ? r.bottom - r.top : r.right - r.left);
    if (recurse)
        for (Splitter* item : items)
            item->relayout(true);
}

void Splitter::relayout(bool recurse) {
    layoutItems(recurse);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Splitter::onResize(int left, int top, int right, int bottom) {
    int extent = splitVertical ? bottom - top : right - left;
    // Minimised: the extent is 0 or less, and the bars keep their places
    // for when the window comes back.
    if (extent <= 0 || items.empty())
        return;
    RECT whole{left, top, right, bottom};
    PaneRow row(splitVertical);
    // One laid-out bar without a ratio is enough to fall back to a plain row for all items, which
    // then supplies the ratios.
    for (Splitter* item : items)
        if (item->kind() == 2 && item->isLaidOut() && !item->ratioRecorded) {
            for (Splitter* i : items)
                row.add(i);
            row.layout(whole);
            recordRatios(extent);
            return;
        }
    int start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Splitter* item = items[i];
        // Items gather into a group that ends with a laid-out bar or with the last item. A bar
        // that is not laid out ends no group and goes in with its neighbours.
        row.add(item);
        bool last = i + 1 == items.size();
        bool bar = item->kind() == 2 && item->isLaidOut();
        if (!bar && !last)
            continue;
        // Ratio 8192 in an extent of 400 with a bar of 7 gives 100 + 7 = 107: the group covers 0
        // to 106 and the next starts at 107. The last group gets extent + 1 so that, after the 1
        // is taken off below, it reaches the inclusive far edge.
        int end = last ? extent + 1 : SplitterGeometry::groupEnd(item->ratio, extent, item->fixedSize(splitVertical));
        RECT r = whole;
        if (splitVertical) {
            r.top = top + start;
            r.bottom = top + end - 1;
        } else {
            r.left = left + start;
            r.right = left + end - 1;
        }
        row.layout(r);
        row.panes.clear();
        start = end;
    }
}

bool Splitter::isDragging() const { return rubberBand && rubberBand->isActive(); }

void Splitter::beginDrag(int x, int y, Splitter* bar) {
    // With the capture here, later mouse moves arrive in this window's coordinates, although the
    // press came in the bar's.
    SetCapture(hwnd);
    LockWindowUpdate(hwnd);
    rowBefore->panes.clear();
    rowAfter->panes.clear();
    int minimum = 0;
    int end = 0;
    bool afterBar = false;
    Panel* lastAfter = nullptr;
    for (Splitter* item : items) {
        if (!afterBar) {
            if (item == bar) {
                rowBefore->add(item);
                afterBar = true;
            } else if (item->kind() == 2 && item->isLaidOut()) {
                // Another bar before the dragged one shuts off what precedes it, so the row and
                // the lower limit start again behind it.
                rowBefore->panes.clear();
                minimum = -1; // the next item's edge
            } else {
                if (minimum == -1)
                    minimum = itemEdge(item, false);
                rowBefore->add(item);
            }
            continue;
        }
        if (item->kind() == 2 && item->isLaidOut()) {
            end = itemEdge(item, false);
            lastAfter = nullptr;
            break;
        }
        rowAfter->add(item);
        lastAfter = item;
    }
    if (minimum < 0)
        minimum = 0;
    // The far limit is the near edge of the next laid-out bar or, without one, the far edge of the
    // last item.
    if (lastAfter)
        end = itemEdge(lastAfter, true);
    rubberBand->setLimits(minimum, end);
    // The distance from the bar's edge to the press. Pressed 3 pixels into the bar, a mouse at 150
    // puts the band at 147.
    dragOffset = splitVertical ? y : x;
    int edge = itemEdge(bar, false);
    // The edge is passed twice because the band reads just the coordinate along the drag. This
    // call already draws it; setActive then makes isDragging true.
    rubberBand->moveTo(edge, edge);
    rubberBand->setActive(true);
}

void Splitter::releaseDrag() {
    // The band is erased before the lock goes: a repaint over it would make the second inversion
    // leave marks.
    rubberBand->setActive(false);
    LockWindowUpdate(nullptr);
    // When the capture was lost, another window may hold it by now and must keep it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

void Splitter::cancelDrag() {
    if (!isDragging())
        return;
    releaseDrag();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Splitter::onMouseMove(int x, int y) {
    if (isDragging())
        rubberBand->moveTo(x - dragOffset, y - dragOffset);
}

void Splitter::onLButtonUp(int x, int y) {
    if (isDragging()) {
        int pos = rubberBand->moveTo(x - dragOffset, y - dragOffset);
        // The band goes inactive first, so the capture change this causes
        // is not taken for a cancelled drag.
        releaseDrag();
        RECT r;
        GetClientRect(hwnd, &r);
        r.right -= 1;
        r.bottom -= 1;
        RECT before = r, after = r;
        // Both rectangles are inclusive, and the bar closes the first. With pos 147 and a bar of 7
        // the first row ends at 153 and the second starts at 154. Since the upper limit is end -
        // 8, adding 7 gives end - 1, the last pixel.
        if (splitVertical) {
            before.top = rubberBand->minPos;
            before.bottom = pos + barWidth - 1;
            after.top = pos + barWidth;
            after.bottom = rubberBand->maxPos + barWidth;
        } else {
            before.left = rubberBand->minPos;
            before.right = pos + barWidth - 1;
            after.left = pos + barWidth;
            after.right = rubberBand->maxPos + barWidth;
        }
        rowBefore->layout(before);
        rowAfter->layout(after);
    }
    RECT c;
    GetClientRect(hwnd, &c);
    recordRatios(splitVertical ? c.bottom - c.top : c.right - c.left);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- SplitterBar

void SplitterBar::create(Splitter* owner) {
    barVertical = owner->splitVertical;
    // The sizes are set before createItem, which adds the bar to its owner and may lay out the row
    // at once.
    setFixedHeight(owner->barWidth);
    setFixedWidth(owner->barWidth);
    createItem(owner, barVertical);
    setResizeCursor();
}

void SplitterBar::setResizeCursor() {
    // A vertical splitter stacks its items downwards, so its bars move up and down.
    SetCursor(LoadCursor(nullptr, barVertical ? IDC_SIZENS : IDC_SIZEWE));
}

LRESULT SplitterBar::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Skips Splitter's handling of lost capture and Esc, which belongs to the owner that runs the
    // drag.
    return Panel::windowProc(message, wParam, lParam);
}

void SplitterBar::setVertical(bool flag) {
    barVertical = flag;
    Splitter::setVertical(flag);
}

void SplitterBar::onMouseMove(int, int) { setResizeCursor(); }

void SplitterBar::onLButtonDown(int x, int y) {
    if (ownerSplitter)
        ownerSplitter->beginDrag(x, y, this);
}

void SplitterBar::paint(HDC dc) {
    RubberBand* band = ownerSplitter ? ownerSplitter->band() : nullptr;
    bool active = band && band->isActive();
    // The band is taken off before the bar paints and put back afterwards. Painting over it would
    // make its next erase invert fresh pixels.
    if (active)
        band->erase();
    int w = clientWidth();
    int h = clientHeight();
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT all{0, 0, w, h};
    FillRect(dc, &all, face);
    auto row = [&](int y, HBRUSH b) { RECT r{0, y, w, y + 1}; FillRect(dc, &r, b); };
    auto column = [&](int x, HBRUSH b) { RECT r{x, 0, x + 1, h}; FillRect(dc, &r, b); };
    row(0, shadow);
    row(1, light);
    // clientHeight and clientWidth answer one more than the real size. A bar 7 pixels thick gives
    // 8, so these lines fall on 5 and 6, the last two pixels.
    row(h - 3, shadow);
    row(h - 2, light);
    column(0, shadow);
    column(1, light);
    column(w - 3, shadow);
    column(w - 2, light);
    DeleteObject(face);
    DeleteObject(shadow);
    DeleteObject(light);
    if (active)
        band->draw();
}

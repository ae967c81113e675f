/*
 * Shows the band by inverting a strip of the owner's client area, and removes it by inverting the
 * same strip again. `drawn` and `drawnPos` record what was inverted, so a repeated draw or erase
 * does nothing.
 */
#include "editor/ui/RubberBand.h"

#include "editor/ui/Panel.h"
#include "editor/ui/SplitterGeometry.h"

RubberBand::RubberBand(Panel* owner, bool vertical, int thickness)
    : owner(owner), thickness(thickness), vertical(vertical) {}

RubberBand::~RubberBand() { setActive(false); }

void RubberBand::setLimits(int minimum, int end) {
    minPos = minimum;
    maxPos = SplitterGeometry::bandMaximum(end, thickness);
}

int RubberBand::moveTo(int x, int y) {
    lastX = x;
    lastY = y;
    // The erase below still hits the old strip, because it goes by `drawnPos`, not by the new
    // `pos`.
    pos = SplitterGeometry::clampBand(vertical ? y : x, minPos, maxPos);
    erase();
    draw();
    return pos;
}

void RubberBand::setActive(bool flag) {
    active = flag;
    if (flag)
        draw();
    else
        erase();
}

namespace {

void invert(Panel* owner, bool vertical, int thickness, int offset) {
    if (!owner || !owner->hwnd)
        return;
    // DCX_LOCKWINDOWUPDATE: the drag locks the window's updates, and the
    // band must still be drawn.
    HDC dc = GetDCEx(owner->hwnd, nullptr, DCX_PARENTCLIP | DCX_LOCKWINDOWUPDATE);
    if (!dc)
        return;
    RECT r;
    GetClientRect(owner->hwnd, &r);
    // The strip is one pixel thinner than `thickness`: 7 gives 6. The client rectangle starts at
    // 0, so its right and bottom serve as lengths.
    if (vertical)
        PatBlt(dc, r.left, r.top + offset, r.right, thickness - 1, DSTINVERT);
    else
        PatBlt(dc, r.left + offset, r.top, thickness - 1, r.bottom, DSTINVERT);
    ReleaseDC(owner->hwnd, dc);
}

} // namespace

void RubberBand::draw() {
    if (drawn)
        return;
    invert(owner, vertical, thickness, pos);
    drawnPos = pos;
    drawn = true;
}

void RubberBand::erase() {
    if (!drawn)
        return;
    invert(owner, vertical, thickness, drawnPos);
    drawn = false;
}

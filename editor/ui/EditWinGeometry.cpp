/*
 * Integer arithmetic that converts between document, client and line coordinates from the sizes
 * held in the object, without changing them. The hit functions go the opposite way from lineTop
 * and columnX, so a change on one side needs a matching change on the other.
 */
#include "editor/ui/EditWinGeometry.h"

int EditWinGeometry::lineTop(int place, int slot) const {
    return pageBlock() * (place - 1) + lineHeight() * slot + pageTopMargin;
}

int EditWinGeometry::columnX(int column) const {
    int c = mirrored ? columnsPerLine - column - 1 : column;
    return c * charWidth + gutterWidth();
}

int EditWinGeometry::followY(int scrollY, int y, int clientHeight) const {
    int l = lineHeight();
    int h = clientHeight;
    if (h >= 3 * l) {
        // At height 180 and line height 18, a scroll of 0 keeps lines with y from 36 to 144; y =
        // 160 is centred by scrolling to 160 - 81 = 79.
        if (!(scrollY + 2 * l <= y && y <= scrollY + h - 2 * l))
            scrollY = y - (h - l) / 2;
    } else {
        scrollY = l - h + y;
    }
    return scrollY < 0 ? 0 : scrollY;
}

int EditWinGeometry::followX(int scrollX, int column, int clientWidth) const {
    int x = column * charWidth + gutterWidth();
    if (scrollX + gutterWidth() > x)
        scrollX = x - gutterWidth();
    // The cursor's whole cell has to fit at the right edge, so the test looks one charWidth past
    // x.
    if (scrollX + clientWidth <= charWidth + x)
        scrollX = charWidth - clientWidth + x;
    return scrollX < 0 ? 0 : scrollX;
}

int EditWinGeometry::wheelLines(int delta, bool shift, bool ctrlOrMiddle) {
    int n = delta / 120;
    if (shift)
        return n * 10;
    if (ctrlOrMiddle)
        return n * 5;
    return n;
}

int EditWinGeometry::hitPage(int y, int scrollY) const {
    int block = pageBlock();
    int yy = scrollY + y;
    if (block <= 0 || yy < 0)
        return 0;
    // There is no upper limit here: the caller compares the result with pageCount.
    return yy / block;
}

int EditWinGeometry::hitColumn(int x, int scrollX) const {
    int xx = scrollX + x;
    int column = charWidth <= 0 ? 0
                 : mirrored     ? (gutterWidth() + charWidth * columnsPerLine - xx) / charWidth
                                : (xx - gutterWidth()) / charWidth;
    return column < 0 ? 0 : column;
}

int EditWinGeometry::hitSlot(int yInPage, const std::vector<bool>& occupied) const {
    int last = -1;
    int l = lineHeight();
    for (int i = 0; i < static_cast<int>(occupied.size()); ++i) {
        if (occupied[static_cast<std::size_t>(i)])
            last = i;
        int bottom = pageTopMargin + l * (i + 1);
        if (last >= 0 && bottom >= yInPage)
            break;
    }
    return last;
}

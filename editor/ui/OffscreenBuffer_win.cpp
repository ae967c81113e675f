/*
 * Painting runs through a single bitmap in g_back, which the constructor creates when there is
 * none and the destructor deletes once the user count is back to 0. beginPaint selects it into a
 * fresh memory context, and endPaint takes it out again before copying the picture to the target,
 * so the two calls belong in pairs. A null bitmap is the signal for direct drawing: beginPaint
 * then returns the target itself and endPaint does nothing.
 */
#include "editor/ui/OffscreenBuffer.h"

namespace {

struct BackBuffer {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    int users = 0;
    bool doubleBuffering = true;
    bool disabled = false;
};

BackBuffer g_back;

void deleteBitmap() {
    if (g_back.bitmap)
        DeleteObject(g_back.bitmap);
    g_back.bitmap = nullptr;
    g_back.width = g_back.height = 0;
}

// A white bitmap compatible with the desktop of at least the given size.
void makeBitmap(int width, int height) {
    if (!g_back.doubleBuffering || g_back.disabled)
        return;
    // The old bitmap goes first, so a failed creation leaves none at all and beginPaint falls back
    // to the target.
    deleteBitmap();
    if (width <= 0 || height <= 0)
        return;
    HDC desktop = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(desktop, width, height);
    if (bitmap) {
        HDC memory = CreateCompatibleDC(desktop);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT r{0, 0, width, height};
        FillRect(memory, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(memory, old);
        DeleteDC(memory);
        g_back.bitmap = bitmap;
        g_back.width = width;
        g_back.height = height;
    }
    ReleaseDC(nullptr, desktop);
}

// The extent a paint into `target` may reach.
SIZE paintedExtent(HDC target) {
    // Only the right and bottom edges count, as the bitmap shares the target's origin: a clip box
    // from 100 to 300 needs 300 columns, not 200.
    SIZE size{0, 0};
    RECT r{};
    if (HWND window = WindowFromDC(target)) {
        GetClientRect(window, &r);
        size.cx = r.right;
        size.cy = r.bottom;
    } else if (GetClipBox(target, &r) != ERROR) {
        size.cx = r.right;
        size.cy = r.bottom;
    }
    return size;
}

} // namespace

OffscreenBuffer::OffscreenBuffer() {
    ++g_back.users;
    if (!g_back.bitmap)
        createBackBuffer();
}

OffscreenBuffer::~OffscreenBuffer() {
    if (--g_back.users == 0)
        deleteBitmap();
}

void OffscreenBuffer::createBackBuffer() {
    makeBitmap(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void OffscreenBuffer::recreateBackBuffer() { createBackBuffer(); }

void OffscreenBuffer::setDoubleBuffering(bool on) {
    g_back.doubleBuffering = on;
    if (!on)
        deleteBitmap();
    else if (!g_back.bitmap)
        createBackBuffer();
}

bool OffscreenBuffer::discardBackBuffer() {
    if (g_back.disabled)
        return false;
    g_back.disabled = true;
    bool had = g_back.bitmap != nullptr;
    deleteBitmap();
    return had;
}

SIZE OffscreenBuffer::backBufferSize() { return SIZE{g_back.width, g_back.height}; }

HDC OffscreenBuffer::beginPaint(HDC target) {
    if (!g_back.bitmap)
        return target;
    // A window larger than the screen (or a screen that grew) would be
    // painted partly outside the bitmap and its rest copied as garbage.
    SIZE need = paintedExtent(target);
    if (need.cx > g_back.width || need.cy > g_back.height) {
        // Taking the larger value for each side keeps the other from shrinking: 1920 by 1080 with
        // a need of 2500 by 900 becomes 2500 by 1080.
        makeBitmap(need.cx > g_back.width ? need.cx : g_back.width,
                   need.cy > g_back.height ? need.cy : g_back.height);
        if (!g_back.bitmap)
            return target;
    }
    memoryDC = CreateCompatibleDC(target);
    displaced = SelectObject(memoryDC, g_back.bitmap);
    return memoryDC;
}

void OffscreenBuffer::endPaint(HWND window, HDC target, const RECT* area) {
    if (!g_back.bitmap || !memoryDC)
        return;
    RECT r{};
    if (area)
        r = *area;
    else
        GetClientRect(window, &r);
    // GDI selects a bitmap into only one context at a time, so it must leave the drawing context
    // before the copying one can take it.
    SelectObject(memoryDC, displaced);
    DeleteDC(memoryDC);
    memoryDC = nullptr;
    displaced = nullptr;
    HDC copy = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(copy, g_back.bitmap);
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, copy, r.left, r.top, SRCCOPY);
    SelectObject(copy, old);
    DeleteDC(copy);
}

#ifndef EDITOR_UI_OFFSCREENBUFFER_H
#define EDITOR_UI_OFFSCREENBUFFER_H

#include <windows.h>

// Flicker-free painting through one back bitmap shared by every window that
// paints through an OffscreenBuffer. The bitmap covers the screen and grows
// when a paint needs more (a window larger than the screen); the last
// OffscreenBuffer to go deletes it. UI thread only.
class OffscreenBuffer {
public:
    OffscreenBuffer();
    ~OffscreenBuffer();
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;

    // The context to draw into: the back bitmap's, or the target itself
    // when there is no bitmap. The bitmap is made large enough for the
    // target's window (or, for a context without a window, its clip box).
    HDC beginPaint(HDC target);
    // Copies the area (the window's client rectangle when null) from the
    // back bitmap onto the target.
    void endPaint(HWND window, HDC target, const RECT* area);

    static void createBackBuffer();
    static void recreateBackBuffer();
    static void setDoubleBuffering(bool on);
    // Disables the back buffer for the rest of the run; answers whether
    // there was a bitmap. False when it was disabled already.
    static bool discardBackBuffer();
    // The back bitmap's size, 0 by 0 without one.
    static SIZE backBufferSize();

private:
    HDC memoryDC = nullptr;
    HGDIOBJ displaced = nullptr;
};

#endif

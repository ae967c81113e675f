#ifndef EDITOR_UI_PAINTSCOPE_H
#define EDITOR_UI_PAINTSCOPE_H

#include <windows.h>

// One WM_PAINT: BeginPaint on construction, EndPaint when the scope ends.
struct PaintScope {
    explicit PaintScope(HWND window) : window(window), dc(BeginPaint(window, &paint)) {}
    ~PaintScope() { EndPaint(window, &paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    PAINTSTRUCT paint{};
    HWND window;
    HDC dc;
};

#endif

// The device-context canvas under Windows: a braille page drawn into a
// memory bitmap, probed at the points the geometry computes.

#include "editor/print/InkLayerPrint.h"
#include "editor/print/PrintCanvas.h"
#include "editor/print/tests/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

namespace {

struct OnePage : InkPageSource {
    std::string line;
    int pageCount() const override { return 1; }
    int linesPerPage() const override { return 4; }
    int charsPerLine() const override { return 8; }
    bool lineText(int, int slot, std::string& text) const override {
        if (slot != 0)
            return false;
        text = line;
        return true;
    }
};

// A white 24-bit bitmap in a memory context.
struct MemoryPage {
    static const int kWidth = 400, kHeight = 300;
    HDC dc = CreateCompatibleDC(nullptr);
    unsigned char* bits = nullptr;
    HBITMAP bitmap;
    MemoryPage() {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<unsigned char*>(p);
        SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    }
    bool dark(int x, int y) const {
        GdiFlush();
        const int stride = (kWidth * 3 + 3) & ~3;
        const unsigned char* px = bits + y * stride + x * 3;
        return px[0] + px[1] + px[2] < 3 * 80;
    }
};

TEST(PrintCanvasWin, BrailleDotsLandWhereTheGeometrySays) {
    MemoryPage page;
    std::unique_ptr<PrintCanvas> canvas = makeDeviceCanvas(reinterpret_cast<std::uintptr_t>(page.dc));
    ASSERT_TRUE(canvas != nullptr);
    const TextArea area{10, 10, 390, 290};
    OnePage source;
    source.line = "A=";

    // The same page on a recording canvas with the device's metrics.
    RecordingCanvas plan(canvas->metrics());
    drawInkPage(plan, area, source, 0, true);
    const std::vector<std::string> ellipses = plan.only("ellipse ");
    const std::vector<std::string> rects = plan.only("rect ");
    ASSERT_EQ(7u, ellipses.size()); // dot 1 of 'A', six of '='
    ASSERT_EQ(5u, rects.size());

    drawInkPage(*canvas, area, source, 0, true);
    auto centre = [](const std::string& call, int& x, int& y) {
        int l, t, r, b;
        ASSERT_EQ(4, std::sscanf(call.c_str() + call.find(' ') + 1, "%d,%d,%d,%d", &l, &t, &r, &b));
        x = (l + r) / 2;
        y = (t + b) / 2;
    };
    for (const std::string& e : ellipses) {
        int x = 0, y = 0;
        centre(e, x, y);
        EXPECT_TRUE(page.dark(x, y)) << e;
    }
    // Dot 4 of 'A' is a bar: dark on the bar's line, light above it where
    // a raised dot would be.
    int bx = 0, by = 0;
    centre(rects[2], bx, by);
    EXPECT_TRUE(page.dark(bx, by)) << rects[2];
    EXPECT_FALSE(page.dark(bx, by - 6)) << rects[2];
    canvas.reset();
    DeleteObject(page.bitmap);
}

} // namespace

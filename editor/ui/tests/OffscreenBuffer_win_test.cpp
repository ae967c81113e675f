/*
 * Paints through the back buffer into a memory bitmap and reads the pixels back. beginPaint gives
 * the context to draw on, and endPaint copies the requested area to the target. The back buffer is
 * static state shared by all OffscreenBuffer objects, so tests affect one another: one that
 * switches it off has to switch it on again, and the discard test has to run last.
 */
#include "editor/ui/OffscreenBuffer.h"

#include <gtest/gtest.h>

namespace {

// A memory context of the given size standing for a window's paint target.
struct Target {
    Target(int width, int height) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and would give a target without colours.
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        RECT r{0, 0, width, height};
        // A known black start, which lets a test recognise a pixel that was not copied.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    ~Target() {
        // The bitmap must be out of the context before it is deleted, so the old object goes back
        // in first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

TEST(OffscreenBuffer, GrowsToWhatIsPainted) {
    // Larger than the screen in both directions, so a buffer of the screen's size has to grow.
    const int width = GetSystemMetrics(SM_CXSCREEN) + 300;
    const int height = GetSystemMetrics(SM_CYSCREEN) + 200;
    Target target(width, height);
    OffscreenBuffer buffer;
    SIZE before = OffscreenBuffer::backBufferSize();
    // Holds only while no earlier paint in this run has enlarged the shared buffer.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), before.cx);
    HDC dc = buffer.beginPaint(target.dc);
    ASSERT_NE(target.dc, dc);
    SIZE after = OffscreenBuffer::backBufferSize();
    EXPECT_GE(after.cx, width);
    EXPECT_GE(after.cy, height);
    // Beyond the screen's extent: lost with a screen-sized bitmap.
    SetPixel(dc, width - 5, height - 5, RGB(255, 0, 0));
    SetPixel(dc, 3, 3, RGB(0, 0, 255));
    RECT all{0, 0, width, height};
    buffer.endPaint(nullptr, target.dc, &all);
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(target.dc, width - 5, height - 5));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(target.dc, 3, 3));
}

TEST(OffscreenBuffer, CopiesOnlyTheArea) {
    Target target(100, 100);
    OffscreenBuffer buffer;
    HDC dc = buffer.beginPaint(target.dc);
    SetPixel(dc, 10, 10, RGB(0, 255, 0));
    SetPixel(dc, 60, 60, RGB(0, 255, 0));
    RECT area{0, 0, 50, 50};
    buffer.endPaint(nullptr, target.dc, &area);
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(target.dc, 10, 10));
    // Drawn into the buffer but outside the 50 x 50 area, so the target keeps its black.
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(target.dc, 60, 60));
}

TEST(OffscreenBuffer, WithoutDoubleBufferingPaintsStraightThrough) {
    Target target(20, 20);
    OffscreenBuffer buffer;
    OffscreenBuffer::setDoubleBuffering(false);
    EXPECT_EQ(0, OffscreenBuffer::backBufferSize().cx);
    HDC dc = buffer.beginPaint(target.dc);
    EXPECT_EQ(target.dc, dc);
    SetPixel(dc, 1, 1, RGB(255, 255, 255));
    buffer.endPaint(nullptr, target.dc, nullptr); // copies nothing, touches nothing
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(target.dc, 1, 1));
    // Restores the shared setting for the tests that follow.
    OffscreenBuffer::setDoubleBuffering(true);
    EXPECT_GT(OffscreenBuffer::backBufferSize().cx, 0);
}

// Last: the back buffer stays off for the rest of the run.
TEST(OffscreenBufferZ, DiscardDisablesForTheRestOfTheRun) {
    OffscreenBuffer buffer;
    EXPECT_TRUE(OffscreenBuffer::discardBackBuffer());
    // The second call finds nothing left to discard.
    EXPECT_FALSE(OffscreenBuffer::discardBackBuffer());
    OffscreenBuffer::recreateBackBuffer();
    // Recreating after a discard leaves the buffer absent, and beginPaint then hands back the
    // target's own context.
    EXPECT_EQ(0, OffscreenBuffer::backBufferSize().cx);
    Target target(10, 10);
    EXPECT_EQ(target.dc, buffer.beginPaint(target.dc));
}

} // namespace

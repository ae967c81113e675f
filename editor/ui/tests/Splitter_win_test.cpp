#include "editor/ui/RubberBand.h"
#include "editor/ui/Splitter.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

namespace {

class Frame : public Panel {
public:
    const char* title() override { return "splitter frame"; }
};

// A plain frame of its own hosting a vertical splitter: pane a, a bar,
// pane b, a second bar, pane c; the splitter fills the frame.
struct Stack {
    Frame* frame = new Frame;
    Splitter* top = new Splitter;
    Splitter* a = new Splitter;
    SplitterBar* bar1 = new SplitterBar;
    Splitter* b = new Splitter;
    SplitterBar* bar2 = new SplitterBar;
    Splitter* c = new Splitter;

    explicit Stack(int height) {
        frame->setStyle(WS_POPUP | WS_CLIPCHILDREN);
        frame->setPlacement(RECT{0, 0, 200, height});
        frame->createPane();
        top->create(frame, true);
        a->createItem(top, true);
        bar1->create(top);
        b->createItem(top, true);
        bar2->create(top);
        c->createItem(top, true);
        frame->layoutChildren();
        top->layoutItems(false);
    }
    ~Stack() {
        DestroyWindow(frame->hwnd);
        delete frame;
    }
    int topOf(Panel* p) { return WindowDriver::rectInParent(p->hwnd).top; }
    int heightOf(Panel* p) {
        RECT r = WindowDriver::rectInParent(p->hwnd);
        return r.bottom - r.top;
    }
    // Presses the first bar 3 pixels below its top and lets go where its
    // top would stand at `to`.
    void drag(int to) {
        SendMessageW(bar1->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        int dy = to + 3;
        SendMessageW(top->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, static_cast<WORD>(dy)));
        SendMessageW(top->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(3, static_cast<WORD>(dy)));
    }
};

TEST(Splitter, PanesShareTheExtentAndBarsTakeTheirWidth) {
    Stack s(300);
    EXPECT_EQ(5u, s.top->itemList().size());
    EXPECT_TRUE(s.bar1->isLaidOut());
    EXPECT_TRUE(s.bar2->isLaidOut());
    EXPECT_EQ(7, s.heightOf(s.bar1));
    EXPECT_EQ(7, s.heightOf(s.bar2));
    EXPECT_EQ(300, s.heightOf(s.a) + s.heightOf(s.bar1) + s.heightOf(s.b) + s.heightOf(s.bar2) + s.heightOf(s.c));
    EXPECT_EQ(s.topOf(s.a) + s.heightOf(s.a), s.topOf(s.bar1));
}

TEST(Splitter, AFixedMiddlePaneLeavesOneBar) {
    Stack s(300);
    s.b->setLaidOut(false);
    // Only one of the bars stays between the two flexible panes.
    EXPECT_NE(s.bar1->isLaidOut(), s.bar2->isLaidOut());
    s.b->setLaidOut(true);
    EXPECT_TRUE(s.bar1->isLaidOut());
    EXPECT_TRUE(s.bar2->isLaidOut());
}

TEST(Splitter, ADragMovesTheBarWithinItsLimitsAndResizesKeepTheRatio) {
    Stack s(300);
    int bar2Top = s.topOf(s.bar2);
    s.drag(40);
    EXPECT_EQ(40, s.topOf(s.bar1));
    EXPECT_EQ(40, s.heightOf(s.a));
    EXPECT_EQ(47, s.topOf(s.b));
    EXPECT_EQ(bar2Top, s.topOf(s.bar2)); // the other bar stays
    EXPECT_EQ(40 * 32768 / 300, s.bar1->ratio);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(s.top->isDragging());

    // Beyond the next bar: its edge less the width and one.
    s.drag(1000);
    EXPECT_EQ(bar2Top - 7 - 1, s.topOf(s.bar1));
    // Above the first pane: the minimum.
    s.drag(-1000);
    EXPECT_EQ(0, s.topOf(s.bar1));
    s.drag(60);
    ASSERT_EQ(60, s.topOf(s.bar1));

    // Twice the height: the bars stand at the same fractions.
    int ratio1 = s.bar1->ratio, ratio2 = s.bar2->ratio;
    SetWindowPos(s.frame->hwnd, nullptr, 0, 0, 200, 600, SWP_NOZORDER | SWP_NOMOVE);
    s.frame->layoutChildren();
    EXPECT_EQ(ratio1 * 600 / 32768, s.topOf(s.bar1));
    EXPECT_EQ(ratio2 * 600 / 32768, s.topOf(s.bar2));
    EXPECT_EQ(ratio1, s.bar1->ratio);
}

TEST(Splitter, AZeroExtentRecordsAndLaysOutNothing) {
    Stack s(300);
    s.drag(50);
    int ratio = s.bar1->ratio;
    RECT before = WindowDriver::rectInParent(s.a->hwnd);
    // A minimised frame gives its splitter no height.
    SetWindowPos(s.top->hwnd, nullptr, 0, 0, 200, 0, SWP_NOZORDER | SWP_NOMOVE);
    s.top->recordRatios(0);
    EXPECT_EQ(ratio, s.bar1->ratio);
    RECT after = WindowDriver::rectInParent(s.a->hwnd);
    EXPECT_EQ(before.bottom, after.bottom);
    // Back at its height the bar stands where its ratio says (50 of 300
    // is 5461/32768, which gives 49.99, truncated).
    SetWindowPos(s.top->hwnd, nullptr, 0, 0, 200, 300, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(ratio * 300 / 32768, s.topOf(s.bar1));
    EXPECT_EQ(49, s.topOf(s.bar1));
}

TEST(Splitter, ADragEndsWithoutMovingOnCaptureLossCancelOrEscape) {
    struct Case { const char* note; int how; };
    const Case cases[] = {{"capture lost", 0}, {"WM_CANCELMODE", 1}, {"Esc", 2}};
    for (const Case& c : cases) {
        Stack s(300);
        int top = s.topOf(s.bar1);
        SendMessageW(s.bar1->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ASSERT_TRUE(s.top->isDragging()) << c.note;
        EXPECT_EQ(s.top->hwnd, GetCapture()) << c.note;
        SendMessageW(s.top->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 20));
        EXPECT_TRUE(s.top->band()->drawn) << c.note;
        if (c.how == 0)
            SetCapture(s.frame->hwnd);
        else if (c.how == 1)
            SendMessageW(s.top->hwnd, WM_CANCELMODE, 0, 0);
        else
            SendMessageW(s.top->hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_FALSE(s.top->isDragging()) << c.note;
        EXPECT_FALSE(s.top->band()->drawn) << c.note;   // the band erased
        EXPECT_NE(s.top->hwnd, GetCapture()) << c.note;
        ReleaseCapture();
        // A button up after the end moves nothing.
        SendMessageW(s.top->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 20));
        EXPECT_EQ(top, s.topOf(s.bar1)) << c.note;
    }
}

TEST(Splitter, MousePositionsAreSigned) {
    Stack s(300);
    int top = s.topOf(s.bar1);
    SendMessageW(s.bar1->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // A point above the splitter (y = -5) is not 65531.
    SendMessageW(s.top->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(3, static_cast<WORD>(-5)));
    EXPECT_EQ(0, s.topOf(s.bar1));
    EXPECT_NE(top, 0);
}

} // namespace

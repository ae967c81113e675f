#include "editor/ui/Panel.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class TitledPanel : public Panel {
public:
    const char* title() override { return "pane"; }
};

// A top-level pane without a frame, so its client area is its placement.
Panel* makeRoot(int width, int height, bool vertical) {
    Panel* root = new TitledPanel;
    root->setStyle(WS_POPUP | WS_CLIPCHILDREN);
    root->setVertical(vertical);
    root->setPlacement(RECT{0, 0, width, height});
    return root;
}

Panel* child(Panel* parent, bool vertical, int fixed = 0, bool laidOut = true) {
    Panel* pane = new TitledPanel;
    pane->attach(parent, vertical, true);
    if (vertical)
        pane->setFixedHeight(fixed);
    else
        pane->setFixedWidth(fixed);
    pane->setLaidOut(laidOut);
    return pane;
}

TEST(Panel, ColumnOfPanesIsLaidOutInTheClientArea) {
    Panel* root = makeRoot(200, 300, true);
    Panel* bar = child(root, true, 20);
    Panel* a = child(root, true);
    Panel* hidden = child(root, true, 0, false);
    Panel* b = child(root, true);
    Panel* c = child(root, true);
    root->createPane();
    ASSERT_NE(nullptr, root->hwnd);
    for (Panel* p : {bar, a, hidden, b, c}) {
        p->createPane();
        ASSERT_NE(nullptr, p->hwnd);
        EXPECT_EQ(root, p->root());
        EXPECT_EQ(root->hwnd, GetParent(p->hwnd));
    }
    EXPECT_EQ(root, root->root());
    root->layoutChildren();

    struct Expect { Panel* pane; int top; int height; };
    const Expect expected[] = {{bar, 0, 20}, {a, 20, 94}, {hidden, 114, 0}, {b, 114, 93}, {c, 207, 93}};
    for (const Expect& e : expected) {
        RECT r = WindowDriver::rectInParent(e.pane->hwnd);
        EXPECT_EQ(e.top, r.top) << "pane at " << e.top;
        EXPECT_EQ(e.height, r.bottom - r.top) << "pane at " << e.top;
        EXPECT_EQ(0, r.left);
        EXPECT_EQ(200, r.right);
    }
    EXPECT_EQ(5u, root->children()->size());
    DestroyWindow(root->hwnd);
    delete root; // deletes the children with it
}

TEST(Panel, RowOfFixedPanesIsNotMoved) {
    Panel* root = makeRoot(100, 40, false);
    Panel* a = child(root, false, 30);
    Panel* b = child(root, false, 30);
    a->setPlacement(RECT{5, 5, 15, 15});
    b->setPlacement(RECT{20, 5, 30, 15});
    root->createPane();
    a->createPane();
    b->createPane();
    root->layoutChildren();
    RECT r = WindowDriver::rectInParent(b->hwnd);
    EXPECT_EQ(20, r.left);
    EXPECT_EQ(10, r.right - r.left);
    DestroyWindow(root->hwnd);
    delete root;
}

TEST(Panel, DeletedChildLeavesItsParentsList) {
    Panel* root = makeRoot(10, 10, true);
    Panel* a = child(root, true);
    child(root, true);
    delete a;
    EXPECT_EQ(1u, root->children()->size());
    delete root;
}

TEST(Panel, ShowReachesEveryChild) {
    Panel* root = makeRoot(50, 50, true);
    Panel* a = child(root, true);
    Panel* grand = child(a, true);
    root->createPane();
    a->createPane();
    grand->createPane();
    root->show(false);
    EXPECT_FALSE(grand->isVisible());
    EXPECT_FALSE(IsWindowVisible(grand->hwnd));
    root->show(true);
    EXPECT_TRUE(grand->isVisible());
    EXPECT_TRUE(IsWindowVisible(grand->hwnd));
    DestroyWindow(root->hwnd);
    delete root;
}

// Records what its children tell it.
class ParentPanel : public TitledPanel {
public:
    void onChildFixedHeightChanged(Panel* child, int height) override { heights.push_back({child, height}); }
    void onChildFixedWidthChanged(Panel* child, int width) override { widths.push_back({child, width}); }
    void onChildLayoutChanged(Panel* child) override { relayouts.push_back(child); }
    void onResize(int left, int top, int right, int bottom) override { resized = RECT{left, top, right, bottom}; }
    std::vector<std::pair<Panel*, int>> heights, widths;
    std::vector<Panel*> relayouts;
    RECT resized{-1, -1, -1, -1};
};

TEST(Panel, ChildrenTellTheirParentOnlyOnceCreated) {
    ParentPanel* root = new ParentPanel;
    root->setStyle(WS_POPUP);
    root->setPlacement(RECT{0, 0, 120, 80});
    Panel* a = child(root, true);
    a->setFixedHeight(30); // not created yet: nobody is told
    a->requestLayout();
    EXPECT_TRUE(root->heights.empty());
    EXPECT_TRUE(root->relayouts.empty());
    root->createPane();
    a->createPane();
    a->setFixedHeight(40);
    a->setFixedWidth(15);
    a->requestLayout();
    ASSERT_EQ(1u, root->heights.size());
    EXPECT_EQ(a, root->heights[0].first);
    EXPECT_EQ(40, root->heights[0].second);
    ASSERT_EQ(1u, root->widths.size());
    EXPECT_EQ(15, root->widths[0].second);
    ASSERT_EQ(1u, root->relayouts.size());
    // A pane not laid out is fixed at 0 whatever its extent.
    EXPECT_EQ(40, a->fixedSize(true));
    EXPECT_EQ(15, a->fixedSize(false));
    a->setLaidOut(false);
    EXPECT_EQ(0, a->fixedSize(true));
    EXPECT_TRUE(a->isFixed(true));
    DestroyWindow(root->hwnd);
    delete root;
}

TEST(Panel, ResizeReportsTheInclusiveClientRectangle) {
    ParentPanel* root = new ParentPanel;
    root->setStyle(WS_POPUP);
    root->setPlacement(RECT{0, 0, 120, 80});
    root->createPane();
    root->setPlacement(RECT{0, 0, 159, 99}); // a top-level pane moves at once
    EXPECT_EQ(0, root->resized.left);
    EXPECT_EQ(159, root->resized.right);
    EXPECT_EQ(99, root->resized.bottom);
    RECT r;
    GetWindowRect(root->hwnd, &r);
    EXPECT_EQ(160, r.right - r.left);
    DestroyWindow(root->hwnd);
    delete root;
}

TEST(Panel, ExtentReplacesTheEndAlongTheRow) {
    Panel* root = makeRoot(200, 100, true);
    Panel* a = child(root, true);
    root->createPane();
    a->createPane();
    RECT parent;
    GetWindowRect(root->hwnd, &parent);
    RECT r;
    a->extentRect(30, &r);
    EXPECT_EQ(parent.left, r.left);
    EXPECT_EQ(parent.top, r.top);
    EXPECT_EQ(parent.right, r.right);
    EXPECT_EQ(30, r.bottom);
    a->setVertical(false);
    a->extentRect(50, &r);
    EXPECT_EQ(50, r.right);
    EXPECT_EQ(parent.bottom, r.bottom);
    DestroyWindow(root->hwnd);
    delete root;
}

} // namespace

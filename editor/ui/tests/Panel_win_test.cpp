#include "editor/ui/Panel.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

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

} // namespace

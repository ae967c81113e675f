/*
 * Drives a real layer window with Windows messages and checks what reaches the layer and what the
 * window shows. Hosted opens a document, wraps one of its layers in a recording layer and puts the
 * window over it in a plain frame. SendMessageW returns only after the window has handled the
 * message, so the tests can look at the scroll position, the caret and the recorded calls right
 * after it. Expected pixels are worked out from the window's own geometry, so they do not depend
 * on the size of the font.
 */
#include "editor/app/layerview/tests/LayerTestSupport.h"

#include "editor/engine/layout/Formatter.h"
#include "editor/ui/EditWin.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

class Frame : public Panel {
public:
    const char* title() override { return "layer window frame"; }
};

// The casts keep the low 16 bits, so a negative coordinate survives as a signed word: -5 is packed
// as 0xFFFB.
LPARAM point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// A layer window of a document opened from a file, hosted alone in a
// plain frame of the given client size.
struct Hosted {
    // The order of these members matters: the layer is built on the document and the window on the
    // layer.
    OpenedDocument doc;
    RecordingLayer layer;
    Frame* frame = new Frame;
    EditWin* win;

    Hosted(int layerIndex, const EditWinLayer::Settings& settings, int width = 400, int height = 300,
           const char* file = "layout.vrf3")
        : doc(file), layer(doc.document(), layerIndex, settings), win(new EditWin(&layer, nullptr)) {
        frame->setStyle(WS_POPUP | WS_CLIPCHILDREN);
        frame->setPlacement(RECT{0, 0, width, height});
        frame->createPane();
        win->create(frame, true);
        frame->layoutChildren();
        // Shown without being activated, so the test does not take the focus from another window.
        ShowWindow(frame->hwnd, SW_SHOWNOACTIVATE);
        ShowWindow(win->hwnd, SW_SHOW);
        // Sets the size once more after the frame's layout, so the window fills the frame whatever
        // the layout gave it.
        MoveWindow(win->hwnd, 0, 0, width, height, TRUE);
    }
    ~Hosted() {
        // Runs before the members are destroyed, so the layer and the document are still there
        // while the windows go down.
        DestroyWindow(frame->hwnd);
        delete frame;
    }
    SCROLLINFO vertical() {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(win->hwnd, SB_VERT, &si);
        return si;
    }
    int clientHeight() {
        RECT r{};
        GetClientRect(win->hwnd, &r);
        return r.bottom;
    }
    // The client point of a column on a slot of the first page.
    POINT at(int slot, int column) {
        // Aims at the middle of the cell, clear of rounding at its edges. With a gutter of 20 and
        // cells 8 wide, column 2 is at 20 + 16 + 4 = 40, less the scroll offset.
        const EditWinGeometry& g = win->geometry();
        return POINT{g.gutterWidth() + column * g.charWidth + g.charWidth / 2 - win->scrollX(),
                     g.lineTop(1, slot) + g.lineHeight() / 2 - win->scrollY()};
    }
    // Gives -1 when the first page is empty; the tests check for that before they use the slot.
    int firstOccupiedSlot() {
        const std::vector<bool> s = layer.occupiedSlots(0);
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i])
                return static_cast<int>(i);
        return -1;
    }
};

TEST(EditWin, FontCellsFollowTheSettings) {
    EditWinLayer::Settings small, large;
    small.textFontPoint = 10;
    large.textFontPoint = 30;
    Hosted a(0, small), b(0, large);
    ASSERT_EQ(0, a.doc.loaded);
    EXPECT_GT(a.win->geometry().charHeight, 0);
    // Only a larger height is required. The width may stay equal, as the next line allows.
    EXPECT_GT(b.win->geometry().charHeight, a.win->geometry().charHeight);
    EXPECT_GE(b.win->geometry().charWidth, a.win->geometry().charWidth);
    EXPECT_EQ(a.win->geometry().charHeight, a.win->geometry().rowHeight);
    EXPECT_EQ(a.layer.columnsPerLine(), a.win->geometry().columnsPerLine);
    EXPECT_EQ(a.layer.pageCount(), a.win->geometry().pageCount);
    EXPECT_STREQ("EditWin", a.win->typeName());
}

TEST(EditWin, ScrollBarsAndTheWheel) {
    // Three pages in a window a few lines high.
    Hosted h(0, EditWinLayer::Settings(), 400, 100, "numbering.vrf3");
    ASSERT_EQ(0, h.doc.loaded);
    const EditWinGeometry& g = h.win->geometry();
    ASSERT_EQ(3, g.pageCount);
    ASSERT_GT(g.documentHeight(), h.clientHeight()) << "the fixture must be taller than the window";
    SCROLLINFO si = h.vertical();
    EXPECT_EQ(0, si.nMin);
    // Windows lets a bar travel to nMax - nPage + 1. With a document 3000 high, a page block of
    // 1000 and a client area of 100, nMax is 3900 and the last position 2901, where the document's
    // end meets the bottom of the window.
    EXPECT_EQ(g.documentHeight() + g.pageBlock() - h.clientHeight(), si.nMax);
    EXPECT_EQ(static_cast<UINT>(g.pageBlock()), si.nPage);
    EXPECT_EQ(0, si.nPos);

    // `lines` is the expected movement, positive towards the end of the document. A wheel notch is
    // 120, and a negative delta turns the wheel towards the user.
    struct Case { int delta; WPARAM keys; int lines; };
    const Case cases[] = {
        {-120, 0, 1}, {-120, MK_CONTROL, 5}, {-120, MK_MBUTTON, 5}, {-120, MK_SHIFT, 10},
        {-240, 0, 2}, {120, 0, -1},
    };
    // The position carries over from case to case. The upward case stands last, after 23 lines
    // down, so it has room to move.
    for (const Case& c : cases) {
        const int before = h.win->scrollY();
        // The keys go in the low word and the delta in the high word, where -120 is stored as
        // 0xFF88.
        SendMessageW(h.win->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(c.keys, static_cast<WORD>(c.delta)), 0);
        EXPECT_EQ(before + c.lines * g.lineHeight(), h.win->scrollY()) << c.delta << " " << c.keys;
        EXPECT_EQ(h.win->scrollY(), h.vertical().nPos);
    }
    // Back to the top, so the positions below can be given as absolute values.
    SendMessageW(h.win->hwnd, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, h.win->scrollY());
    SendMessageW(h.win->hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(g.lineHeight(), h.win->scrollY());
    SendMessageW(h.win->hwnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page step is one page of the document, not the height of the window.
    EXPECT_EQ(g.lineHeight() + g.pageBlock(), h.win->scrollY());
    // The bar clamps at its end.
    SendMessageW(h.win->hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(si.nMax - static_cast<int>(si.nPage) + 1, h.win->scrollY());
}

TEST(EditWin, ClicksSetTheCursorAndTheCaretFollowsIt) {
    Hosted h(0, EditWinLayer::Settings());
    const int slot = h.firstOccupiedSlot();
    ASSERT_GE(slot, 0);
    const POINT p = h.at(slot, 2);
    SendMessageW(h.win->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point(p.x, p.y));
    SendMessageW(h.win->hwnd, WM_LBUTTONUP, 0, point(p.x, p.y));
    // Press and release at one point make a single call, with the same place as both ends.
    ASSERT_EQ(1u, h.layer.calls.size());
    const std::string place = "1:" + std::to_string(slot) + ":2";
    EXPECT_EQ("select " + place + " " + place, h.layer.calls[0]);
    const EditWinLayer::Place cursor = h.layer.cursorPlace(false);
    EXPECT_EQ(1, cursor.page);
    EXPECT_EQ(slot, cursor.slot);
    EXPECT_EQ(2, cursor.column);
    // Equal ends set the cursor, so nothing is selected.
    EXPECT_FALSE(h.layer.hasSelection());

    // The caret stands at the cursor's column on its line.
    SetFocus(h.win->hwnd);
    h.win->setFocus();
    const EditWinGeometry& g = h.win->geometry();
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(g.gutterWidth() + 2 * g.charWidth, caret.x);
    // A character lower than its row is centred in it, and the caret starts at the character's
    // top.
    EXPECT_EQ(g.lineTop(1, slot) + (g.rowHeight - g.charHeight) / 2, caret.y);
    EXPECT_EQ(caret.x, h.win->caretPoint().x);

    // Scrolled down one line, the caret moves up by a line.
    SendMessageW(h.win->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    GetCaretPos(&caret);
    EXPECT_EQ(g.lineTop(1, slot) + (g.rowHeight - g.charHeight) / 2 - g.lineHeight(), caret.y);
}

TEST(EditWin, DragsSelectAndShiftClicksExtendFromTheCursor) {
    Hosted h(0, EditWinLayer::Settings());
    const int slot = h.firstOccupiedSlot();
    ASSERT_GE(slot, 0);
    const POINT a = h.at(slot, 0), b = h.at(slot, 4);
    SendMessageW(h.win->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point(a.x, a.y));
    SendMessageW(h.win->hwnd, WM_MOUSEMOVE, MK_LBUTTON, point(b.x, b.y));
    EXPECT_TRUE(h.layer.hasSelection()) << "the selection follows the drag live";
    // A move with another button held as well is not a drag.
    SendMessageW(h.win->hwnd, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, point(a.x, a.y));
    // Taken as a drag, that move would have brought the end back to the anchor and left no
    // selection.
    EXPECT_TRUE(h.layer.hasSelection());
    SendMessageW(h.win->hwnd, WM_LBUTTONUP, 0, point(b.x, b.y));
    // The release fixes the far end of the selection at column 4.
    EXPECT_EQ(4, h.layer.cursorPlace(true).column);
    const size_t calls = h.layer.calls.size();
    // A move without a drag under way reaches nothing.
    SendMessageW(h.win->hwnd, WM_MOUSEMOVE, MK_LBUTTON, point(a.x, a.y));
    EXPECT_EQ(calls, h.layer.calls.size());

    // Shift+click: from the cursor to the click.
    h.layer.setCursorAt(h.layer.cursorPlace(false));
    const EditWinLayer::Place from = h.layer.cursorPlace(false);
    SendMessageW(h.win->hwnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, point(b.x, b.y));
    SendMessageW(h.win->hwnd, WM_LBUTTONUP, MK_SHIFT, point(b.x, b.y));
    EXPECT_EQ("select " + RecordingLayer::place(from) + " 1:" + std::to_string(slot) + ":4", h.layer.calls.back());
}

// A release outside the window still ends the drag. Left of the text it counts as column 0, while
// the anchor stays at column 4.
TEST(EditWin, MousePositionsLeftOfTheWindowAreSigned) {
    Hosted h(0, EditWinLayer::Settings());
    const int slot = h.firstOccupiedSlot();
    ASSERT_GE(slot, 0);
    const POINT a = h.at(slot, 4);
    SendMessageW(h.win->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point(a.x, a.y));
    // x -5 read unsigned would be 65531, far to the right of the line.
    SendMessageW(h.win->hwnd, WM_LBUTTONUP, 0, point(-5, a.y));
    ASSERT_FALSE(h.layer.calls.empty());
    EXPECT_EQ("select 1:" + std::to_string(slot) + ":4 1:" + std::to_string(slot) + ":0", h.layer.calls.back());
}

TEST(EditWin, MirroredBrailleCountsColumnsFromTheRight) {
    EditWinLayer::Settings concave;
    concave.concaveBraille = true;
    // Layer 2 is the braille layer. The window is made wide because the click below aims at the
    // right end of the line.
    Hosted h(2, concave, 900, 300);
    const EditWinGeometry& g = h.win->geometry();
    ASSERT_TRUE(g.mirrored);
    const int slot = h.firstOccupiedSlot();
    ASSERT_GE(slot, 0);
    // Near the right end of the line: a column near the line's start.
    const int x = g.gutterWidth() + g.lineWidth() - g.charWidth / 2;
    const int y = g.lineTop(1, slot) + g.lineHeight() / 2;
    SendMessageW(h.win->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point(x, y));
    SendMessageW(h.win->hwnd, WM_LBUTTONUP, 0, point(x, y));
    ASSERT_FALSE(h.layer.calls.empty());
    EXPECT_EQ("select 1:" + std::to_string(slot) + ":0 1:" + std::to_string(slot) + ":0", h.layer.calls.back());
    EXPECT_EQ(0, h.layer.cursorPlace(false).column);
    // The caret then stands at the right end.
    h.win->setFocus();
    // The caret stands at the left edge of that last cell, hence the column count less one.
    EXPECT_EQ(g.gutterWidth() + (g.columnsPerLine - 1) * g.charWidth, h.win->caretPoint().x);
}

TEST(EditWin, KeysAndCharactersReachTheEditorAsShiftJis) {
    Hosted h(0, EditWinLayer::Settings());
    // Sent straight to the window, the key press is not translated into a WM_CHAR, so no character
    // call for 'F' is expected.
    SendMessageW(h.win->hwnd, WM_KEYDOWN, 'F', 0);
    SendMessageW(h.win->hwnd, WM_KEYUP, 'F', 0);
    SendMessageW(h.win->hwnd, WM_CHAR, 0x3042, 0);
    SendMessageW(h.win->hwnd, WM_CHAR, 'b', 0);
    // The character 0x3042 is 82 A0 in Shift-JIS and arrives as two calls, 130 and then 160, lead
    // byte first. The 'b' stays a single byte, 98.
    const std::vector<std::string> want = {"keydown 70", "keyup 70", "char 130", "char 160", "char 98"};
    EXPECT_EQ(want, h.layer.calls);
}

} // namespace

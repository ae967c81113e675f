#include "editor/ui/BaseWnd.h"
#include "editor/ui/MessageLoop.h"
#include "editor/ui/Program.h"
#include "editor/ui/ResourceString.h"
#include "editor/ui/Wnd.h"
#include "UiTestsResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what reached the object.
class RecordingWnd : public Wnd {
public:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        if (message == WM_NCDESTROY)
            handleAtNcDestroy = hwnd;
        return Wnd::windowProc(message, wParam, lParam);
    }
    void onDestroy() override { ++destroyed; }
    std::vector<UINT> seen;
    HWND handleAtNcDestroy = nullptr;
    int destroyed = 0;
};

bool saw(const std::vector<UINT>& seen, UINT message) {
    for (UINT m : seen)
        if (m == message)
            return true;
    return false;
}

TEST(Wnd, BindsAtCreateAndLetsGoAtNcDestroy) {
    RecordingWnd window;
    window.create();
    HWND handle = window.hwnd;
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(&window, Wnd::fromHandle(handle));
    ASSERT_FALSE(window.seen.empty());
    // WM_NCCREATE and the rest before WM_CREATE went to DefWindowProcW.
    EXPECT_EQ(unsigned(WM_CREATE), window.seen.front());
    EXPECT_FALSE(saw(window.seen, WM_NCCREATE));

    DestroyWindow(handle);
    EXPECT_EQ(1, window.destroyed);
    EXPECT_EQ(handle, window.handleAtNcDestroy); // the object still had its window then
    EXPECT_EQ(nullptr, window.hwnd);             // and not after
    EXPECT_FALSE(IsWindow(handle));
}

TEST(Wnd, ClassIsRegisteredOnceAndShownWithTheProgramsShowCommand) {
    const int before = programGlobals().showCommand;
    setShowCommand(SW_HIDE);
    RecordingWnd first, second;
    first.create();
    second.create(); // the class exists: registering again would fail quietly, so look at the flag
    EXPECT_TRUE(first.isRegistered());
    ASSERT_NE(nullptr, second.hwnd);
    EXPECT_FALSE(IsWindowVisible(first.hwnd)); // hidden at start-up
    EXPECT_TRUE(first.initialShowDone);

    Wnd late;
    late.create();
    late.initialShowDone = false; // as a window not yet shown
    late.show(true);
    EXPECT_TRUE(late.initialShowDone);
    EXPECT_TRUE(IsWindowVisible(late.hwnd));
    EXPECT_TRUE(late.isVisible());
    late.show(false);
    EXPECT_FALSE(IsWindowVisible(late.hwnd));
    EXPECT_FALSE(late.isVisible());
    setShowCommand(before);
    DestroyWindow(first.hwnd);
    DestroyWindow(second.hwnd);
    DestroyWindow(late.hwnd);
}

// Without a frame, so that no minimum tracking size gets in the way.
class PopupWnd : public BaseWnd {
public:
    DWORD style() override { return WS_POPUP; }
};

TEST(Wnd, MoveTakesInclusiveCoordinates) {
    PopupWnd window;
    window.create();
    window.move(0, 0, 99, 49, true);
    RECT r;
    GetWindowRect(window.hwnd, &r);
    EXPECT_EQ(100, r.right - r.left);
    EXPECT_EQ(50, r.bottom - r.top);
    RECT client;
    GetClientRect(window.hwnd, &client);
    EXPECT_EQ(client.right + 1, window.clientWidth());
    EXPECT_EQ(client.bottom + 1, window.clientHeight());
    DestroyWindow(window.hwnd);
}

// A BaseWnd that ends the loop with the command it receives.
class CommandWnd : public BaseWnd {
public:
    DWORD style() override { return WS_OVERLAPPEDWINDOW; }
    LRESULT command(UINT code, WPARAM wParam, LPARAM lParam) override {
        (void)lParam;
        if (code == kMenuStateQuery)
            return LOWORD(wParam) == 2 ? MF_CHECKED : LOWORD(wParam) == 3 ? MF_GRAYED : 0;
        PostQuitMessage(static_cast<int>(LOWORD(wParam)));
        return 0;
    }
};

UINT_PTR quitAfter(UINT ms, int code) {
    static int s_code;
    s_code = code;
    return SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(s_code); });
}

TEST(MessageLoop, AcceleratorsApplyToTheirOwnWindowOnly) {
    CommandWnd owner;
    owner.create();
    ASSERT_NE(nullptr, owner.hwnd);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, owner.hwnd, nullptr,
                                 programInstance(), nullptr);
    registerAccelerators(&owner, "NOSUCHACCEL"); // a null table, skipped
    registerAccelerators(&owner, "TESTACCEL");

    PostMessageW(child, WM_KEYDOWN, VK_F5, 0x3f0001);
    UINT_PTR timer = quitAfter(300, 1);
    EXPECT_EQ(1u, runMessageLoop()) << "F5 addressed to a child must not be translated";
    KillTimer(nullptr, timer);

    PostMessageW(owner.hwnd, WM_KEYDOWN, VK_F5, 0x3f0001);
    timer = quitAfter(3000, 1);
    EXPECT_EQ(unsigned(IDM_TEST_ACCEL), runMessageLoop());
    KillTimer(nullptr, timer);

    removeAccelerators(&owner);
    removeAccelerators(&owner);
    PostMessageW(owner.hwnd, WM_KEYDOWN, VK_F5, 0x3f0001);
    timer = quitAfter(300, 1);
    EXPECT_EQ(1u, runMessageLoop()) << "removed tables translate nothing";
    KillTimer(nullptr, timer);
    DestroyWindow(owner.hwnd);
}

TEST(BaseWnd, MenuStateQueryTouchesOnlyWhatDiffers) {
    CommandWnd window;
    window.create();
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"one");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 2, L"two");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 3, L"three");
    SendMessageW(window.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_EQ(0u, GetMenuState(menu, 1, MF_BYCOMMAND) & 0x0b);
    EXPECT_EQ(unsigned(MF_CHECKED), GetMenuState(menu, 2, MF_BYCOMMAND) & 0x0b);
    EXPECT_EQ(unsigned(MF_GRAYED), GetMenuState(menu, 3, MF_BYCOMMAND) & 0x0b);

    // A system menu is left to the platform.
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 4, L"four");
    SendMessageW(window.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
    EXPECT_EQ(unsigned(MF_CHECKED), GetMenuState(menu, 4, MF_BYCOMMAND) & 0x0b);
    DestroyMenu(menu);
    DestroyWindow(window.hwnd);
}

// Throws from a handler: the window manager must never see it.
class ThrowingWnd : public PopupWnd {
public:
    LRESULT command(UINT code, WPARAM wParam, LPARAM lParam) override {
        (void)code, (void)wParam, (void)lParam;
        throw 42;
    }
};

TEST(BaseWnd, AnExceptionStopsAtTheWindowProcedure) {
    ThrowingWnd window;
    window.create();
    ASSERT_NE(nullptr, window.hwnd);
    // DefWindowProcW's answer for WM_COMMAND.
    EXPECT_EQ(0, SendMessageW(window.hwnd, WM_COMMAND, 1, 0));
    EXPECT_TRUE(IsWindow(window.hwnd));
    DestroyWindow(window.hwnd);
}

TEST(BaseWnd, PaintsItsClientWhite) {
    class Painted : public PopupWnd {
    public:
        int initialWidth() override { return 40; }
        int initialHeight() override { return 30; }
    };
    Painted window;
    window.create();
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 40;
    info.bmiHeader.biHeight = 30;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 40, 30};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    window.paint(memory);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(memory, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(memory, 39, 29));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DestroyWindow(window.hwnd);
}

TEST(ResourceString, LoadsShiftJisAndGivesEmptyForAMissingId) {
    ResourceString text(IDS_TEST_STRING);
    EXPECT_STREQ("\x93\x5f\x8e\x9a\x83\x47\x83\x66\x83\x42\x83\x5e", text.text()); // 点字エディタ
    EXPECT_EQ(12u, text.length());
    ResourceString missing(9999);
    EXPECT_STREQ("", missing.text());
    EXPECT_EQ(0u, missing.length());
}

} // namespace

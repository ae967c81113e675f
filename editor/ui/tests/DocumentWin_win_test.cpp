/*
 * Runs a real frame window against a host that records what the frame asks of it. The tests send
 * the window messages that the system would send, then read the host's records, the prompt or the
 * window's own state. The fixture creates the frame, but the host deletes it in windowDestroyed,
 * so a test must neither delete it nor use host.frame after closing it. TearDown closes a frame
 * that is still open and checks that windowDestroyed came exactly once either way.
 */
#include "editor/ui/DocumentWin.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Records what the frame asks; fails the files named in `failing`.
class RecordingHost : public DocumentWinHost {
public:
    void autoSaveTick() override { ++ticks; }
    void closeRequested() override { ++closeRequests; }
    void windowDestroyed() override {
        ++destroyedCalls;
        // The owner deletes the frame when its window is gone.
        delete frame;
        // Tells TearDown that the frame is already gone, so it is not closed a second time.
        frame = nullptr;
    }
    bool openDroppedFile(const std::u16string& path, std::u16string* message, std::u16string* caption) override {
        // Recorded before the failure check, so opened lists the failed files too. The message and
        // caption are written only on failure.
        opened.push_back(path);
        if (!failing.count(path))
            return true;
        *message = path + u" のファイルが開けません。";
        *caption = u"エラー 122";
        return false;
    }
    // Gives the menu test three different states: 1101 is available and checked, 1102 is
    // unavailable, and other ids are available and unchecked.
    bool dispatchCommand(int id, bool query, bool* checked) override {
        (void)query;
        *checked = id == 1101;
        return id != 1102;
    }

    DocumentWin* frame = nullptr;
    int ticks = 0, closeRequests = 0, destroyedCalls = 0;
    std::vector<std::u16string> opened;
    std::set<std::u16string> failing;
};

class DocumentWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.frame = new DocumentWin(host, false, false);
        host.frame->createFrame();
        ASSERT_NE(host.frame->hwnd, nullptr);
    }
    void TearDown() override {
        if (host.frame)
            host.frame->close();
        EXPECT_EQ(host.frame, nullptr);
        EXPECT_EQ(host.destroyedCalls, 1);
    }
    RecordingHost host;
};

// A drop of these files as the shell makes it: a DROPFILES header and the
// wide names, each closed, the list closed by an empty name.
HDROP makeDrop(const std::vector<std::u16string>& files) {
    // Starts at 1 for the empty name that closes the list. Names of one and two characters need 1
    // + 2 + 3 = 6.
    std::size_t chars = 1;
    for (const std::u16string& f : files)
        chars += f.size() + 1;
    // GHND makes the block movable and zero-filled, so the header fields not set below are 0.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset of the names in bytes from the start of the block, the same place that header + 1
    // points to.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<char16_t*>(header + 1);
    for (const std::u16string& f : files) {
        // Copies the closing zero along with each name. This works because wchar_t is 16 bits wide
        // on Windows, like char16_t.
        std::memcpy(names, f.c_str(), (f.size() + 1) * sizeof(char16_t));
        names += f.size() + 1;
    }
    *names = 0;
    GlobalUnlock(memory);
    // Ownership goes with the handle: by the shell's convention the receiver of WM_DROPFILES
    // releases it with DragFinish, so the tests do not free it.
    return static_cast<HDROP>(memory);
}

TEST_F(DocumentWinTest, DroppedFilesOpenLastToFirstEachFailureInItsOwnBox) {
    // A path longer than MAX_PATH is read whole.
    std::u16string longPath = u"C:\\" + std::u16string(300, u'x') + u".vrf3";
    std::vector<std::u16string> files{u"C:\\a.vrf3", u"C:\\bad.xyz", longPath, u"C:\\d.odd"};
    host.failing = {u"C:\\bad.xyz", u"C:\\d.odd"};
    ScriptedPrompt prompt;
    SendMessageW(host.frame->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(files)), 0);
    // d.odd is tried first and fails, yet the other three still follow: a failure does not stop
    // the rest of the drop.
    EXPECT_EQ(host.opened, (std::vector<std::u16string>{u"C:\\d.odd", longPath, u"C:\\bad.xyz", u"C:\\a.vrf3"}));
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].text, u"C:\\d.odd のファイルが開けません。");
    EXPECT_EQ(prompt.shown[1].text, u"C:\\bad.xyz のファイルが開けません。");
    EXPECT_EQ(prompt.shown[1].caption, u"エラー 122");
    EXPECT_EQ(prompt.shown[1].style, static_cast<unsigned>(MB_ICONERROR | MB_TOPMOST));
    EXPECT_EQ(prompt.shown[1].owner, reinterpret_cast<std::uintptr_t>(host.frame->hwnd));
}

TEST_F(DocumentWinTest, TitleAndMenuStates) {
    host.frame->updateTitle(u"C:\\doc\\本.vrf3", true);
    EXPECT_EQ(WindowDriver::windowText(host.frame->hwnd), L"本.vrf3(読み取り専用) - VOREL for Windows Version 6");

    HMENU bar = GetMenu(host.frame->hwnd);
    ASSERT_NE(bar, nullptr);
    HMENU file = GetSubMenu(bar, 0);
    // Sent by hand because nobody opens the menu here. The item states come from the host's
    // dispatchCommand answers.
    SendMessageW(host.frame->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_TRUE(GetMenuState(file, 1101, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(file, 1102, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(GetMenuState(file, 1104, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), 0u);
}

TEST_F(DocumentWinTest, WindowMenuListsTheDocuments) {
    std::vector<std::u16string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(u"doc" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    host.frame->rebuildWindowMenu(paths);
    // Menu positions count from 0, so this is the seventh entry of the bar.
    HMENU windows = GetSubMenu(GetMenu(host.frame->hwnd), 6);
    // Reads the live menu anew on each call and keeps only ids 1430 to 1439, so fixed entries and
    // separators do not disturb the comparison.
    auto items = [&] {
        std::vector<std::pair<UINT, std::wstring>> out;
        for (int i = 0; i < GetMenuItemCount(windows); ++i) {
            UINT id = GetMenuItemID(windows, i);
            if (id >= 1430 && id <= 1439) {
                wchar_t text[64] = {};
                GetMenuStringW(windows, id, text, 64, MF_BYCOMMAND);
                out.emplace_back(id, text);
            }
        }
        return out;
    };
    auto ten = items();
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.front(), std::make_pair(1430u, std::wstring(L"doca")));
    EXPECT_EQ(ten.back(), std::make_pair(1439u, std::wstring(L"docj")));
    // A second rebuild has to replace the earlier entries, not add to them.
    host.frame->rebuildWindowMenu({u"only"});
    EXPECT_EQ(items(), (std::vector<std::pair<UINT, std::wstring>>{{1430u, L"only"}}));
}

TEST_F(DocumentWinTest, AutoSaveTimerAndClose) {
    host.frame->resetAutoSaveTimer(true, u"0");
    EXPECT_TRUE(host.frame->autoSaveTimerRunning());
    EXPECT_EQ(host.frame->autoSavePeriod(), 60000u);
    // Sending the message directly avoids waiting out the period, which is clamped to a minute
    // here.
    SendMessageW(host.frame->hwnd, WM_TIMER, DocumentWin::kAutoSaveTimerId, 0);
    EXPECT_EQ(host.ticks, 1);
    host.frame->resetAutoSaveTimer(false, u"15");
    EXPECT_FALSE(host.frame->autoSaveTimerRunning());
    // A timer message can still arrive after the timer was stopped, so the frame has to ignore it.
    SendMessageW(host.frame->hwnd, WM_TIMER, DocumentWin::kAutoSaveTimerId, 0);
    EXPECT_EQ(host.ticks, 1) << "no autosave once the timer is off";

    // The close box only asks the document; the window stays.
    SendMessageW(host.frame->hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_TRUE(IsWindow(host.frame->hwnd));
    // Saved first, because close() leads to the frame being deleted and host.frame set to null.
    HWND window = host.frame->hwnd;
    host.frame->close(); // the host deletes the frame when the window is gone
    EXPECT_FALSE(IsWindow(window));
}

} // namespace

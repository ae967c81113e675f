/*
 * Drives the proxy, check and progress dialogs as real windows through WindowUpdateDialogs, and
 * checks what they show and what they change. The test's thread blocks in the dialog while the
 * thread from whenDialog finds the window by its title and plays the user. What that thread sees
 * goes into the test's locals by reference, so they are read only after join. Prompts do not
 * appear on screen: ScriptedPrompt records them, and WatchingPrompt also inspects the progress
 * dialog at the moment the worker reports.
 */
#include "editor/app/updatedialogs/UpdateDialogIds.h"
#include "editor/app/updatedialogs/WindowUpdateDialogs.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <mutex>
#include <thread>

// The update's dialogs as real windows: a second thread acts as the user
// while the test's thread sits in the dialog's modal loop.

namespace {

template <class Action>
std::thread whenDialog(const wchar_t* title, Action action) {
    // Limits the search to this process, so a dialog with the same title elsewhere is not picked
    // up.
    DWORD self = GetCurrentProcessId();
    // The action is copied, but what it captured by reference is not, so callers join the thread
    // before those locals go out of scope.
    return std::thread([=] {
        HWND dialog = WindowDriver::findWindow(L"#32770", title, 10000, self);
        if (dialog && WindowDriver::waitShown(dialog, 10000))
            action(dialog);
    });
}

// A click that returns once the dialog has handled it.
void click(HWND dialog, int id) {
    // The message has the shape a real button gives it, with the notification in the high word and
    // the control's handle in lParam.
    WindowDriver::sendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void type(HWND dialog, int id, const wchar_t* text) {
    // WM_SETTEXT replaces the whole text, so a second call does not add to what the first one
    // typed.
    WindowDriver::sendMessage(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

struct FieldsSeen {
    std::wstring address, port;
    bool addressEnabled = false, portEnabled = false, labelEnabled = false;
};

FieldsSeen fieldsOf(HWND d) {
    FieldsSeen s;
    s.address = WindowDriver::itemText(d, IDC_PROXY_ADDRESS);
    s.port = WindowDriver::itemText(d, IDC_PROXY_PORT);
    s.addressEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PROXY_ADDRESS)) != 0;
    s.portEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PROXY_PORT)) != 0;
    s.labelEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PROXY_PORT_LABEL)) != 0;
    return s;
}

TEST(UpdateProxyDlg, ShowsTheKindsAndRefusesABadPort) {
    ScriptedPrompt prompt;
    // A stored manual port of 70000 shows as 8080; the Internet settings
    // have no proxy.
    UpdateProxyForm form(2, false, "", 0, "proxy.example", 70000);
    FieldsSeen manual, ie;
    UINT manualChecked = 0;
    bool stayedOnBadPort = false;
    std::thread user = whenDialog(L"接続設定", [&](HWND d) {
        manualChecked = IsDlgButtonChecked(d, IDC_PROXY_MANUAL);
        manual = fieldsOf(d);
        click(d, IDC_PROXY_IE);
        // The click was sent, so the dialog has already redrawn its fields when they are read
        // here.
        ie = fieldsOf(d);
        click(d, IDC_PROXY_MANUAL);
        type(d, IDC_PROXY_ADDRESS, L"cache.example");
        type(d, IDC_PROXY_PORT, L"0");
        // Port 0 lies just below the allowed range of 1 to 65535, so OK must report it and leave
        // the dialog open; 3128 then ends it.
        click(d, IDOK);
        stayedOnBadPort = IsWindowVisible(d) != 0;
        type(d, IDC_PROXY_PORT, L"3128");
        click(d, IDOK);
    });
    WindowUpdateDialogs dialogs;
    EXPECT_TRUE(dialogs.runProxyDialog(form, 0));
    user.join();

    EXPECT_EQ(unsigned(BST_CHECKED), manualChecked);
    EXPECT_EQ(L"proxy.example", manual.address);
    EXPECT_EQ(L"8080", manual.port);
    EXPECT_TRUE(manual.addressEnabled && manual.portEnabled && manual.labelEnabled);
    // With no proxy in the Internet settings, the address shows a "not set" text and the port
    // stays empty.
    EXPECT_EQ(L"未設定", ie.address);
    EXPECT_EQ(L"", ie.port);
    EXPECT_FALSE(ie.addressEnabled || ie.portEnabled || ie.labelEnabled);

    EXPECT_TRUE(stayedOnBadPort);
    // Only the refused port 0 leads to a message; the second OK passes silently.
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(u"ポート番号は1-65535までです", prompt.shown[0].text);
    EXPECT_EQ(u"エラー", prompt.shown[0].caption);
    // The message belongs to the dialog, whose handle validate passes to the form.
    EXPECT_NE(0u, prompt.shown[0].owner);
    EXPECT_EQ(2, form.kind);
    EXPECT_EQ("cache.example", form.manualHost);
    EXPECT_EQ(3128, form.manualPort);
}

TEST(UpdateProxyDlg, CancelChangesNothing) {
    ScriptedPrompt prompt;
    UpdateProxyForm form(0, true, "ie.example", 8000, "proxy.example", 3128);
    std::thread user = whenDialog(L"接続設定", [&](HWND d) {
        click(d, IDC_PROXY_MANUAL);
        type(d, IDC_PROXY_PORT, L"9999");
        click(d, IDCANCEL);
    });
    WindowUpdateDialogs dialogs;
    EXPECT_FALSE(dialogs.runProxyDialog(form, 0));
    user.join();
    // Cancel ends the dialog without calling validate, so the typed 9999 never reaches the form
    // and 3128 stands.
    EXPECT_EQ(3128, form.manualPort);
    EXPECT_TRUE(prompt.shown.empty());
}

// The check dialog's connection button opens the settings while it stays;
// its first button then runs the check against the loopback server.
TEST(UpdateCheckDlg, ConnectionSettingsThenTheCheck) {
    ASSERT_NE(0, updateServerPort());
    TestSite site("v=6.1.0");
    FakeApplication application;
    WindowUpdateDialogs dialogs;
    ScriptedPrompt prompt;
    bool settingsOpened = false, checkStayed = false;
    std::thread user = whenDialog(L"アップデートの確認", [&](HWND check) {
        // The settings dialog runs inside the check dialog's handling, so
        // the button is posted.
        WindowDriver::pressButton(check, IDC_UPDATE_CONNECTION);
        HWND settings = WindowDriver::findWindow(L"#32770", L"接続設定", 10000, GetCurrentProcessId());
        settingsOpened = settings != nullptr;
        if (settings) {
            click(settings, IDCANCEL);
            // The settings dialog must be gone before the check dialog is looked at and its OK
            // button pressed.
            WindowDriver::waitGone(settings, 10000);
        }
        checkStayed = IsWindowVisible(check) != 0;
        WindowDriver::pressButton(check, IDOK);
    });
    Updater updater(application, 0, dialogs, site.site);
    // An offered 6.1.0 counts as the latest version, so the check ends with a message and false,
    // and no progress dialog follows.
    EXPECT_FALSE(updater.checkForUpdate());
    user.join();
    EXPECT_TRUE(settingsOpened);
    EXPECT_TRUE(checkStayed);
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(u"最新のバージョンです。", prompt.shown[0].text);
}

TEST(UpdateCheckDlg, CancelEndsTheCheck) {
    TestSite site("v=6.2.0");
    FakeApplication application;
    WindowUpdateDialogs dialogs;
    ScriptedPrompt prompt;
    std::thread user = whenDialog(L"アップデートの確認", [](HWND check) { WindowDriver::pressButton(check, IDCANCEL); });
    Updater updater(application, 0, dialogs, site.site);
    EXPECT_FALSE(updater.checkForUpdate());
    user.join();
    // Although a newer version is on offer, cancelling comes before the question, so nothing is
    // asked.
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(0, application.closeRequests);
}

// Agrees to the update, and when the worker reports, looks at the progress
// dialog that owns its message: its texts and bar as the worker left them,
// and that Enter and Escape leave it open.
class WatchingPrompt : public Prompt {
public:
    WatchingPrompt() : before(setPrompt(this)) {}
    ~WatchingPrompt() override { setPrompt(before); }
    int show(const PromptRequest& request) override {
        // Calls can come from the worker's thread as well as the test's, so the records are
        // guarded.
        std::lock_guard<std::mutex> lock(mutex);
        shown.push_back(request);
        // The question whether to update is answered before the progress dialog is looked at.
        if ((request.style & kPromptButtonsMask) == kPromptButtonsYesNo)
            return kPromptYes;
        HWND dialog = reinterpret_cast<HWND>(request.owner);
        // If the message has no window as its owner, the fields keep their defaults, such as
        // position -1, and the test's expectations fail.
        if (IsWindow(dialog)) {
            ownerTitle = WindowDriver::windowText(dialog);
            status = WindowDriver::itemText(dialog, IDC_PROGRESS_STATUS);
            detail = WindowDriver::itemText(dialog, IDC_PROGRESS_DETAIL);
            HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
            // PBM_GETRANGE returns the upper limit when wParam is FALSE.
            rangeHigh = static_cast<int>(WindowDriver::sendMessage(bar, PBM_GETRANGE, FALSE, 0));
            position = static_cast<int>(WindowDriver::sendMessage(bar, PBM_GETPOS, 0, 0));
            // Both commands are sent, not posted, so the dialog has handled them before its
            // visibility is read.
            WindowDriver::sendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            WindowDriver::sendMessage(dialog, WM_COMMAND, IDOK, 0);
            openAfterKeys = IsWindowVisible(dialog) != 0;
            progressDialog = dialog;
        }
        return kPromptOk;
    }

    std::mutex mutex;
    std::vector<PromptRequest> shown;
    std::wstring ownerTitle, status, detail;
    int rangeHigh = 0, position = -1;
    bool openAfterKeys = false;
    HWND progressDialog = nullptr;

private:
    // Declared last, so the mutex and the records are ready when setPrompt puts this object in
    // use; the destructor puts the earlier prompt back.
    Prompt* before;
};

TEST(UpdateProgressDlg, ShowsTheWorkerAndClosesWhenItIsDone) {
    ASSERT_NE(0, updateServerPort());
    // "size+1" makes the descriptor promise one byte more than the download holds, so the transfer
    // finishes but the size check fails.
    TestSite site("v=6.1.1,size+1");
    FakeApplication application;
    WindowUpdateDialogs dialogs;
    WatchingPrompt prompt;
    Updater updater(application, 0, dialogs, site.site);
    std::thread user = whenDialog(L"アップデートの確認", [](HWND check) { WindowDriver::pressButton(check, IDOK); });
    EXPECT_TRUE(updater.checkForUpdate());
    user.join();

    ASSERT_EQ(2u, prompt.shown.size());
    EXPECT_EQ(u"ダウンロードしたファイルが異常です", prompt.shown[1].text);
    EXPECT_EQ(L"アップデート中", prompt.ownerTitle);
    EXPECT_EQ(L"ダウンロードが終了しました", prompt.status);
    EXPECT_EQ(L"", prompt.detail); // the counts go once the transfer ends
    EXPECT_EQ(100, prompt.rangeHigh);
    // One byte short of the size the descriptor gave.
    EXPECT_EQ(99, prompt.position);
    EXPECT_TRUE(prompt.openAfterKeys);
    // The worker's end closed it.
    EXPECT_FALSE(IsWindow(prompt.progressDialog));
}

} // namespace

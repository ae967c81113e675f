/*
 * Drives real dialog windows and checks how a modal run ends, what the item helpers carry to and
 * from controls, how a modeless dialog shares the message loop, and how message boxes reach the
 * prompt. A modal run blocks its caller, so a test either starts a helper thread through
 * whenDialog beforehand or overrides onInitDialog and ends the dialog from there. Tests that
 * expect a box construct a ScriptedPrompt before the call and read its record in shown afterwards.
 * The modeless tests run the loop themselves and need a thread queue that holds no quit from an
 * earlier test.
 */
#include "editor/ui/Dlg.h"
#include "editor/ui/MessageLoop.h"
#include "editor/ui/Wnd.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/wine/WindowDriver.h"
#include "UiTestsResource.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

const wchar_t* const kTitle = L"テスト ダイアログ";

// Acts on the dialog of that title from a second thread, as a user would,
// while the test's thread sits in the dialog's modal loop.
template <class Action>
std::thread whenDialog(const wchar_t* title, Action action) {
    // Goes into the search with the class and title, to tell this process's dialog from one of the
    // same title elsewhere.
    DWORD self = GetCurrentProcessId();
    // Captures by copy because this function has returned by the time the thread acts. Only the
    // title's pointer is copied, so the string must outlive the thread, as the literal behind
    // kTitle does. The caller has to join the result: destroying a joinable std::thread terminates
    // the program.
    return std::thread([=] {
        // #32770 is the window class the system gives dialog boxes. The action runs only once the
        // window has been both found and shown.
        HWND dialog = WindowDriver::findWindow(L"#32770", title, 10000, self);
        if (dialog && WindowDriver::waitShown(dialog, 10000))
            action(dialog);
    });
}

// One way of ending the dialog and the answer run() must give for it. act is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct ModalCase {
    const char* note;
    bool expected;
    void (*act)(HWND dialog);
};

const ModalCase kModalCases[] = {
    {"OK ends with 1", true, [](HWND d) { WindowDriver::pressButton(d, IDOK); }},
    {"Cancel ends with 0", false, [](HWND d) { WindowDriver::pressButton(d, IDCANCEL); }},
    {"the close box is a cancel", false, [](HWND d) { WindowDriver::closeWindow(d); }},
    {"a notification other than 0 with OK's id is ignored", false,
     [](HWND d) {
         // EN_SETFOCUS-like code 1 in the high word: not a press of OK.
         WindowDriver::sendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
         // The high word of a WM_COMMAND wParam holds the notification code, and a button press
         // carries 0 there. Cancel is tried with a nonzero code just as OK was.
         WindowDriver::sendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0x300), 0);
         // A dialog still open here has ignored both messages, and a real Cancel then gives the
         // expected false.
         if (IsWindow(d) && IsWindowVisible(d))
             WindowDriver::pressButton(d, IDCANCEL);
         else
             WindowDriver::pressButton(d, IDOK); // already ended: make the case fail visibly
     }},
    {"another button leaves it open", false,
     [](HWND d) {
         WindowDriver::pressButton(d, IDC_TEST_OTHER);
         // Leaves the dialog time to act on the first press before Cancel arrives. Had that press
         // ended it with true, the expected false would not match.
         Sleep(50);
         WindowDriver::pressButton(d, IDCANCEL);
     }},
};

TEST(ModalDlg, RunAnswersByHowTheDialogEnded) {
    for (const ModalCase& c : kModalCases) {
        ModalDlg dialog("TESTDLG", nullptr);
        // Started before run(), which does not return until the dialog has ended.
        std::thread user = whenDialog(kTitle, c.act);
        EXPECT_EQ(c.expected, dialog.run()) << c.note;
        // Joined within the same round, since the next case opens a dialog of the same title that
        // a late helper could act on instead.
        user.join();
        // The object keeps the handle's value after the dialog ends, so hwnd is not null although
        // it no longer names a window. Code that holds a finished dialog cannot take a non-null
        // hwnd as a sign of life.
        EXPECT_NE(nullptr, dialog.hwnd) << c.note;
        EXPECT_FALSE(IsWindow(dialog.hwnd)) << c.note;
    }
}

TEST(ModalDlg, MissingTemplateIsACancelAndIsReported) {
    ScriptedPrompt prompt;
    ModalDlg dialog("NOSUCHDLG", nullptr);
    // The return value alone does not tell a missing template from a cancel; the null hwnd and the
    // recorded box do.
    EXPECT_FALSE(dialog.run());
    EXPECT_EQ(nullptr, dialog.hwnd);
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_NE(std::u16string::npos, prompt.shown[0].text.find(u"NOSUCHDLG"));
    EXPECT_EQ(u"エラー", prompt.shown[0].caption);
    // The mask leaves only the icon bits, so other style flags may change without breaking this
    // check.
    EXPECT_EQ(unsigned(MB_ICONERROR), prompt.shown[0].style & MB_ICONMASK);
}

TEST(ModalDlg, IsCentredOnTheDesktop) {
    class Centred : public ModalDlg {
    public:
        using ModalDlg::ModalDlg;
        // The base version runs first so that the rectangle is read after its placement. It is
        // stored in a field because the window no longer exists once run() returns.
        INT_PTR onInitDialog() override {
            ModalDlg::onInitDialog();
            GetWindowRect(hwnd, &placed);
            // Ends the dialog during its own initialisation, so no helper thread is needed, and
            // the 1 makes run() return true.
            endDialog(1);
            return 0;
        }
        RECT placed{};
    };
    Centred dialog("TESTDLG", nullptr);
    EXPECT_TRUE(dialog.run());
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int width = dialog.placed.right - dialog.placed.left;
    const int height = dialog.placed.bottom - dialog.placed.top;
    EXPECT_GT(width, 0);
    // Half of the free space lies on each side: a dialog 300 wide on a desktop 1920 wide starts at
    // (1920 - 300) / 2 = 810.
    EXPECT_EQ((desktop.right - width) / 2, dialog.placed.left);
    EXPECT_EQ((desktop.bottom - height) / 2, dialog.placed.top);
}

// Runs the item helpers inside the dialog and ends it.
class ItemDialog : public ModalDlg {
public:
    ItemDialog() : ModalDlg("TESTDLG", nullptr) {}
    // Each helper's result goes into a field, since the controls are gone when run() returns, and
    // the test checks the fields afterwards.
    INT_PTR onInitDialog() override {
        struct IntCase { int value; bool isSigned; const wchar_t* shown; };
        const IntCase ints[] = {
            {70000, false, L"70000"},        // not cut to 16 bits (once 4464)
            {-1, true, L"-1"},               // signed where asked (once 65535)
            {-70000, true, L"-70000"},
            {-1, false, L"4294967295"},      // unsigned at its full width
        };
        for (const IntCase& c : ints) {
            setDlgItemInt(IDC_TEST_EDIT, c.value, c.isSigned);
            wchar_t text[64] = {};
            getDlgItemTextW(IDC_TEST_EDIT, text, 64);
            // Results are pushed in table order, so the index printed by a failing check is the
            // row of this table.
            intTexts.push_back(std::wstring(text) == c.shown);
            BOOL ok = FALSE;
            // ok has to be true as well, because a failed conversion also yields a number. The
            // unsigned -1 row compares equal because 4294967295 and -1 have the same 32 bits.
            intsBack.push_back(getDlgItemInt(IDC_TEST_EDIT, &ok, c.isSigned) == c.value && ok);
        }
        // A wParam above 16 bits arrives whole.
        sendDlgItemMessageW(IDC_TEST_EDIT, EM_SETLIMITTEXT, 70000, 0);
        // Set through the W helper and read back through the other one, so both take part. A limit
        // cut to 16 bits would come back as 70000 - 65536 = 4464.
        limit = sendDlgItemMessage(IDC_TEST_EDIT, EM_GETLIMITTEXT, 0, 0);

        setDlgItemText(IDC_TEST_EDIT, "\x93\x5f\x8e\x9a"); // 点字 in Shift_JIS
        // The text is read back twice: the wide copy shows that the bytes were taken as Shift_JIS,
        // the narrow one that they return unchanged.
        wchar_t wide[16] = {};
        getDlgItemTextW(IDC_TEST_EDIT, wide, 16);
        sjisText = wide;
        char narrow[16] = {};
        getDlgItemText(IDC_TEST_EDIT, narrow, 16);
        sjisBack = narrow;

        checkDlgButton(IDC_TEST_CHECK, BST_CHECKED);
        checked = isDlgButtonChecked(IDC_TEST_CHECK);
        // The first two ids bound the group and the third is the button to check, so RADIO1 must
        // come out clear and RADIO2 set.
        checkRadioButton(IDC_TEST_RADIO1, IDC_TEST_RADIO2, IDC_TEST_RADIO2);
        radio1 = isDlgButtonChecked(IDC_TEST_RADIO1);
        radio2 = isDlgButtonChecked(IDC_TEST_RADIO2);
        // The helper answers whether the item was disabled before the call. Disable, disable,
        // enable on an enabled button therefore gives false, true, true, and the order of the
        // three calls matters.
        firstDisable = enableDlgItem(IDC_TEST_OTHER, false);
        secondDisable = enableDlgItem(IDC_TEST_OTHER, false);
        enableAgain = enableDlgItem(IDC_TEST_OTHER, true);
        endDialog(1);
        return 0;
    }
    std::vector<bool> intTexts, intsBack;
    LRESULT limit = 0;
    std::wstring sjisText;
    std::string sjisBack;
    UINT checked = 0, radio1 = 0, radio2 = 0;
    // Each flag starts as the opposite of what the test expects, so a helper call that never ran
    // shows up as a failure.
    bool firstDisable = true, secondDisable = false, enableAgain = false;
};

TEST(Dlg, ItemHelpersPassFullWidths) {
    ItemDialog dialog;
    // Fatal on failure, because the fields mean something only if onInitDialog got as far as
    // endDialog(1).
    ASSERT_TRUE(dialog.run());
    ASSERT_EQ(4u, dialog.intTexts.size());
    for (std::size_t i = 0; i < dialog.intTexts.size(); ++i) {
        EXPECT_TRUE(dialog.intTexts[i]) << "integer case " << i;
        EXPECT_TRUE(dialog.intsBack[i]) << "integer case " << i;
    }
    EXPECT_EQ(70000, dialog.limit);
    EXPECT_EQ(L"点字", dialog.sjisText);
    EXPECT_EQ("\x93\x5f\x8e\x9a", dialog.sjisBack);
    EXPECT_EQ(unsigned(BST_CHECKED), dialog.checked);
    EXPECT_EQ(unsigned(BST_UNCHECKED), dialog.radio1);
    EXPECT_EQ(unsigned(BST_CHECKED), dialog.radio2);
    EXPECT_FALSE(dialog.firstDisable);  // was enabled
    EXPECT_TRUE(dialog.secondDisable);  // was disabled already
    EXPECT_TRUE(dialog.enableAgain);
}

TEST(ModalDlg, NestedDialogsAreEachFoundByTheirHandle) {
    class Inner : public ModalDlg {
    public:
        using ModalDlg::ModalDlg;
        // Posts the press instead of ending the dialog directly, so the command travels through
        // the modal loop and has to be matched to this object by its window handle.
        INT_PTR onInitDialog() override {
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
            return 0;
        }
    };
    class Outer : public ModalDlg {
    public:
        using ModalDlg::ModalDlg;
        INT_PTR onInitDialog() override {
            // Runs a whole modal dialog inside the outer one's initialisation, so both windows
            // exist at once. The results are copied out because inner is a local.
            Inner inner("TESTDLG", this);
            innerResult = inner.run();
            innerHandle = inner.hwnd;
            PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        bool innerResult = false;
        HWND innerHandle = nullptr;
    };
    Outer outer("TESTDLG", nullptr);
    // The two dialogs end in opposite ways, Inner by OK and Outer by Cancel, so a command routed
    // to the wrong object would change one of the answers.
    EXPECT_FALSE(outer.run());
    EXPECT_TRUE(outer.innerResult);
    EXPECT_NE(nullptr, outer.innerHandle);
    // The outer window was still open when the inner one was created, so the system could not have
    // reused its handle.
    EXPECT_NE(outer.hwnd, outer.innerHandle);
}

// A search dialog: OK (reached by Return through IsDialogMessageW) ends the
// loop with 7; the close box is ignored, as a modeless dialog does.
class SearchDialog : public ModelessDlg {
public:
    SearchDialog() : ModelessDlg("MODELESSDLG", nullptr) {}
    INT_PTR onCommand(WPARAM wParam) override {
        // Compares the whole wParam, so OK's id counts only with a notification code of 0.
        if (wParam == IDOK)
            PostQuitMessage(7);
        return 1;
    }
};

TEST(ModelessDlg, KeyboardGoesThroughTheDialogManagerInTheLoop) {
    SearchDialog dialog;
    // create() returns false here although the window is made, so success has to be judged by
    // hwnd.
    EXPECT_FALSE(dialog.create());
    ASSERT_NE(nullptr, dialog.hwnd);
    EXPECT_TRUE(IsWindowVisible(dialog.hwnd));
    HWND edit = GetDlgItem(dialog.hwnd, IDC_TEST_EDIT);
    // The close box does not end a modeless dialog that keeps onClose.
    SendMessageW(dialog.hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(dialog.hwnd));
    // Return in the edit box: only the dialog manager turns it into OK.
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x1c0001);
    // Should the key be lost, the loop still ends, with another code.
    UINT_PTR timer = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    // The loop returns the code given to PostQuitMessage: 7 means Return became OK, 99 that the
    // timer had to end the wait.
    EXPECT_EQ(7u, runMessageLoop());
    // Left running, the timer could post its quit into the loop of a later test on this thread.
    KillTimer(nullptr, timer);
    // Neither OK nor the close box destroys this window, so the test does it while the dialog
    // object still exists.
    DestroyWindow(dialog.hwnd);
}

TEST(ModelessDlg, PumpOneMessageFeedsTheDialogToo) {
    SearchDialog dialog;
    dialog.create();
    ASSERT_NE(nullptr, dialog.hwnd);
    // Empties the queue of what creating the window left there, so that the count below starts
    // with the key.
    while (pumpOneMessage()) {
    }
    // pumpOneMessage returns false for a waiting quit as well as for an empty queue, so the drain
    // above cannot tell them apart. This looks for a quit without removing it.
    MSG stale;
    EXPECT_FALSE(PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "a quit left over from before";
    PostMessageW(GetDlgItem(dialog.hwnd, IDC_TEST_EDIT), WM_KEYDOWN, VK_RETURN, 0x1c0001);
    int pumped = 0;
    while (pumpOneMessage())
        ++pumped;
    // At least the key itself; other messages may arrive with it, so the exact number is left
    // open.
    EXPECT_GE(pumped, 1);
    // The quit that OK posted stays for the program's loop.
    EXPECT_FALSE(pumpOneMessage());
    EXPECT_EQ(7u, runMessageLoop());
    DestroyWindow(dialog.hwnd);
}

TEST(VWin, MessageBoxesGoThroughThePromptWithTheirOwner) {
    // The first box is answered with IDNO, which messageBox must hand back to its caller.
    ScriptedPrompt prompt({IDNO});
    Wnd window;
    window.create();
    ASSERT_NE(nullptr, window.hwnd);
    EXPECT_EQ(IDNO, VWin::messageBox(&window, "\x93\x5f\x8e\x9a", "\x8c\x78\x8d\x90", MB_YESNO));
    ASSERT_EQ(1u, prompt.shown.size());
    // The bytes passed in are Shift_JIS, while the prompt receives UTF-16.
    EXPECT_EQ(u"点字", prompt.shown[0].text);
    EXPECT_EQ(u"警告", prompt.shown[0].caption);
    EXPECT_EQ(unsigned(MB_YESNO), prompt.shown[0].style);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(window.hwnd), prompt.shown[0].owner);

    // Once the window is gone, the desktop owns the box.
    DestroyWindow(window.hwnd);
    VWin::messageBox(&window, "x", "y", MB_OK);
    VWin::messageBox(nullptr, "x", "y", MB_OK);
    ASSERT_EQ(3u, prompt.shown.size());
    EXPECT_EQ(0u, prompt.shown[1].owner);
    EXPECT_EQ(0u, prompt.shown[2].owner);
}

TEST(VWin, FormattedMessagesAreCutAt1024Characters) {
    ScriptedPrompt prompt;
    // With "-5" the formatted text has 1502 characters, so the cut at 1024 removes the suffix and
    // only the letter a remains.
    std::string longText(1500, 'a');
    VWin::messageBoxFormat(nullptr, "%s-%d", "c", MB_OK, longText.c_str(), 5);
    VWin::messageBoxFormat(nullptr, "%s:%u", "c", MB_OK, "short", 42u);
    // The wide form counts UTF-16 units, not bytes: 1024 of these characters survive, although
    // each takes two bytes in Shift_JIS.
    std::wstring longWide(1500, L'\x3042');
    VWin::messageBoxFormatW(nullptr, L"%s", L"\x30a8\x30e9\x30fc", MB_OK, longWide.c_str());
    // 1,023 bytes then a double-byte character that would cross the limit.
    std::string edge = std::string(1023, 'b') + "\x82\xa0";
    VWin::messageBoxFormat(nullptr, "%s", "c", MB_OK, edge.c_str());
    ASSERT_EQ(4u, prompt.shown.size());
    EXPECT_EQ(std::u16string(1024, u'a'), prompt.shown[0].text);
    EXPECT_EQ(u"short:42", prompt.shown[1].text);
    EXPECT_EQ(std::u16string(1024, u'あ'), prompt.shown[2].text);
    EXPECT_EQ(u"エラー", prompt.shown[2].caption);
    // The edge text is 1025 bytes long. Cutting it at 1024 would leave the lone lead byte 0x82, so
    // the whole character goes and 1023 remain.
    EXPECT_EQ(std::u16string(1023, u'b'), prompt.shown[3].text);
}

} // namespace

namespace {

// Holds the test dialog open for a picture of it (scripts/wine/ui-screenshot
// sets VOREL_HOLD_DIALOG_MS); skipped in ordinary runs.
TEST(ScreenshotDlg, HoldsTheTestDialogOpen) {
    wchar_t value[32] = {};
    // The call returns 0 for a variable that is unset and also for one that is empty, so both skip
    // the test.
    if (!GetEnvironmentVariableW(L"VOREL_HOLD_DIALOG_MS", value, 32))
        GTEST_SKIP() << "set VOREL_HOLD_DIALOG_MS to hold the dialog for a screenshot";
    // _wtoi gives 0 for text that is not a number; the dialog is then closed as soon as it has
    // been shown.
    const DWORD hold = static_cast<DWORD>(_wtoi(value));
    class Shown : public ModalDlg {
    public:
        using ModalDlg::ModalDlg;
        INT_PTR onInitDialog() override {
            ModalDlg::onInitDialog();
            setDlgItemTextW(IDC_TEST_EDIT, L"点字 てんじ ﾃﾝｼﾞ");
            checkDlgButton(IDC_TEST_CHECK, BST_CHECKED);
            checkRadioButton(IDC_TEST_RADIO1, IDC_TEST_RADIO2, IDC_TEST_RADIO1);
            return 0;
        }
    };
    Shown dialog("TESTDLG", nullptr);
    // The wait takes place on the helper thread, so the dialog's own thread goes on handling
    // messages and painting while the picture is taken.
    std::thread user = whenDialog(kTitle, [hold](HWND d) {
        Sleep(hold);
        WindowDriver::pressButton(d, IDOK);
    });
    EXPECT_TRUE(dialog.run());
    user.join();
}

} // namespace

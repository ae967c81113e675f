/*
 * Drives a real control inside a dialog with window messages, then checks it from three sides: the
 * text it returns, the fields of the object behind the window, and its accessible properties. Each
 * test gets a new dialog, so settings made by one message don't reach the next test. Keys are sent
 * straight to the control, without the message loop that would turn them into characters; WM_CHAR
 * is therefore sent separately.
 */
#include "editor/app/braillectrl/BrailleCtrl.h"
#include "editor/app/braillectrl/BrailleCtrlAcc.h"
#include "editor/engine/editing/SixKeyInput.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>

// The control in a dialog of the tests' own, driven by the messages a
// keyboard and a dialog send it, and read back as a screen reader does
// through AccessibleObjectFromWindow (in this process: the harness has no
// second-process client yet).

namespace {

// Accepts the initial focus setting and leaves all other messages to the dialog manager.
INT_PTR CALLBACK plainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Creates the dialog before each test and destroys it afterwards. The control's window belongs to
// the dialog and goes with it.
class BrailleCtrlWin : public ::testing::Test {
protected:
    void SetUp() override {
        // The class must exist before the dialog is created, or creating its control would fail.
        BrailleCtrl::registerWindowClass();
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "BRLTESTDLG", nullptr, plainDialog, 0);
        ASSERT_NE(dialog, nullptr);
        control = GetDlgItem(dialog, 1057);
        ASSERT_NE(control, nullptr);
        // A width of exactly 200 pixels, whatever the dialog units.
        SetWindowPos(control, nullptr, 0, 0, 200, 24, SWP_NOMOVE | SWP_NOZORDER);
        ShowWindow(dialog, SW_SHOW);
    }
    void TearDown() override {
        // A test that destroys the dialog itself sets the handle to null, which skips this.
        if (dialog)
            DestroyWindow(dialog);
    }
    // Reads the pointer classWindowProc keeps in the window's extra bytes; it is good only while
    // the window exists.
    BrailleCtrl* object() { return reinterpret_cast<BrailleCtrl*>(GetWindowLongPtrA(control, 0)); }
    std::string text() {
        char buffer[300] = {};
        SendMessageA(control, BCM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    void setText(const std::string& cells) {
        // The length goes in wParam, so the cells need no terminator.
        SendMessageA(control, BCM_SETTEXT, cells.size(), reinterpret_cast<LPARAM>(cells.data()));
    }
    // The keys of dots `dots` of the standard layout, pressed in order and
    // released in `releaseOrder` (dot numbers).
    void key(UINT message, int dot) {
        // The table starts with dot 1 at index 0.
        const unsigned char* keys = sixKeyLayoutKeys(0);
        SendMessageA(control, message, keys[dot - 1], 0);
    }
    // Returns a reference that the caller must release, or null after a recorded failure.
    IAccessible* accessible() {
        IAccessible* acc = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&acc)),
                  S_OK);
        return acc;
    }
    std::wstring property(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), HRESULT* result = nullptr) {
        IAccessible* acc = accessible();
        if (!acc)
            return L"<none>";
        VARIANT self;
        // A VT_I4 variant holding CHILDID_SELF asks about the control itself rather than a child.
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR out = nullptr;
        HRESULT hr = (acc->*get)(self, &out);
        if (result)
            *result = hr;
        std::wstring text = out ? std::wstring(out, SysStringLen(out)) : L"<null>";
        SysFreeString(out);
        acc->Release();
        return text;
    }
    HWND dialog = nullptr;
    HWND control = nullptr;
};

TEST_F(BrailleCtrlWin, TheClassIsTheAnsiBrillectrlWithRoomForAPointer) {
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "BRILLECTRL", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_GE(wc.cbWndExtra, static_cast<int>(sizeof(void*)));
    EXPECT_FALSE(IsWindowUnicode(control));
    // 0x81 is DLGC_WANTCHARS (0x80) with DLGC_WANTARROWS (0x01).
    EXPECT_EQ(SendMessageA(control, WM_GETDLGCODE, 0, 0), 0x81);
    ASSERT_NE(object(), nullptr);
    EXPECT_EQ(object()->line.visibleCells, 10u) << "200 pixels show ten whole cells";
}

TEST_F(BrailleCtrlWin, MessagesSetAndGetTheText) {
    setText("ABCDEFGHIJ");
    EXPECT_EQ(SendMessageA(control, BCM_GETLENGTH, 0, 0), 10);
    char small[8];
    memset(small, 'x', sizeof small);
    EXPECT_EQ(SendMessageA(control, BCM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 1);
    // Size 4 takes three cells and the terminator; the fifth byte must still be the "x" written
    // before.
    EXPECT_EQ(std::string(small, 5), std::string("ABC\0x", 5));
    char whole[11];
    EXPECT_EQ(SendMessageA(control, BCM_GETTEXT, 11, reinterpret_cast<LPARAM>(whole)), 0);
    EXPECT_STREQ(whole, "ABCDEFGHIJ");
    EXPECT_EQ(SendMessageA(control, BCM_GETTEXT, 10, 0), 1) << "no buffer, nothing written";
    EXPECT_EQ(object()->line.caret, 10u);
    EXPECT_EQ(object()->line.firstVisible, 0u);

    SendMessageA(control, BCM_SETCARET, 3, 0);
    EXPECT_EQ(object()->line.caret, 3u);
    // Silences the refusal that the next message provokes.
    SendMessageA(control, BCM_SETBEEP, 0, 0);
    // Ten cells allow carets from 0 to 10, so 11 is the first position refused.
    SendMessageA(control, BCM_SETCARET, 11, 0);
    EXPECT_EQ(object()->line.caret, 3u) << "a position past the end is refused";

    SendMessageA(control, BCM_SETMIRROR, 1, 0);
    EXPECT_FALSE(object()->frontView);
    SendMessageA(control, BCM_SETVALUECASE, 0, 0);
    EXPECT_FALSE(object()->upperCaseValue);
    SendMessageA(control, BCM_SETVALUECASE, 7, 0);
    EXPECT_FALSE(object()->upperCaseValue) << "other values are ignored";
    SendMessageA(control, BCM_SETREADINGMODE, 5, 0);
    EXPECT_EQ(object()->readingMode, 5);
}

TEST_F(BrailleCtrlWin, ASixKeyChordInsertsOnTheLastKeyUp) {
    // Dots 1 and 2 held together: 'B'. The cell goes in only when the last
    // key of the chord is released.
    SetFocus(control);
    key(WM_KEYDOWN, 1);
    key(WM_KEYDOWN, 2);
    key(WM_KEYUP, 1);
    EXPECT_EQ(text(), "") << "one key of the chord is still down";
    // Dot 4 joins after dot 1 was released but while dot 2 is held, so it still belongs to the
    // same chord.
    key(WM_KEYDOWN, 4);
    key(WM_KEYUP, 2);
    EXPECT_EQ(text(), "");
    key(WM_KEYUP, 4);
    EXPECT_EQ(text(), "F") << "dots 1, 2 and 4 are one cell";
    // Characters the keys also make are ignored with six-key input.
    SendMessageA(control, WM_CHAR, 'f', 0);
    EXPECT_EQ(text(), "F");
    // Unlike the letter before, a space is taken with six-key input on.
    SendMessageA(control, WM_CHAR, ' ', 0);
    key(WM_KEYDOWN, 1);
    key(WM_KEYUP, 1);
    EXPECT_EQ(text(), "F A");
    // The caret goes from 3 to 1, so the backspace removes "F" and Delete then removes the space
    // now at the caret.
    SendMessageA(control, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(control, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(control, WM_CHAR, 8, 0);
    EXPECT_EQ(text(), " A");
    SendMessageA(control, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(text(), "A");
    EXPECT_EQ(object()->line.caret, 0u);
    SendMessageA(control, WM_CHAR, 8, 0);
    EXPECT_EQ(text(), "A") << "backspace at the start changes nothing";

    SendMessageA(control, BCM_SETEDITABLE, 0, 0);
    key(WM_KEYDOWN, 1);
    // The chord completes as usual; it is the line's insert that refuses it.
    key(WM_KEYUP, 1);
    EXPECT_EQ(text(), "A") << "a read-only control takes no cells";
}

TEST_F(BrailleCtrlWin, WithoutSixKeysCharactersAreReadIntoBraille) {
    // Type 14 turns six keys off and chooses the input method's text over its reading.
    SendMessageA(control, BCM_SETINPUTTYPE, 14, 0);
    EXPECT_FALSE(object()->sixKeyOn);
    EXPECT_FALSE(object()->readingInput);
    SendMessageA(control, BCM_SETREADINGMODE, 1, 0);
    // Digits get their number sign; a half-width katakana byte becomes its
    // full-width letter first (ｱ is dot 1).
    SendMessageA(control, WM_CHAR, '1', 0);
    EXPECT_EQ(text(), "#A");
    setText("");
    // 0xB1 lies in the single-byte katakana range, so it needs no second byte.
    SendMessageA(control, WM_CHAR, 0xB1, 0);
    EXPECT_EQ(text(), "A");
    // A double-byte character arrives as two bytes: ア in code page 932.
    setText("");
    SendMessageA(control, WM_CHAR, 0x83, 0);
    EXPECT_EQ(text(), "") << "a lead byte alone is no character";
    // Alone this byte would be a Latin "A"; after the lead byte it completes the katakana letter.
    SendMessageA(control, WM_CHAR, 0x41, 0);
    EXPECT_EQ(text(), "A");
    SendMessageA(control, BCM_SETINPUTTYPE, 15, 0);
    EXPECT_TRUE(object()->readingInput);
    // A layout id turns six-key input back on.
    SendMessageA(control, BCM_SETINPUTTYPE, 0, 0);
    EXPECT_TRUE(object()->sixKeyOn);
}

TEST_F(BrailleCtrlWin, TheCaretScrollsTheCellsIntoView) {
    setText("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(object()->line.firstVisible, 0u) << "setting the text shows its start";
    // Ten cells are visible, so 15 - 10 gives a view starting at 5.
    SendMessageA(control, BCM_SETCARET, 15, 0);
    EXPECT_EQ(object()->line.firstVisible, 5u);
    // A click on the third shown cell.
    SendMessageA(control, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 5));
    SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    // 40 / 18 is 2, counted from the first shown cell at 5.
    EXPECT_EQ(object()->line.caret, 7u);
}

TEST_F(BrailleCtrlWin, AScreenReaderReadsTheCellsAndTheCaret) {
    setText("!a");
    SendMessageA(control, BCM_SETCARET, 0, 0);
    EXPECT_EQ(property(&IAccessible::get_accName), L"点字編集ボックス");
    // The upper-case setting leaves the cells as they are; it doesn't raise the "a".
    EXPECT_EQ(property(&IAccessible::get_accDescription), L"!a");
    SendMessageA(control, BCM_SETVALUECASE, 0, 0);
    setText("!A");
    SendMessageA(control, BCM_SETCARET, 0, 0);
    // With case 0 the "A" is reported as "a", while "!" lies outside the letter range.
    EXPECT_EQ(property(&IAccessible::get_accDescription), L"!a");
    EXPECT_EQ(property(&IAccessible::get_accHelp), L"2 3 4 6 の点 カラム1");
    SendMessageA(control, BCM_SETCARET, 2, 0);
    // The caret after two cells is in column 3, counted from 1.
    EXPECT_EQ(property(&IAccessible::get_accHelp), L"エンド カラム3");
    HRESULT hr = S_OK;
    property(&IAccessible::get_accValue, &hr);
    // The test never sends BCM_SETTRANSLATOR, so the value has nothing to read the cells with.
    EXPECT_EQ(hr, S_FALSE) << "no translator, no value";

    // This reference is kept past the window's end for the last check.
    IAccessible* acc = accessible();
    ASSERT_NE(acc, nullptr);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(acc->get_accRole(self, &out), S_OK);
    EXPECT_EQ(out.lVal, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(acc->get_accState(self, &out), S_OK);
    // STATE_SYSTEM_FOCUSABLE is 0x100000 and STATE_SYSTEM_SELECTABLE is 0x200000.
    EXPECT_EQ(out.lVal, 0x300000);
    // A client holding the object past the window is told it is gone.
    DestroyWindow(dialog);
    // Keeps TearDown from destroying the dialog a second time.
    dialog = nullptr;
    BSTR name = nullptr;
    // The control's destructor disconnected the object, so the call must answer with an error
    // instead of reading the deleted control.
    EXPECT_EQ(acc->get_accName(self, &name), CO_E_OBJNOTCONNECTED);
    acc->Release();
}

} // namespace

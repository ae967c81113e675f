/*
 * Connects dialog objects to the platform's dialog windows and offers wrappers for their controls.
 * Constructors put each object into a modal or modeless list, and the object travels as the
 * creation parameter to WM_INITDIALOG, where dispatch stores the window handle in it. Later
 * messages find the object by that handle and reach its dialogProc. Modal dialogs block in run
 * until endDialog, while modeless ones stay open and need isDialogMessage called from the message
 * loop.
 */
#include "editor/ui/Dlg.h"

#include "editor/prompt/Prompt.h"
#include "editor/ui/Program.h"

#include <string>

namespace {

// Heads of the two lists, newest object first, linked through Dlg::next. The lists do not own
// their objects; the destructors take them out.
Dlg* g_modal = nullptr;
Dlg* g_modeless = nullptr;

std::wstring wideFromSjis(const char* sjis) {
    std::u16string text = promptTextFromSjis(sjis);
    return std::wstring(text.begin(), text.end());
}

void unlink(Dlg** head, Dlg* dialog) {
    // Walking the links rather than the objects lets the head and a middle entry be removed the
    // same way. An object not in the list changes nothing.
    for (Dlg** link = head; *link; link = &(*link)->next) {
        if (*link == dialog) {
            *link = dialog->next;
            return;
        }
    }
}

INT_PTR dispatch(Dlg* head, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG) {
            // The parameter was stored as a ModalDlg or ModelessDlg pointer; reading it as Dlg
            // relies on Dlg being their single base at the same address.
            Dlg* object = reinterpret_cast<Dlg*>(lParam);
            if (!object)
                return FALSE;
            // Set before dialogProc runs, because onInitDialog already measures and moves the
            // window through hwnd.
            object->hwnd = dialog;
            object->dialogProc(message, wParam, lParam);
            // The platform then puts the focus on the first control.
            return TRUE;
        }
        // Messages that arrive before WM_INITDIALOG match no new object and return FALSE, which
        // leaves them to the dialog manager.
        for (Dlg* object = head; object; object = object->next) {
            if (object->hwnd == dialog)
                return object->dialogProc(message, wParam, lParam);
        }
    } catch (...) {
        // No exception crosses into the dialog manager.
    }
    return FALSE;
}

} // namespace

INT_PTR Dlg::onInitDialog() {
    RECT desktop{}, own{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(hwnd, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // On a 1920 by 1080 desktop a 400 by 300 dialog lands at 760, 390.
    MoveWindow(hwnd, ((desktop.right - desktop.left) - width) / 2, ((desktop.bottom - desktop.top) - height) / 2,
               width, height, TRUE);
    return 0;
}

// The byte-sized result keeps values within 0 to 255, so it cannot be mistaken for the -1 that run
// treats as failure. EndDialog is for modal dialogs; a modeless one is closed with DestroyWindow.
void Dlg::endDialog(unsigned char result) { EndDialog(hwnd, result); }

INT_PTR Dlg::commonDialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        return onClose();
    case WM_INITDIALOG:
        return onInitDialog();
    case WM_COMMAND:
        // The whole wParam: a notification other than 0 in the high word
        // never reads as IDOK or IDCANCEL.
        return onCommand(wParam);
    }
    return 0;
}

HWND Dlg::ownerForDialog() const {
    if (!owner)
        return GetDesktopWindow();
    return owner->hwnd;
}

HWND Dlg::getDlgItem(int id) { return GetDlgItem(hwnd, id); }

BOOL Dlg::setDlgItemInt(int id, int value, bool isSigned) {
    // The cast keeps the bits: -5 shows as -5 when signed and as 4294967291 otherwise.
    return SetDlgItemInt(hwnd, id, static_cast<UINT>(value), isSigned);
}

int Dlg::getDlgItemInt(int id, BOOL* ok, bool isSigned) {
    // A failed read also returns 0, so ok is what tells it from a real 0.
    return static_cast<int>(GetDlgItemInt(hwnd, id, ok, isSigned));
}

BOOL Dlg::setDlgItemText(int id, const char* sjisText) { return SetDlgItemTextA(hwnd, id, sjisText); }

UINT Dlg::getDlgItemText(int id, char* buffer, int size) { return GetDlgItemTextA(hwnd, id, buffer, size); }

BOOL Dlg::setDlgItemTextW(int id, const wchar_t* text) { return SetDlgItemTextW(hwnd, id, text); }

UINT Dlg::getDlgItemTextW(int id, wchar_t* buffer, int size) { return GetDlgItemTextW(hwnd, id, buffer, size); }

BOOL Dlg::checkDlgButton(int id, UINT state) { return CheckDlgButton(hwnd, id, state); }

BOOL Dlg::checkRadioButton(int first, int last, int check) { return CheckRadioButton(hwnd, first, last, check); }

UINT Dlg::isDlgButtonChecked(int id) { return IsDlgButtonChecked(hwnd, id); }

LRESULT Dlg::sendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageA(hwnd, id, message, wParam, lParam);
}

LRESULT Dlg::sendDlgItemMessageW(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(hwnd, id, message, wParam, lParam);
}

bool Dlg::enableDlgItem(int id, bool enable) { return EnableWindow(GetDlgItem(hwnd, id), enable) != 0; }

ModalDlg::ModalDlg(const char* templateName, VWin* owner) : Dlg(templateName, owner) {
    next = g_modal;
    g_modal = this;
}

ModalDlg::~ModalDlg() { unlink(&g_modal, this); }

INT_PTR ModalDlg::dialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return commonDialogProc(message, wParam, lParam);
}

INT_PTR ModalDlg::onCommand(WPARAM wParam) {
    // A wParam of 0x00010001 has IDOK in its low word but notification 1, so it falls through as
    // unhandled.
    if (wParam == IDOK) {
        endDialog(1);
        return 1;
    }
    if (wParam == IDCANCEL) {
        endDialog(0);
        return 1;
    }
    return 0;
}

INT_PTR ModalDlg::onClose() {
    endDialog(0);
    return 1;
}

bool ModalDlg::run() {
    std::wstring name = wideFromSjis(templateName);
    // Looked up first so that a missing template gets a message with its name instead of a silent
    // failure.
    if (!FindResourceW(programInstance(), name.c_str(), MAKEINTRESOURCEW(5))) {
        VWin::messageBoxFormatW(owner, L"ダイアログ \"%s\" のテンプレートがありません。", L"エラー",
                                MB_OK | MB_ICONERROR, name.c_str());
        return false;
    }
    // Blocks until endDialog is called. The object is passed along so that dispatch can bind it to
    // the new window.
    INT_PTR result = DialogBoxParamW(programInstance(), name.c_str(), ownerForDialog(), &ModalDlg::staticDialogProc,
                                     reinterpret_cast<LPARAM>(this));
    // -1: the dialog could not be made; nothing was agreed to.
    return result != 0 && result != -1;
}

INT_PTR CALLBACK ModalDlg::staticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatch(g_modal, dialog, message, wParam, lParam);
}

ModelessDlg::ModelessDlg(const char* templateName, VWin* owner) : Dlg(templateName, owner) {
    next = g_modeless;
    g_modeless = this;
}

ModelessDlg::~ModelessDlg() { unlink(&g_modeless, this); }

INT_PTR ModelessDlg::dialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return commonDialogProc(message, wParam, lParam);
}

bool ModelessDlg::create() {
    std::wstring name = wideFromSjis(templateName);
    // WM_INITDIALOG is sent before this call returns, so dispatch has already filled in hwnd for
    // ShowWindow and the returned handle is not needed.
    CreateDialogParamW(programInstance(), name.c_str(), ownerForDialog(), &ModelessDlg::staticDialogProc,
                       reinterpret_cast<LPARAM>(this));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return false;
}

bool ModelessDlg::isDialogMessage(MSG* message) {
    for (Dlg* object = g_modeless; object; object = object->next) {
        // Objects without a window yet are skipped. A message that was taken is already processed,
        // so the loop must not translate or dispatch it again.
        if (object->hwnd && IsDialogMessageW(object->hwnd, message))
            return true;
    }
    return false;
}

INT_PTR CALLBACK ModelessDlg::staticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatch(g_modeless, dialog, message, wParam, lParam);
}

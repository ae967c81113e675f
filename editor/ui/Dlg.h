#ifndef EDITOR_UI_DLG_H
#define EDITOR_UI_DLG_H

#include "editor/ui/VWin.h"

// A dialog object: the dialog's handle (set at WM_INITDIALOG and kept when
// the dialog ends, so an object may be run again), its template name and
// its owner. Every live object sits in the program-wide list of its kind,
// through which the dialog procedures find it by handle.
class Dlg : public VWin {
public:
    Dlg(const char* templateName, VWin* owner) : templateName(templateName), owner(owner) {}
    virtual ~Dlg() {}
    Dlg(const Dlg&) = delete;
    Dlg& operator=(const Dlg&) = delete;

    virtual INT_PTR dialogProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Centres the dialog on the desktop.
    virtual INT_PTR onInitDialog();
    virtual INT_PTR onCommand(WPARAM wParam) { (void)wParam; return 0; }
    virtual INT_PTR onClose() { return 0; }

    void endDialog(unsigned char result);

    HWND getDlgItem(int id);
    // Values at their full width; `isSigned` shows a negative value with its sign.
    BOOL setDlgItemInt(int id, int value, bool isSigned);
    int getDlgItemInt(int id, BOOL* ok, bool isSigned);
    BOOL setDlgItemText(int id, const char* sjisText);
    UINT getDlgItemText(int id, char* buffer, int size);
    BOOL setDlgItemTextW(int id, const wchar_t* text);
    UINT getDlgItemTextW(int id, wchar_t* buffer, int size);
    BOOL checkDlgButton(int id, UINT state);
    BOOL checkRadioButton(int first, int last, int check);
    UINT isDlgButtonChecked(int id);
    LRESULT sendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT sendDlgItemMessageW(int id, UINT message, WPARAM wParam, LPARAM lParam);
    // True when the item was disabled before.
    bool enableDlgItem(int id, bool enable);

    const char* templateName; // Shift_JIS, not owned
    Dlg* next = nullptr;
    VWin* owner;               // not owned; may be null

protected:
    // WM_CLOSE, WM_INITDIALOG and WM_COMMAND to their operations; every
    // other message is left unhandled.
    INT_PTR commonDialogProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The owner's window for a dialog to be created: the desktop without
    // an owner, none when the owner has no window.
    HWND ownerForDialog() const;
};

// Run with the platform's modal loop.
class ModalDlg : public Dlg {
public:
    ModalDlg(const char* templateName, VWin* owner);
    ~ModalDlg() override;

    INT_PTR dialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // OK (exactly IDOK, notification 0) ends with 1, Cancel with 0.
    INT_PTR onCommand(WPARAM wParam) override;
    // The close box is a cancel.
    INT_PTR onClose() override;

    // True when the dialog ended with a non-zero result. A template that
    // cannot be found is reported and, like a dialog that could not be
    // made, answers false: nothing was agreed to.
    bool run();

    static INT_PTR CALLBACK staticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

// Created and left open; its keyboard handling is fed from the program's
// message loop. Its window is destroyed by its owner before the object goes.
class ModelessDlg : public Dlg {
public:
    ModelessDlg(const char* templateName, VWin* owner);
    ~ModelessDlg() override;

    INT_PTR dialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Creates and shows the dialog; answers false.
    bool create();

    // Offers a message to each open modeless dialog; true when one took it.
    static bool isDialogMessage(MSG* message);
    static INT_PTR CALLBACK staticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

class ExitDlg : public ModalDlg {
public:
    using ModalDlg::ModalDlg;
};

class AboutDlg : public ModalDlg {
public:
    using ModalDlg::ModalDlg;
};

#endif

/*
 * Turns list box notifications and button commands into calls on the manager, and gives the
 * manager the list box to show its records in. The manager is a member and holds this dialog as
 * its view, so the list methods here are the way back from it. Adding, changing, searching and
 * deleting go through modal sub-dialogs that work on the same manager; afterwards the buttons are
 * set again from the record count.
 */
#include "editor/app/userdicdialogs/UserDicDlg.h"

#include "editor/app/userdicdialogs/DialogText.h"
#include "editor/app/userdicdialogs/UserDicDeleteDlg.h"
#include "editor/app/userdicdialogs/UserDicDialogIds.h"
#include "editor/app/userdicdialogs/UserDicEntryDlg.h"

// The manager gets its view before any window exists, so it is opened only in onInitDialog, when
// the list box is there to be filled.
UserDicDlg::UserDicDlg(VWin* owner) : ModalDlg("DIAG_VRNUSER", owner), manager(*this) {}

INT_PTR UserDicDlg::dialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return commonDialogProc(message, wParam, lParam);
}

INT_PTR UserDicDlg::onInitDialog() {
    ModalDlg::onInitDialog();
    if (!manager.open(promptOwner())) {
        endDialog(0);
        return 0;
    }
    SetFocus(getDlgItem(IDC_VRNU_LIST));
    return 0;
}

INT_PTR UserDicDlg::onCommand(WPARAM wParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_VRNU_LIST:
        // Windows sends LBN_SELCHANGE for the user's choices but not for LB_SETCURSEL, so
        // selectLine does not come back through here.
        if (code == LBN_SELCHANGE) {
            LRESULT at = sendDlgItemMessageW(IDC_VRNU_LIST, LB_GETCURSEL, 0, 0);
            // LB_ERR is -1 and would turn into a huge position in the unsigned cast.
            if (at != LB_ERR)
                manager.select(static_cast<unsigned>(at));
        } else if (code == LBN_DBLCLK && hasRecords()) {
            runEntry(UserDicEntryDlg::Change);
        }
        return 1;
    case IDC_VRNU_ADD:
    case IDC_VRNU_ADD2:
        runEntry(UserDicEntryDlg::Add);
        return 1;
    case IDC_VRNU_CHANGE:
    case IDC_VRNU_CHANGE2:
        // enableRecordCommands disables only the first id of each button, so the second id can
        // still arrive while the list is empty.
        if (hasRecords())
            runEntry(UserDicEntryDlg::Change);
        return 1;
    case IDC_VRNU_SEARCH:
    case IDC_VRNU_SEARCH2:
        if (hasRecords())
            runEntry(UserDicEntryDlg::Search);
        return 1;
    case IDC_VRNU_DELETE:
    case IDC_VRNU_DELETE2:
        if (hasRecords())
            runDelete();
        return 1;
    case IDC_VRNU_UPDATE:
    case IDC_VRNU_UPDATE2:
        manager.save(promptOwner());
        return 1;
    case IDC_VRNU_CLOSE:
    case IDC_VRNU_CLOSE2:
    case IDCANCEL:
        closeIfAllowed();
        return 1;
    }
    return 0;
}

INT_PTR UserDicDlg::onClose() {
    closeIfAllowed();
    return 1;
}

void UserDicDlg::closeIfAllowed() {
    // A save that failed keeps the dialog, and with it the changes.
    if (manager.close(promptOwner()))
        endDialog(0);
}

void UserDicDlg::runEntry(int mode) {
    UserDicEntryDlg entry(static_cast<UserDicEntryDlg::Mode>(mode), manager, this);
    entry.run();
    // Adding the first entry has to switch on the commands that need a record.
    enableRecordCommands(hasRecords());
    SetFocus(getDlgItem(IDC_VRNU_LIST));
}

void UserDicDlg::runDelete() {
    UserDicDeleteDlg remove(manager, this);
    remove.run();
    // Deleting the last entry switches these commands off; the focus then goes to the list so that
    // it does not stay on a disabled button.
    enableRecordCommands(hasRecords());
    SetFocus(getDlgItem(IDC_VRNU_LIST));
}

void UserDicDlg::clearLines() { sendDlgItemMessageW(IDC_VRNU_LIST, LB_RESETCONTENT, 0, 0); }

void UserDicDlg::insertLine(unsigned position, const std::string& sjisLine) {
    std::wstring line = userdicdialogs::wideFromSjis(sjisLine);
    // LB_INSERTSTRING puts the line exactly at the position given, even in a sorted list box,
    // which keeps line numbers equal to the manager's positions.
    sendDlgItemMessageW(IDC_VRNU_LIST, LB_INSERTSTRING, position, reinterpret_cast<LPARAM>(line.c_str()));
}

void UserDicDlg::removeLine(unsigned position) {
    sendDlgItemMessageW(IDC_VRNU_LIST, LB_DELETESTRING, position, 0);
}

void UserDicDlg::selectLine(unsigned position) {
    sendDlgItemMessageW(IDC_VRNU_LIST, LB_SETCURSEL, position, 0);
}

void UserDicDlg::enableRecordCommands(bool on) {
    enableDlgItem(IDC_VRNU_CHANGE, on);
    enableDlgItem(IDC_VRNU_SEARCH, on);
    enableDlgItem(IDC_VRNU_DELETE, on);
}

void runUserDicManager(VWin* owner) {
    // The manager and its records live inside this local dialog, so changes not saved by the time
    // run() returns are gone.
    UserDicDlg dialog(owner);
    dialog.run();
}

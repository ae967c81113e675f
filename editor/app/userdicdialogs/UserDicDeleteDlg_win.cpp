/*
 * Shows the line of the entry selected in the manager and leaves both the question and the removal
 * to confirmDelete. The answer stays in `deleted` and is also the dialog's end code.
 */
#include "editor/app/userdicdialogs/UserDicDeleteDlg.h"

#include "editor/app/userdic/UserDicTexts.h"
#include "editor/app/userdicdialogs/DialogText.h"
#include "editor/app/userdicdialogs/UserDicDialogIds.h"

UserDicDeleteDlg::UserDicDeleteDlg(userdic::UserDicManager& manager, VWin* owner)
    : ModalDlg("DIAG_VRNU_DEL", owner), manager(manager) {}

INT_PTR UserDicDeleteDlg::onInitDialog() {
    ModalDlg::onInitDialog();
    userdicdialogs::setWindowTextSjis(hwnd, userdic::kDeleteCaption);
    setDlgItemTextW(IDC_VRNU_ITEM, userdicdialogs::wideFromSjis(manager.selectedLine()).c_str());
    setDlgItemTextW(IDC_VRNU_ACTION, L"削除");
    return 0;
}

INT_PTR UserDicDeleteDlg::onCommand(WPARAM wParam) {
    // BN_CLICKED is 0, the code that Escape's IDCANCEL carries too, so that key passes this test
    // along with real clicks.
    if (HIWORD(wParam) != BN_CLICKED)
        return 0;
    switch (LOWORD(wParam)) {
    case IDC_VRNU_ACTION:
    case IDC_VRNU_ACTION2:
        // The question is asked here, owned by this dialog; it closes
        // whatever the answer.
        deleted = manager.confirmDelete(reinterpret_cast<std::uintptr_t>(hwnd));
        // The manager has finished by now, so closing only reports the outcome.
        endDialog(deleted ? 1 : 0);
        return 1;
    case IDC_VRNU_CANCEL:
    case IDC_VRNU_CANCEL2:
    case IDCANCEL:
        endDialog(0);
        return 1;
    }
    return 0;
}

/*
 * Opens the connection settings from the check dialog without ending it, and hands other commands,
 * OK and Cancel among them, to ModalDlg.
 */
#include "editor/app/updatedialogs/UpdateCheckDlg.h"

#include "editor/app/updatedialogs/UpdateDialogIds.h"

UpdateCheckDlg::UpdateCheckDlg(VWin* owner, Updater& updater) : ModalDlg("UPDATECHECKDLG", owner), updater(updater) {}

INT_PTR UpdateCheckDlg::onCommand(WPARAM wParam) {
    if (LOWORD(wParam) == IDC_UPDATE_CONNECTION && HIWORD(wParam) == BN_CLICKED) {
        updater.editConnection(reinterpret_cast<std::uintptr_t>(hwnd));
        return 1;
    }
    return ModalDlg::onCommand(wParam);
}

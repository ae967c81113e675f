/*
 * Runs the update's worker behind a modal progress dialog. Initialising the dialog starts the
 * worker, whose reports go straight to the controls, and its end comes back as a posted message
 * that dialogProc turns into onClose and so into endDialog.
 */
#include "editor/app/updatedialogs/UpdateProgressDlg.h"

#include "editor/app/updatedialogs/UpdateDialogIds.h"

#include <commctrl.h>

UpdateProgressDlg::UpdateProgressDlg(VWin* owner, Updater& updater)
    : ModalDlg("UPDATEPROGRESS", owner), updater(updater) {}

INT_PTR UpdateProgressDlg::dialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_UPDATE_WORKER_DONE)
        return onClose();
    return commonDialogProc(message, wParam, lParam);
}

INT_PTR UpdateProgressDlg::onInitDialog() {
    ModalDlg::onInitDialog();
    sendDlgItemMessageW(IDC_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // The worker starts last, since its reports need the window and the bar's range in place.
    updater.startWorker(this);
    return 0;
}

INT_PTR UpdateProgressDlg::onCommand(WPARAM wParam) {
    // Enter and Escape must not leave the worker without its window.
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        return 1;
    return 0;
}

INT_PTR UpdateProgressDlg::onClose() {
    endDialog(0);
    return 1;
}

void UpdateProgressDlg::setStatusText(const std::u16string& text) {
    setDlgItemTextW(IDC_PROGRESS_STATUS, std::wstring(text.begin(), text.end()).c_str());
}

void UpdateProgressDlg::setDetailText(const std::u16string& text) {
    setDlgItemTextW(IDC_PROGRESS_DETAIL, std::wstring(text.begin(), text.end()).c_str());
}

void UpdateProgressDlg::setProgress(int percent) {
    sendDlgItemMessageW(IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

std::uintptr_t UpdateProgressDlg::promptOwner() { return reinterpret_cast<std::uintptr_t>(hwnd); }

// Posted, not sent, so the worker does not wait for the dialog to handle its own closing.
void UpdateProgressDlg::workerDone() { PostMessageW(hwnd, WM_UPDATE_WORKER_DONE, 0, 0); }

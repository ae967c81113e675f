#ifndef EDITOR_APP_UPDATEDIALOGS_UPDATEPROGRESSDLG_H
#define EDITOR_APP_UPDATEDIALOGS_UPDATEPROGRESSDLG_H

#include "editor/app/update/UpdateProgressView.h"
#include "editor/app/update/Updater.h"
#include "editor/ui/Dlg.h"

// "UPDATEPROGRESS": starts the update's worker and shows its progress.
// The worker's calls arrive on its own thread and reach the window as
// messages; only the worker's end (WM_USER+120) or WM_CLOSE closes it,
// and Enter and Escape do nothing.
class UpdateProgressDlg : public ModalDlg, public UpdateProgressView {
public:
    UpdateProgressDlg(VWin* owner, Updater& updater);

    INT_PTR dialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onInitDialog() override;
    INT_PTR onCommand(WPARAM wParam) override;
    INT_PTR onClose() override;

    void setStatusText(const std::u16string& text) override;
    void setDetailText(const std::u16string& text) override;
    void setProgress(int percent) override;
    std::uintptr_t promptOwner() override;
    void workerDone() override;

    Updater& updater;
};

#endif

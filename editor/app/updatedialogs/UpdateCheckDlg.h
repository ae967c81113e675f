#ifndef EDITOR_APP_UPDATEDIALOGS_UPDATECHECKDLG_H
#define EDITOR_APP_UPDATEDIALOGS_UPDATECHECKDLG_H

#include "editor/app/update/Updater.h"
#include "editor/ui/Dlg.h"

// "UPDATECHECKDLG": starts the check (ends with 1), cancels (0), or opens
// the connection settings while it stays open.
class UpdateCheckDlg : public ModalDlg {
public:
    UpdateCheckDlg(VWin* owner, Updater& updater);
    INT_PTR onCommand(WPARAM wParam) override;

    Updater& updater;
};

#endif

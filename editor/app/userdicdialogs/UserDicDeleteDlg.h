#ifndef EDITOR_APP_USERDICDIALOGS_USERDICDELETEDLG_H
#define EDITOR_APP_USERDICDIALOGS_USERDICDELETEDLG_H

#include "editor/app/userdic/UserDicManager.h"
#include "editor/ui/Dlg.h"

// The sub-dialog "DIAG_VRNU_DEL": shows the selected entry's line; its
// button asks whether to delete it, and the dialog closes either way.
class UserDicDeleteDlg : public ModalDlg {
public:
    UserDicDeleteDlg(userdic::UserDicManager& manager, VWin* owner);

    INT_PTR onInitDialog() override;
    INT_PTR onCommand(WPARAM wParam) override;

    // Whether the entry went.
    bool deleted = false;

private:
    userdic::UserDicManager& manager;
};

#endif

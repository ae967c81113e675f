#ifndef EDITOR_APP_USERDICDIALOGS_USERDICENTRYDLG_H
#define EDITOR_APP_USERDICDIALOGS_USERDICENTRYDLG_H

#include "editor/app/userdic/UserDicManager.h"
#include "editor/ui/Dlg.h"

// The sub-dialog "DIAG_VRNU_ADD" in its three uses: adding an entry,
// changing the selected one, and searching. Its action button hands the
// typed fields to the manager, which says whether the dialog closes.
class UserDicEntryDlg : public ModalDlg {
public:
    enum Mode { Add, Change, Search };

    UserDicEntryDlg(Mode mode, userdic::UserDicManager& manager, VWin* owner);

    INT_PTR onInitDialog() override;
    INT_PTR onCommand(WPARAM wParam) override;

private:
    userdic::UserDicFields typedFields();
    void act();

    Mode mode;
    userdic::UserDicManager& manager;
};

#endif

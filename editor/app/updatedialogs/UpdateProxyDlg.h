#ifndef EDITOR_APP_UPDATEDIALOGS_UPDATEPROXYDLG_H
#define EDITOR_APP_UPDATEDIALOGS_UPDATEPROXYDLG_H

#include "editor/app/update/UpdateProxyForm.h"
#include "editor/ui/Dlg.h"

// "UPDATEPROXYDLG": the connection kind and the manual proxy, over the
// form that holds them; on OK the form holds the result.
class UpdateProxyDlg : public ModalDlg {
public:
    UpdateProxyDlg(VWin* owner, UpdateProxyForm& form);
    INT_PTR onInitDialog() override;
    INT_PTR onCommand(WPARAM wParam) override;

    void showKind();
    bool validate();

    UpdateProxyForm& form;
};

#endif

#include "editor/app/updatedialogs/UpdateProxyDlg.h"

#include "editor/app/updatedialogs/UpdateDialogIds.h"

#include <vector>

namespace {

// The address is taken up to 2,048 bytes.
const int kAddressBytes = 2048;
const int kPortBytes = 64;

} // namespace

UpdateProxyDlg::UpdateProxyDlg(VWin* owner, UpdateProxyForm& form) : ModalDlg("UPDATEPROXYDLG", owner), form(form) {}

INT_PTR UpdateProxyDlg::onInitDialog() {
    ModalDlg::onInitDialog();
    form.initialise();
    checkRadioButton(IDC_PROXY_DIRECT, IDC_PROXY_MANUAL, form.checkedButton());
    showKind();
    return 0;
}

void UpdateProxyDlg::showKind() {
    UpdateProxyForm::Fields f = form.fields();
    for (int id : {IDC_PROXY_ADDRESS, IDC_PROXY_PORT, IDC_PROXY_PORT_LABEL, IDC_PROXY_ADDRESS_LABEL})
        enableDlgItem(id, f.enabled);
    if (f.setTexts) {
        setDlgItemTextW(IDC_PROXY_ADDRESS, std::wstring(f.address.begin(), f.address.end()).c_str());
        setDlgItemTextW(IDC_PROXY_PORT, std::wstring(f.port.begin(), f.port.end()).c_str());
    }
}

bool UpdateProxyDlg::validate() {
    std::vector<char> address(kAddressBytes + 1, '\0');
    getDlgItemText(IDC_PROXY_ADDRESS, address.data(), kAddressBytes + 1);
    char port[kPortBytes] = {};
    getDlgItemText(IDC_PROXY_PORT, port, kPortBytes);
    return form.accept(address.data(), port, reinterpret_cast<std::uintptr_t>(hwnd));
}

INT_PTR UpdateProxyDlg::onCommand(WPARAM wParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return 0;
    switch (id) {
    case IDC_PROXY_DIRECT:
    case IDC_PROXY_IE:
    case IDC_PROXY_MANUAL:
        form.choose(id);
        showKind();
        return 1;
    case IDOK:
        if (validate())
            endDialog(1);
        return 1;
    case IDCANCEL:
        endDialog(0);
        return 1;
    }
    return 0;
}

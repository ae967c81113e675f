/*
 * Lets the user choose the connection kind and type a manual proxy, while UpdateProxyForm keeps
 * the state and decides what is valid. A radio button goes to form.choose and then showKind, which
 * redraws the fields from the form. OK passes the texts to form.accept, and the dialog ends with 1
 * only if they are accepted.
 */
#include "editor/app/updatedialogs/UpdateProxyDlg.h"

#include "editor/app/updatedialogs/UpdateDialogIds.h"
#include "editor/model/common/CodePage932.h"

#include <string>
#include <vector>

namespace {

// The address is taken up to 2,048 bytes.
const int kAddressBytes = 2048;
const int kPortCharacters = 63;

// An item's text in Shift-JIS, whatever the system's code page.
std::string sjisItemText(HWND dialog, int id, int characters) {
    // The extra unit holds the terminator, which GetDlgItemTextW includes in its count.
    std::vector<wchar_t> typed(static_cast<size_t>(characters) + 1, L'\0');
    GetDlgItemTextW(dialog, id, typed.data(), characters + 1);
    std::vector<unsigned short> units(typed.begin(), typed.end());
    KBL::TString<char> sjis;
    if (!utf16ToSjis(units.data(), &sjis))
        return std::string();
    return std::string(sjis.data(), sjis.length());
}

} // namespace

UpdateProxyDlg::UpdateProxyDlg(VWin* owner, UpdateProxyForm& form) : ModalDlg("UPDATEPROXYDLG", owner), form(form) {}

INT_PTR UpdateProxyDlg::onInitDialog() {
    ModalDlg::onInitDialog();
    form.initialise();
    // The range covers ids 40027 to 40029, so the three buttons' ids must stay consecutive.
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
    // Each character takes one or two bytes; the form keeps the first 2,048.
    std::string address = sjisItemText(hwnd, IDC_PROXY_ADDRESS, kAddressBytes);
    std::string port = sjisItemText(hwnd, IDC_PROXY_PORT, kPortCharacters);
    return form.accept(address, port, reinterpret_cast<std::uintptr_t>(hwnd));
}

INT_PTR UpdateProxyDlg::onCommand(WPARAM wParam) {
    const int id = LOWORD(wParam);
    // BN_CLICKED is 0, as is the high word for Enter and Escape, so those pass while the edit
    // fields' change notifications stop here.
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

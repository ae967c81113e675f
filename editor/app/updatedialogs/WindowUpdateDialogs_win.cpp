#include "editor/app/updatedialogs/WindowUpdateDialogs.h"

#include "editor/app/updatedialogs/UpdateCheckDlg.h"
#include "editor/app/updatedialogs/UpdateProgressDlg.h"
#include "editor/app/updatedialogs/UpdateProxyDlg.h"

#include <commctrl.h>

namespace {

// An owner given as a window handle value: a stand-in object with only the
// handle, which is all a dialog takes of its owner.
struct OwnerWindow : VWin {
    explicit OwnerWindow(std::uintptr_t window) { hwnd = reinterpret_cast<HWND>(window); }
};

} // namespace

bool WindowUpdateDialogs::runCheckDialog(Updater& updater, std::uintptr_t owner) {
    OwnerWindow window(owner);
    UpdateCheckDlg dialog(owner ? &window : nullptr, updater);
    return dialog.run();
}

bool WindowUpdateDialogs::runProxyDialog(UpdateProxyForm& form, std::uintptr_t owner) {
    OwnerWindow window(owner);
    UpdateProxyDlg dialog(owner ? &window : nullptr, form);
    return dialog.run();
}

void WindowUpdateDialogs::runProgressDialog(Updater& updater) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    UpdateProgressDlg dialog(nullptr, updater);
    dialog.run();
}

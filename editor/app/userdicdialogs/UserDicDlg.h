#ifndef EDITOR_APP_USERDICDIALOGS_USERDICDLG_H
#define EDITOR_APP_USERDICDIALOGS_USERDICDLG_H

#include "editor/app/userdic/UserDicManager.h"
#include "editor/ui/Dlg.h"

// The user dictionary manager's main dialog "DIAG_VRNUSER": the list of
// entries and the buttons that add, change, search, delete, save and
// close. The manager does the work; this dialog is its list view and turns
// the buttons into its commands.
class UserDicDlg : public ModalDlg, public userdic::UserDicListView {
public:
    explicit UserDicDlg(VWin* owner);

    INT_PTR dialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onInitDialog() override;
    INT_PTR onCommand(WPARAM wParam) override;
    INT_PTR onClose() override;

    void clearLines() override;
    void insertLine(unsigned position, const std::string& sjisLine) override;
    void removeLine(unsigned position) override;
    void selectLine(unsigned position) override;
    void enableRecordCommands(bool on) override;

    userdic::UserDicManager manager;

private:
    std::uintptr_t promptOwner() const { return reinterpret_cast<std::uintptr_t>(hwnd); }
    bool hasRecords() const { return manager.records().count() != 0; }
    void runEntry(int mode);
    void runDelete();
    void closeIfAllowed();
};

// Runs the manager's dialog modally, owned by `owner` (null: the desktop).
void runUserDicManager(VWin* owner);

#endif

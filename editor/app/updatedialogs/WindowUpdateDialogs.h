/*
 * Declares the real-window form of the dialogs an Updater asks for; an owner is a window handle
 * held as an integer, 0 meaning none.
 */
#ifndef EDITOR_APP_UPDATEDIALOGS_WINDOWUPDATEDIALOGS_H
#define EDITOR_APP_UPDATEDIALOGS_WINDOWUPDATEDIALOGS_H

#include "editor/app/update/UpdateDialogs.h"

// The update's dialogs as the editor's windows.
class WindowUpdateDialogs : public UpdateDialogs {
public:
    bool runCheckDialog(Updater& updater, std::uintptr_t owner) override;
    bool runProxyDialog(UpdateProxyForm& form, std::uintptr_t owner) override;
    void runProgressDialog(Updater& updater) override;
};

#endif

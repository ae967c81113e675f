#ifndef EDITOR_APP_UPDATE_UPDATEDIALOGS_H
#define EDITOR_APP_UPDATE_UPDATEDIALOGS_H

#include <cstdint>

class Updater;
class UpdateProxyForm;

// The update's three modal dialogs, as the updater runs them. Each runs
// on the UI thread and returns when its dialog has ended.
class UpdateDialogs {
public:
    virtual ~UpdateDialogs() {}
    // The check dialog: true when the user starts the check, false on
    // cancel. Its connection button calls updater.editConnection with the
    // dialog as owner while the dialog stays open.
    virtual bool runCheckDialog(Updater& updater, std::uintptr_t owner) = 0;
    // The connection settings dialog over the form: true on OK.
    virtual bool runProxyDialog(UpdateProxyForm& form, std::uintptr_t owner) = 0;
    // The progress dialog, without owner: its initialisation calls
    // updater.startWorker with the dialog as the worker's view, and it ends
    // when the worker calls workerDone.
    virtual void runProgressDialog(Updater& updater) = 0;
};

#endif

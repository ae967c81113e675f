#ifndef EDITOR_APP_UPDATE_UPDATEPROGRESSVIEW_H
#define EDITOR_APP_UPDATE_UPDATEPROGRESSVIEW_H

#include <cstdint>
#include <string>

// What the update worker sees of the progress dialog. Every call comes
// from the worker thread: the dialog passes each on to its window as a
// message, so that only the UI thread touches the window, and the worker
// touches nothing else of it.
class UpdateProgressView {
public:
    virtual ~UpdateProgressView() {}
    // The first text line: the stage.
    virtual void setStatusText(const std::u16string& text) = 0;
    // The second text line: the download's counts.
    virtual void setDetailText(const std::u16string& text) = 0;
    // The bar, 0 to 100.
    virtual void setProgress(int percent) = 0;
    // The window that owns the worker's message boxes (0 for none).
    virtual std::uintptr_t promptOwner() = 0;
    // The worker's last call: the dialog closes (WM_USER+120).
    virtual void workerDone() = 0;
};

#endif
